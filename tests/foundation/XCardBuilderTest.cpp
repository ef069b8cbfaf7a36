/*
 * Drives card builders through chains of edits and reads the resulting cards back, to pin down
 * what the edits leave in the XML. Source cards are parsed from inline text, wrapped in a builder,
 * changed, and taken out with build() or temporary(); the builder can be edited further after
 * either call. Cards handed out must stay detached from the builder, which the last test proves
 * with a reader on another thread. The fixture pins the clock first, so stamps and history keys
 * can be compared with exact values.
 */
#include "foundation/XCardBuilder.h"
#include "foundation/StringUtils.h"
#include "foundation/XFieldBuilder.h"
#include "foundation/XParser.h"
#include "platform/Clock.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
constexpr qint64 BuilderNow = 1700000000000LL;

XCard builtCard(const QString &xml) {
    return XCard(XParser::parse(xml.toUtf8()));
}

// A field without a token adds an empty string, so the list has one entry per field and also
// reveals a missing or extra field.
QStringList tokens(const XCard &card) {
    QStringList list;
    for (const XFieldPtr &field : card.fields())
        list.append(field->autofill());
    return list;
}

// The manual clock stands still between calls, so two builds in one test see the same time; the
// test of repeated builds relies on that.
class XCardBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setManual(BuilderNow); }
};
} // namespace

// With -1 the builder decides from the fields, 1 switches autofill on and guesses the tokens anew,
// and 0 or 7 switch it off without touching a field. A password field marked off makes the -1
// decision come out as 0 and keeps its mark, while 1 overrides the mark and gives
// current-password.
TEST_F(XCardBuilderTest, AutofillDecision) {
    struct Case {
        const char *name;
        const char *fields;
        int argument;
        int cardReads;
        // Expected tokens in field order. The Topic field shows that finding no match has two
        // outcomes: it keeps an empty token when the builder decides with -1, but is marked off
        // when autofill is switched on with 1.
        QStringList fieldTokens;
    };
    const QString empty;
    const Case cases[] = {
        {"login card",
         R"(<field name="Login" type="login">bob</field><field name="Password" type="password">pw</field>
            <field name="Website" type="website">https://example.com</field>)",
         -1,
         1,
         {QStringLiteral("username"), QStringLiteral("current-password"), QStringLiteral("url")}},
        {"payment card",
         R"(<field name="Card holder">Bob Smith</field><field name="Card number" type="number">4111111111111111</field>
            <field name="Expiry" type="expiry">12/30</field><field name="CVV" type="pin">123</field>)",
         -1,
         1,
         {QStringLiteral("cc-name"), QStringLiteral("cc-number"), QStringLiteral("cc-exp"), QStringLiteral("cc-csc")}},
        {"note", R"(<field name="Topic">groceries</field>)", -1, 0, {QStringLiteral("")}},
        {"explicit on re-guesses off",
         R"(<field name="Password" type="password" autofill="off">pw</field><field type="website">https://e.com</field>)",
         1,
         1,
         {QStringLiteral("current-password"), QStringLiteral("url")}},
        {"deciding keeps off marks",
         R"(<field name="Password" type="password" autofill="off">pw</field>
            <field type="website" autofill="url">https://e.com</field>)",
         -1,
         0,
         {QStringLiteral("off"), QStringLiteral("url")}},
        {"switching off touches no field",
         R"(<field name="Password" type="password">pw</field>)",
         0,
         0,
         {QStringLiteral("")}},
        {"any other value is off", R"(<field name="Password" type="password">pw</field>)", 7, 0, {QStringLiteral("")}},
        {"explicit on with no match", R"(<field name="Topic">x</field>)", 1, 1, {QStringLiteral("off")}},
    };
    for (const Case &c : cases) {
        const XCard before = builtCard(QStringLiteral("<card>%1</card>").arg(QLatin1String(c.fields)));
        const XCardPtr after = XCardBuilder(before).setAutofill(c.argument).build();
        EXPECT_EQ(after->autofill(), c.cardReads) << c.name;
        EXPECT_EQ(tokens(*after), c.fieldTokens) << c.name;
    }
}

