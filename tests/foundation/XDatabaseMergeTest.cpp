/*
 * Checks how one document is merged into another and how cards are scored on the way. Small
 * databases are built from a compact notation or inline XML, merged or scored, and then compared
 * as notation, as single attributes or as serialised bytes. Items are matched by id and the higher
 * stamp wins; scoring raises a stamp by one, so the two steps affect each other. Most tests
 * therefore run the operation again and expect it to report no change.
 */
#include "foundation/StringUtils.h"
#include "foundation/XDatabase.h"
#include "foundation/XParser.h"
#include "foundation/XWriter.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
constexpr qint64 MergeNow = 1700000000000LL;

// A password scored 0 with a valid hash, so that such cards need no re-scoring.
QString scoredPassword() {
    return QStringLiteral(R"(<field type="password" autofill="current-password" score="0" hash="%1">password</field>)")
        .arg(StringUtils::md5Hash(QStringLiteral("password")));
}

// Items in a compact notation: "card 5 100" is a decided, scored card with id 5 and stamp 100.
XDatabase database(const QStringList &items) {
    QString xml = QStringLiteral("<database>");
    for (const QString &item : items) {
        const QStringList parts = item.split(u' ');
        const QString &kind = parts.at(0);
        QString attributes;
        // A dash stands for an item without an id, which is not the same as one whose id is 0.
        if (parts.size() > 1 && parts.at(1) != QLatin1String("-"))
            attributes += QStringLiteral(" id=\"%1\"").arg(parts.at(1));
        // Leaving out the third part leaves out the attribute, which is how the table tests a
        // missing stamp.
        if (parts.size() > 2)
            attributes += QStringLiteral(" time_stamp=\"%1\"").arg(parts.at(2));
        // The password is already scored and autofill is decided, so a merge has nothing to score
        // and the card keeps its stamp. That lets the table show the bare merge rules. Labels and
        // ghosts become empty elements.
        if (kind == QLatin1String("card"))
            xml += QStringLiteral("<card%1 autofill=\"off\">%2</card>").arg(attributes, scoredPassword());
        else
            xml += QStringLiteral("<%1%2/>").arg(kind, attributes);
    }
    xml += QStringLiteral("</database>");
    XDatabase result;
    Error error;
    EXPECT_TRUE(result.parseData(xml.toUtf8(), &error)) << error.description.toStdString();
    return result;
}

// The document in the same notation.
QStringList items(const XDatabase &database) {
    QStringList list;
    for (const XElementPtr &element : database.root()->elements()) {
        QString text = element->name();
        text += u' ' + element->stringValueForAttributeName(u"id", QStringLiteral("-"));
        // An absent stamp is left out and not written as 0, so the list gives back exactly the
        // notation the document was built from.
        if (element->hasAttribute(u"time_stamp"))
            text += u' ' + element->stringValueForAttributeName(u"time_stamp");
        list.append(text);
    }
    return list;
}

class XDatabaseMergeTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setManual(MergeNow); }
};
} // namespace