// The field at index 0 is empty and is passed over, so the new value lands at index 1, and the
// third field stays as it was although it is filled. The replaced value goes into the history
// under the clock's time: 1700000000000 maps to old.
TEST_F(XCardBuilderTest, UpdatePasswordChangesTheFirstFilledPasswordField) {
    const XCard x = builtCard(QStringLiteral(R"(<card><field type="password"></field><field type="password">old</field>
        <field type="password">third</field></card>)"));
    const XCardPtr updated = XCardBuilder(x).updatePassword(QStringLiteral("new")).build();
    ASSERT_EQ(updated->fields().size(), 3);
    EXPECT_EQ(updated->fields().at(1)->value(), QStringLiteral("new"));
    EXPECT_EQ(updated->fields().at(1)->historyJson(), QStringLiteral(R"({"%1":"old"})").arg(BuilderNow));
    EXPECT_EQ(updated->fields().at(2)->value(), QStringLiteral("third"));

    // Setting the value a field already has must add no history entry; otherwise new would be
    // recorded as its own predecessor.
    XCardBuilder same(*updated);
    same.updatePassword(QStringLiteral("new"));
    EXPECT_EQ(same.temporary()->fields().at(1)->historyJson(), updated->fields().at(1)->historyJson());

    const XCard none = builtCard(QStringLiteral(R"(<card><field>text</field></card>)"));
    XCardBuilder untouched(none);
    untouched.updatePassword(QStringLiteral("new"));
    EXPECT_EQ(untouched.temporary()->fields().size(), 1);
    EXPECT_EQ(untouched.temporary()->fields().first()->value(), QStringLiteral("text"));
}

// The website flag has three states: 1 is on, 0 is off and -1 means no choice is stored. A custom
// icon takes it back to -1, while a symbol or a colour sets it to 0.
TEST_F(XCardBuilderTest, IconChoicesOverrideEachOther) {
    XCardBuilder builder;
    builder.setCustomIcon(QByteArray("icon")).setUseWebsiteIcon();
    EXPECT_FALSE(builder.temporary()->customIcon());
    EXPECT_EQ(builder.temporary()->isUseWebsiteIcon(), 1);

    builder.setCustomIcon(QByteArray("icon"));
    EXPECT_EQ(builder.temporary()->customIcon(), QByteArray("icon"));
    EXPECT_EQ(builder.temporary()->isUseWebsiteIcon(), -1);

    builder.setSymbol(QStringLiteral("bank"));
    EXPECT_FALSE(builder.temporary()->customIcon());
    EXPECT_EQ(builder.temporary()->isUseWebsiteIcon(), 0);
    EXPECT_EQ(builder.temporary()->symbol(), QStringLiteral("bank"));
    // The reset makes the colour check meaningful: without it the flag would still be 0 from the
    // symbol, whatever setColor() did.
    builder.resetUseWebsiteIcon();
    EXPECT_EQ(builder.temporary()->isUseWebsiteIcon(), -1);
    builder.setColor(QStringLiteral("red"));
    EXPECT_EQ(builder.temporary()->isUseWebsiteIcon(), 0);
    EXPECT_EQ(builder.temporary()->color(), QStringLiteral("red"));
}

// Repeated calls either replace or append. The second setNotes() must leave a single notes
// element, while addLabelWithId() appends: 5, 0 and 5 give 5, 5, because 0 is dropped and
// duplicates are kept.
TEST_F(XCardBuilderTest, PlainEditsAndSanitising) {
    // XML 1.0 does not allow this control character, so it can't be stored as it is; the builder
    // puts a space in its place.
    const QString control = QStringLiteral("a") + QChar(0x02) + QStringLiteral("b");
    const XCardPtr built = XCardBuilder()
                               .setItemId(1234)
                               .setType(QStringLiteral("note"))
                               .setTitle(control)
                               .setNotes(QStringLiteral("old"))
                               .setNotes(control)
                               .setHasStar(true)
                               .setAtWatch(true)
                               .setIsTemplate(false)
                               .setIsArchived(true)
                               .setIsDeleted(true)
                               .addLabelWithId(5)
                               .addLabelWithId(0)
                               .addLabelWithId(5)
                               .build();
    EXPECT_EQ(built->itemId(), 1234);
    EXPECT_EQ(built->type(), QStringLiteral("note"));
    EXPECT_EQ(built->title(), QStringLiteral("a b"));
    EXPECT_EQ(built->notes(), QStringLiteral("a b"));
    EXPECT_EQ(built->element()->countOfElementsWithName(u"notes"), 1);
    EXPECT_TRUE(built->hasStar() && built->atWatch() && built->isArchived() && built->isDeleted());
    EXPECT_FALSE(built->isTemplate());
    EXPECT_EQ(built->element()->stringValueForAttributeName(u"template"), QStringLiteral("false"));
    EXPECT_EQ(built->labelIds(), (QList<qint32>{5, 5}));
    EXPECT_EQ(built->timeStamp(), BuilderNow);
    EXPECT_EQ(built->firstStamp(), BuilderNow);

    // setLabelIds() replaces the whole list, so an empty one removes the labels. Unlike
    // addLabelWithId() it keeps a 0.
    EXPECT_TRUE(XCardBuilder(*built).setLabelIds({}).build()->labelIds().isEmpty());
    EXPECT_EQ(XCardBuilder(*built).setLabelIds({0, 7, 7}).build()->labelIds(), (QList<qint32>{0, 7, 7}));
}

// Indexes count fields and not child elements; the notes set between A and B are there to prove
// it.
TEST_F(XCardBuilderTest, FieldEditsByIndex) {
    XCardBuilder builder;
    builder.addFieldWithName(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("text"))
        .setNotes(QStringLiteral("between"))
        .addFieldWithName(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("password"),
                          QStringLiteral("current-password"))
        .addField(*XFieldBuilder().setName(QStringLiteral("C")).setValue(QStringLiteral("3")).build());
    // Moving index 2 to 0 turns A, B, C into C, A, B, so in the calls that follow index 1 means A
    // and index 2 means B.
    builder.moveFieldFromIndex(2, 0)
        .setFieldNameAtIndex(1, QStringLiteral("A2"))
        .setFieldTypeAtIndex(1, QStringLiteral("login"));
    builder.setFieldAutofillAtIndex(1, QStringLiteral("username")).setFieldAtIndex(2, QStringLiteral("22"), 500);
    builder.setFieldAtIndex(9, QStringLiteral("ignored"), 1).deleteFieldAtIndex(9).moveFieldFromIndex(0, 9);

    XCardPtr x = builder.temporary();
    ASSERT_EQ(x->fields().size(), 3);
    EXPECT_EQ(x->fields().at(0)->name(), QStringLiteral("C"));
    EXPECT_EQ(x->fields().at(1)->name(), QStringLiteral("A2"));
    EXPECT_EQ(x->fields().at(1)->type(), QStringLiteral("login"));
    EXPECT_EQ(x->login(), QStringLiteral("1"));
    EXPECT_EQ(x->password(), QStringLiteral("22"));
    EXPECT_EQ(x->fields().at(2)->history(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(x->notes(), QStringLiteral("between"));

    x = builder.clearFieldHistory(2).deleteFieldAtIndex(0).temporary();
    ASSERT_EQ(x->fields().size(), 2);
    EXPECT_FALSE(x->fields().at(1)->hasHistory());
}

TEST_F(XCardBuilderTest, ImagesFilesAndTheirIndexes) {
    XCardBuilder builder;
    builder.addImage(QByteArray("one"))
        .addImage(QByteArray("two"))
        .addFileWithName(QStringLiteral("f.txt"), QByteArray("data"));
    // Deleting image 0 leaves two as the only image. Index 5 for images and 3 for files lie past
    // the end, and such calls are ignored.
    builder.deleteImageAtIndex(0).deleteImageAtIndex(5).deleteFileAtIndex(3);
    const XCardPtr x = builder.build();
    ASSERT_EQ(x->images().size(), 1);
    EXPECT_EQ(x->images().first()->data(), QByteArray("two"));
    ASSERT_EQ(x->files().size(), 1);
    EXPECT_EQ(x->files().first()->name(), QStringLiteral("f.txt"));
    EXPECT_EQ(x->files().first()->data(), QByteArray("data"));
    EXPECT_TRUE(XCardBuilder(*x).deleteFileAtIndex(0).build()->files().isEmpty());
}

// score() returns whether it changed anything. It scores the password and the expiry date but
// gives the text field no score attribute. The hash stored with a password score is the MD5 of the
// value that was scored.
TEST_F(XCardBuilderTest, ScoreOnlyWhatNeedsIt) {
    XCardBuilder builder;
    builder.addFieldWithName(QStringLiteral("P"), QStringLiteral("password"), QStringLiteral("password"))
        .addFieldWithName(QStringLiteral("Expires"), QStringLiteral("12/2030"), QStringLiteral("date"))
        .addFieldWithName(QStringLiteral("T"), QStringLiteral("text"), QStringLiteral("text"));
    EXPECT_TRUE(builder.score());
    const XCardPtr scored = builder.temporary();
    EXPECT_EQ(scored->fields().at(0)->score(), 0);
    EXPECT_EQ(scored->fields().at(0)->element()->stringValueForAttributeName(u"hash"),
              StringUtils::md5Hash(QStringLiteral("password")));
    EXPECT_GT(scored->fields().at(1)->score(), 0);
    EXPECT_FALSE(scored->fields().at(2)->element()->hasAttribute(u"score"));
    EXPECT_TRUE(scored->hasWeakPasswords());

    // Pointers are compared here, not content: a second score() has to leave the element itself in
    // place, not swap in an equal copy.
    const XElementPtr before = builder.temporary()->fields().at(0)->element();
    EXPECT_FALSE(builder.score());
    EXPECT_EQ(builder.temporary()->fields().at(0)->element(), before) << "an unchanged field keeps its element";

    builder.setFieldAtIndex(0, QStringLiteral("Correct-Horse-Battery-Staple-77"), BuilderNow);
    EXPECT_FALSE(builder.temporary()->fields().at(0)->isScoreValid());
    const XCardPtr rescored = builder.scoreAndBuild();
    EXPECT_GE(rescored->fields().at(0)->score(), 3);
    EXPECT_FALSE(rescored->needsScoring());
}

// With the clock standing still the second build can't just take the current time; its stamp ends
// up 2 above the first. buildWithTimeStamp() takes its stamp as given, even one as low as 5.
TEST_F(XCardBuilderTest, BuildTwiceInOneMillisecondStillRaisesTheStamp) {
    XCardBuilder builder;
    const XCardPtr first = builder.setItemId(2000).build();
    const XCardPtr second = builder.build();
    EXPECT_EQ(first->timeStamp(), BuilderNow);
    EXPECT_EQ(second->timeStamp(), BuilderNow + 2);
    EXPECT_EQ(builder.buildWithTimeStamp(5)->timeStamp(), 5);
}

TEST_F(XCardBuilderTest, HandedOutCardsNeverShareTheBuildersElement) {
    const XCard original = builtCard(QStringLiteral(R"(<card id="3" title="Orig"><field>v</field></card>)"));
    XCardBuilder builder(original);
    const XCardPtr preview = builder.temporary();
    const XCardPtr built = builder.setTitle(QStringLiteral("Built")).build();
    EXPECT_NE(preview->element(), built->element());
    EXPECT_EQ(preview->title(), QStringLiteral("Orig"));

    // Edits after build or preview reach neither card, nor the card the builder started from.
    builder.setTitle(QStringLiteral("Later"))
        .setFieldAtIndex(0, QStringLiteral("changed"), BuilderNow)
        .addLabelWithId(9);
    const XCardPtr later = builder.temporary();
    EXPECT_EQ(built->element()->stringValueForAttributeName(u"title"), QStringLiteral("Built"));
    EXPECT_EQ(built->element()->elementWithName(u"field")->text(), QStringLiteral("v"));
    EXPECT_EQ(built->element()->countOfElementsWithName(u"label_id"), 0);
    EXPECT_EQ(preview->element()->elementWithName(u"field")->text(), QStringLiteral("v"));
    EXPECT_EQ(original.element()->elementWithName(u"field")->text(), QStringLiteral("v"));
    // Shows that the edits did reach the builder; without this the checks for unchanged cards
    // would also pass if the edits had been lost.
    EXPECT_EQ(later->fields().first()->value(), QStringLiteral("changed"));

    // Readers on other threads see a stable card while the builder goes on editing.
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done) {
            // A new XCard in every round reads the element afresh, so a value memoised by an
            // earlier XCard can't hide a change in the tree.
            const XCard fresh(built->element());
            if (fresh.title() != QStringLiteral("Built") || fresh.fields().first()->value() != QStringLiteral("v"))
                ++wrong;
        }
    });
    for (int i = 0; i < 2000; ++i)
        builder.setTitle(QString::number(i)).setFieldNameAtIndex(0, QString::number(i)).setNotes(QString::number(i));
    // The reader loops until this is set, so it has to come before join(), which would otherwise
    // wait for ever.
    done = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
}