// An incoming item needs a usable id and a stamp above the newest local element with that id,
// whatever the kind of either. With a local card at 100 and a ghost at 200, a card at 150 loses,
// although it is newer than the local card. A winner takes the place of every local element with
// the id, so two stay two; an id not known locally is added at the end.
TEST_F(XDatabaseMergeTest, MergeRules) {
    struct Case {
        const char *name;
        QStringList local;
        QStringList incoming;
        // Expected return value of the merge. It must be false when the document stays as it was,
        // as callers can take true for a reason to save.
        bool changed;
        QStringList result;
    };
    const Case cases[] = {
        {"equal stamps keep the local copy",
         {QStringLiteral("card 5 100")},
         {QStringLiteral("card 5 100")},
         false,
         {QStringLiteral("card 5 100")}},
        {"a newer copy replaces in place",
         {QStringLiteral("label 1 1"), QStringLiteral("card 5 100"), QStringLiteral("label 2 1")},
         {QStringLiteral("card 5 101")},
         true,
         {QStringLiteral("label 1 1"), QStringLiteral("card 5 101"), QStringLiteral("label 2 1")}},
        {"an older copy is ignored",
         {QStringLiteral("card 5 100")},
         {QStringLiteral("card 5 99")},
         false,
         {QStringLiteral("card 5 100")}},
        {"a newer ghost removes a card",
         {QStringLiteral("card 5 100")},
         {QStringLiteral("ghost 5 150")},
         true,
         {QStringLiteral("ghost 5 150")}},
        {"an older ghost leaves the card",
         {QStringLiteral("card 5 100")},
         {QStringLiteral("ghost 5 90")},
         false,
         {QStringLiteral("card 5 100")}},
        {"a newer card comes back over a ghost",
         {QStringLiteral("ghost 5 150")},
         {QStringLiteral("card 5 200")},
         true,
         {QStringLiteral("card 5 200")}},
        {"kinds are not compared",
         {QStringLiteral("card 7 10")},
         {QStringLiteral("label 7 11")},
         true,
         {QStringLiteral("label 7 11")}},
        {"items without id are ignored",
         {QStringLiteral("card 5 100")},
         {QStringLiteral("card - 500"), QStringLiteral("card 0 500"), QStringLiteral("label - 1")},
         false,
         {QStringLiteral("card 5 100")}},
        {"new items go to the end",
         {QStringLiteral("card 5 100")},
         {QStringLiteral("label 8 3"), QStringLiteral("card 9 4")},
         true,
         {QStringLiteral("card 5 100"), QStringLiteral("label 8 3"), QStringLiteral("card 9 4")}},
        {"every local element of the id is replaced",
         {QStringLiteral("card 5 100"), QStringLiteral("label 1 1"), QStringLiteral("ghost 5 120")},
         {QStringLiteral("card 5 130")},
         true,
         {QStringLiteral("card 5 130"), QStringLiteral("label 1 1"), QStringLiteral("card 5 130")}},
        {"the newest local element decides",
         {QStringLiteral("card 5 100"), QStringLiteral("ghost 5 200")},
         {QStringLiteral("card 5 150")},
         false,
         {QStringLiteral("card 5 100"), QStringLiteral("ghost 5 200")}},
        {"a copy newer than every local one replaces them all",
         {QStringLiteral("ghost 5 200"), QStringLiteral("card 5 100")},
         {QStringLiteral("card 5 250")},
         true,
         {QStringLiteral("card 5 250"), QStringLiteral("card 5 250")}},
        {"missing stamps count as 0",
         {QStringLiteral("card 5")},
         {QStringLiteral("card 5 1")},
         true,
         {QStringLiteral("card 5 1")}},
        {"absent items stay",
         {QStringLiteral("card 5 100"), QStringLiteral("card 6 100")},
         {QStringLiteral("card 6 100")},
         false,
         {QStringLiteral("card 5 100"), QStringLiteral("card 6 100")}},
        {"of two newer copies of one id the newest stays",
         {QStringLiteral("card 5 100")},
         {QStringLiteral("card 5 300"), QStringLiteral("card 5 200")},
         true,
         {QStringLiteral("card 5 300")}},
        {"two new copies of one id settle on the newer in one merge",
         {},
         {QStringLiteral("card 9 4"), QStringLiteral("card 9 6")},
         true,
         {QStringLiteral("card 9 6")}},
        {"whatever their order",
         {QStringLiteral("label 1 1")},
         {QStringLiteral("card 9 6"), QStringLiteral("ghost 9 4")},
         true,
         {QStringLiteral("label 1 1"), QStringLiteral("card 9 6")}},
        {"of two new copies with one stamp the first stays",
         {},
         {QStringLiteral("card 9 6"), QStringLiteral("label 9 6")},
         true,
         {QStringLiteral("card 9 6")}},
        {"an empty document changes nothing",
         {QStringLiteral("card 5 100")},
         {},
         false,
         {QStringLiteral("card 5 100")}},
        {"stamps compare as signed 64-bit",
         {QStringLiteral("card 5 -5")},
         {QStringLiteral("card 5 9223372036854775807")},
         true,
         {QStringLiteral("card 5 9223372036854775807")}},
    };
    for (const Case &c : cases) {
        XDatabase local = database(c.local);
        const XDatabase incoming = database(c.incoming);
        EXPECT_EQ(local.mergeWithDatabase(incoming), c.changed) << c.name;
        EXPECT_EQ(items(local), c.result) << c.name;
        // The same input again must change nothing: whatever won the first time now has an equal
        // stamp on the local side, and a tie keeps the local copy.
        EXPECT_FALSE(local.mergeWithDatabase(incoming)) << c.name << ": a second run changes nothing";
        EXPECT_EQ(items(local), c.result) << c.name;
    }
}

TEST_F(XDatabaseMergeTest, ADocumentHoldingAnIdTwiceSettlesInOneMerge) {
    // The stored sample holds card 1002 with stamps 5 and 6.
    QFile file(testDataPath(QStringLiteral("doc/roundtrip.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    XDatabase incoming;
    ASSERT_TRUE(incoming.parseData(file.readAll()));

    XDatabase local;
    ASSERT_TRUE(local.mergeWithDatabase(incoming));
    // Serialised bytes are compared, so a change in any attribute or in the order of elements
    // would show, not just one in ids and stamps.
    const QByteArray once = local.data();
    EXPECT_FALSE(local.mergeWithDatabase(incoming)) << "a repeat merge would save and upload again";
    EXPECT_EQ(local.data(), once);
    // One element is left, from the newer copy (re-scored on the way in, so 1 ms later), although the
    // older copy re-scored reaches the newer one's stamp.
    QStringList titles;
    for (const XElementPtr &element : local.root()->elements()) {
        if (element->stringValueForAttributeName(u"id") == QLatin1String("1002"))
            titles << element->stringValueForAttributeName(u"title") + u' ' +
                          element->stringValueForAttributeName(u"time_stamp");
    }
    // Traced through: the older copy goes from stamp 5 to 6 and the newer one from 6 to 7. If the
    // raised 6 were compared with the newer copy's original 6, the two would tie and the wrong
    // title could stay.
    EXPECT_EQ(titles, QStringList{QStringLiteral("Duplicate two 7")});
}

TEST_F(XDatabaseMergeTest, AReScoredCopyDoesNotBeatANewerIncomingDuplicate) {
    // Card 5 at 200 unscored becomes 201 on the way in; the incoming copy at 201 is the newer edit.
    XDatabase incoming;
    ASSERT_TRUE(incoming.parseData(QStringLiteral(R"(<database><card id="5" time_stamp="200" title="old"/>
        <card id="5" time_stamp="201" title="new" autofill="off"/></database>)")
                                       .toUtf8()));
    // The id takes a different path in the two documents: it is new to the empty one and gets
    // added, while in the other it replaces a card at 100. The newer edit has to win in both.
    for (const char *localXml :
         {"<database/>", R"(<database><card id="5" time_stamp="100" autofill="off"/></database>)"}) {
        XDatabase local;
        ASSERT_TRUE(local.parseData(QByteArray(localXml)));
        ASSERT_TRUE(local.mergeWithDatabase(incoming));
        EXPECT_EQ(local.root()->elementWithName(u"card")->stringValueForAttributeName(u"title"), QStringLiteral("new"))
            << localXml;
        EXPECT_FALSE(local.mergeWithDatabase(incoming)) << localXml;
    }
}

// Both local elements of id 5 are replaced by the one incoming card. Each place needs an element
// of its own, because with a shared one a later change to either would show up in both. The
// incoming document must also serialise as before.
TEST_F(XDatabaseMergeTest, ReplacedElementsAreDistinctAndTheIncomingDocumentIsUntouched) {
    XDatabase local = database({QStringLiteral("card 5 100"), QStringLiteral("card 5 100")});
    const XDatabase incoming = database({QStringLiteral("card 5 101")});
    const QByteArray incomingBefore = incoming.data();
    ASSERT_TRUE(local.mergeWithDatabase(incoming));
    const QList<XElementPtr> cards = local.root()->elementsWithName(u"card");
    ASSERT_EQ(cards.size(), 2);
    EXPECT_NE(cards.at(0), cards.at(1));
    EXPECT_EQ(incoming.data(), incomingBefore);
}

// The incoming card has an unscored password and no autofill decision. Scoring it raises the stamp
// from 500 to 501 and keeps the old 500 as first stamp; the password with a website beside it
// turns autofill on. The incoming document stays at 500, so merging it again loses against 501.
TEST_F(XDatabaseMergeTest, IncomingCardsAreScoredOnTheWayIn) {
    XDatabase local;
    XDatabase incoming;
    ASSERT_TRUE(incoming.parseData(QByteArrayLiteral(R"(<database><card id="9" time_stamp="500">
        <field name="Password" type="password">password</field>
        <field name="Website" type="website">https://example.com</field></card></database>)")));
    ASSERT_TRUE(local.mergeWithDatabase(incoming));
    const XCard card(local.root()->elementWithName(u"card"));
    EXPECT_EQ(card.timeStamp(), 501);
    EXPECT_EQ(card.firstStamp(), 500);
    EXPECT_EQ(card.autofill(), 1);
    EXPECT_EQ(card.fields().first()->score(), 0);
    EXPECT_TRUE(card.fields().first()->isScoreValid());
    EXPECT_FALSE(local.mergeWithDatabase(incoming)) << "the scored copy is newer than the incoming one";
}

// The largest signed 64-bit value has no successor, so the added millisecond must leave it where
// it is. If it wrapped round to a negative stamp, the incoming copy would look newer on every
// merge, and the result would never settle.
TEST_F(XDatabaseMergeTest, ScoringACardAtTheLargestStampSettles) {
    // 20 digits read as the largest stamp; scoring adds one millisecond.
    XDatabase incoming;
    ASSERT_TRUE(incoming.parseData(QByteArrayLiteral(R"(<database>
        <card id="9" time_stamp="99999999999999999999"><field type="password">password</field></card>
        </database>)")));
    XDatabase local;
    ASSERT_TRUE(local.mergeWithDatabase(incoming));
    EXPECT_EQ(items(local), QStringList{QStringLiteral("card 9 9223372036854775807")});
    EXPECT_FALSE(local.mergeWithDatabase(incoming)) << "a repeat merge would save and upload again";
    EXPECT_FALSE(local.score());
}

// scoredItem() returns null when there is nothing to do, either because the item is no card or
// because the card is decided and has nothing to score. Otherwise it returns a changed card with
// the stamp raised by one, here from 5 to 6.
TEST_F(XDatabaseMergeTest, ScoredItemRules) {
    const auto item = [](const char *xml) { return XItem(XParser::parse(QByteArray(xml))); };
    EXPECT_FALSE(XDatabase::scoredItem(item(R"(<label id="1" time_stamp="5"/>)")));
    EXPECT_FALSE(XDatabase::scoredItem(item(R"(<card id="1" time_stamp="5" autofill="off"/>)")))
        << "decided and nothing to score";

    const XCardPtr decided = XDatabase::scoredItem(item(R"(<card id="1" time_stamp="5"><field>x</field></card>)"));
    ASSERT_TRUE(decided);
    EXPECT_EQ(decided->autofill(), 0);
    EXPECT_EQ(decided->timeStamp(), 6);

    // Without a stamp the result gets 0 and not 1, so merely scoring such a card does not make it
    // newer than another copy without a stamp.
    const XCardPtr unstamped = XDatabase::scoredItem(item(R"(<card id="1"/>)"));
    ASSERT_TRUE(unstamped);
    EXPECT_EQ(unstamped->element()->stringValueForAttributeName(u"time_stamp"), QStringLiteral("0"));
    EXPECT_EQ(unstamped->element()->stringValueForAttributeName(u"first_stamp"), QStringLiteral("0"));

    // An item that needs no scoring comes back as the same pointer, not as null and not as a copy.
    const XItemPtr label = std::make_shared<const XItem>(XParser::parse(QByteArray(R"(<label id="2"/>)")));
    EXPECT_EQ(XDatabase::importAndScoreItem(label), label);
}

// Cards 100, 40, 50 and 60 each go up by one, while the label keeps its 7. The last card has its
// autofill decided already, but its expiry still lacks a score, so it is changed as well.
TEST_F(XDatabaseMergeTest, ScoreStampsOldPlusOneAndIsIdempotent) {
    XDatabase document;
    ASSERT_TRUE(document.parseData(QByteArrayLiteral(R"(<database>
        <card id="1" time_stamp="100"><field type="password">password</field></card>
        <label id="2" time_stamp="7"/>
        <card time_stamp="40" title="no id A"><field type="password">a</field></card>
        <card time_stamp="50" title="no id B"><field type="password">b</field></card>
        <card id="3" time_stamp="60" autofill="off"><field type="expiry">12/2031</field></card>
        </database>)")));
    ASSERT_TRUE(document.score());
    EXPECT_EQ(items(document),
              (QStringList{QStringLiteral("card 1 101"), QStringLiteral("label 2 7"), QStringLiteral("card - 41"),
                           QStringLiteral("card - 51"), QStringLiteral("card 3 61")}));
    // Two cards have no id, so scored cards can't be put back by looking up ids; the titles show
    // that both kept their places and neither overwrote the other.
    const QList<XElementPtr> cards = document.root()->elementsWithName(u"card");
    EXPECT_EQ(cards.at(1)->stringValueForAttributeName(u"title"), QStringLiteral("no id A"));
    EXPECT_EQ(cards.at(2)->stringValueForAttributeName(u"title"), QStringLiteral("no id B"));
    EXPECT_GT(XCard(cards.at(3)).expiryMillis(), 0);
    for (const XElementPtr &element : cards) {
        const XCard card(element);
        EXPECT_FALSE(card.needsScoring());
        EXPECT_NE(card.autofill(), -1);
    }

    // Since every scored card is one stamp newer, a second pass that touched anything would raise
    // the stamps again and never come to rest.
    const QByteArray once = document.data();
    EXPECT_FALSE(document.score());
    EXPECT_EQ(document.data(), once);
}

// A merge scores the cards it takes on several cores once it has placed them all: the document is
// the one that merging the cards one at a time (each scored where it is placed) gives.
TEST_F(XDatabaseMergeTest, ManyScoredCardsGiveTheDocumentOfOneAtATime) {
    QString incomingXml = QStringLiteral("<database>");
    for (int i = 0; i < 150; ++i) {
        // The factor gives every card a different password, so a score or hash that ended up on
        // the wrong card would show in the bytes. The month runs from 1 to 12, which keeps every
        // expiry a valid date.
        incomingXml +=
            QStringLiteral(R"(<card id="%1" time_stamp="%2" title="c%1"><field type="password" )"
                           R"(autofill="current-password">pw%3!x</field><field type="expiry">%4/2031</field></card>)")
                .arg(1000 + i)
                .arg(200 + i)
                .arg(i * 7919)
                .arg(1 + i % 12);
    }
    // A local card replaced, a local card newer than its incoming copy, an id twice (older copy
    // last), a label.
    incomingXml += QStringLiteral(R"(<card id="1" time_stamp="50"><field type="password">new</field></card>)"
                                  R"(<card id="2" time_stamp="10"><field type="password">old</field></card>)"
                                  R"(<card id="1005" time_stamp="999"><field type="password">later</field></card>)"
                                  R"(<card id="1006" time_stamp="1"><field type="password">earlier</field></card>)"
                                  R"(<label id="3" time_stamp="5"/></database>)");
    XDatabase incoming;
    ASSERT_TRUE(incoming.parseData(incomingXml.toUtf8()));
    const QByteArray localXml = R"(<database><card id="1" time_stamp="20" autofill="off"/>)"
                                R"(<card id="2" time_stamp="30" autofill="off"/></database>)";
    XDatabase together;
    ASSERT_TRUE(together.parseData(localXml));
    ASSERT_TRUE(together.mergeWithDatabase(incoming));

    XDatabase oneByOne;
    ASSERT_TRUE(oneByOne.parseData(localXml));
    for (const XElementPtr &element : incoming.root()->elements()) {
        // Each incoming element gets a database of its own and they are merged in document order,
        // so this path never has more than one card to score at a time and serves as the
        // reference.
        XDatabase single;
        single.addItem(XItem(element));
        oneByOne.mergeWithDatabase(single);
    }
    EXPECT_EQ(together.data(), oneByOne.data());
    // The two local cards, the 150 from the loop and the label make 153; the repeated ids add no
    // elements.
    EXPECT_EQ(together.root()->childCount(), 153);
    EXPECT_FALSE(together.score()) << "every card taken is scored";
}

// An import document scored before its merge, a few thousand cards in arenas at a time: its cards
// are what scoredItem() makes of each, stamps kept, so the merge decides as for the unscored cards
// (a tie keeps the local copy) and finds nothing left to score.
TEST_F(XDatabaseMergeTest, ScoringCompactlyKeepsStampsAndLeavesTheMergeNothingToScore) {
    QString xml = QStringLiteral(R"(<database><card id="1" time_stamp="20"><field type="password">tie</field></card>)"
                                 R"(<label id="2" time_stamp="5"/>)");
    for (int i = 0; i < 2500; ++i) {
        // Every seventh card already scored and decided: it stays as it is.
        xml += i % 7 == 0 ? QStringLiteral(R"(<card id="%1" time_stamp="%2" autofill="off">%3</card>)")
                                .arg(1000 + i)
                                .arg(100 + i)
                                .arg(scoredPassword())
                          : QStringLiteral(R"(<card id="%1" time_stamp="%2" title="c%1"><field type="password" )"
                                           R"(autofill="current-password">pw%3!x</field></card>)")
                                .arg(1000 + i)
                                .arg(100 + i)
                                .arg(i * 7919);
    }
    xml += QStringLiteral("</database>");
    XDatabase incoming;
    ASSERT_TRUE(incoming.parseData(xml.toUtf8()));
    QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><database>";
    // Works out the expected document card by card. Passing true makes scoredItem() keep the
    // stamp, where the merge tests above see it raised by one. A null result means there was
    // nothing to score, and the element is then written as it is.
    for (const XElementPtr &element : incoming.root()->elements()) {
        const XCardPtr scored = XDatabase::scoredItem(XItem(element), true);
        // The writer starts its output with the XML declaration, which is 38 characters long. It
        // is cut off here because the expected text already opens with one.
        expected += XWriter::write(scored ? *scored->element() : *element).mid(38);
    }
    expected += "</database>";

    incoming.scoreCompactly();
    EXPECT_EQ(incoming.data(), expected);
    // A raised stamp would read 21 here and beat the local card at 20 in the merge below, so an
    // import that had merely been scored would replace a local copy of the same age.
    EXPECT_EQ(items(incoming).at(0), u"card 1 20"_qs);

    XDatabase local;
    ASSERT_TRUE(local.parseData(R"(<database><card id="1" time_stamp="20" autofill="off"/></database>)"));
    ASSERT_TRUE(local.mergeWithDatabase(incoming));
    EXPECT_EQ(items(local).at(0), u"card 1 20"_qs) << "the tie keeps the local copy";
    // Card 1, the label and the 2500 cards from the loop; the tie on card 1 adds no second
    // element.
    EXPECT_EQ(local.root()->childCount(), 2502);
    EXPECT_FALSE(local.score()) << "nothing left to score";
}
