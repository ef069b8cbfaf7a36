/*
 * Checks the functions that decide what a card's view shows: the text, action and history button
 * of one field, then the rows, buttons, image heights and messages of the whole card. The tests
 * build their cards in memory with XCardBuilder and hand them, or their first field, straight to
 * the functions, so no database, widget or event loop takes part. Two small helpers cut input and
 * output down to what the expectations compare. Expected texts that are localised or grouped come
 * from the same Strings and MiscUtils calls, so they hold in whatever language is loaded.
 */
#include "mainwindow/ViewCardModel.h"
#include "foundation/MiscUtils.h"
#include "foundation/XCardBuilder.h"
#include "mainwindow/ViewCardFieldModel.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>

namespace {

using Kind = ViewCardModel::RowKind;

// The name is the same for each field, so a difference in results can come only from value, type
// or autofill hint.
XFieldPtr fieldOf(const QString &value, const QString &type, const QString &autofill = QString()) {
    return XCardBuilder().addFieldWithName(QStringLiteral("F"), value, type, autofill).build()->fields().first();
}

TEST(ViewCardFieldModel, HiddenValuesAreMaskedToAFixedLengthAndCardNumbersGrouped) {
    // The mask's length depends on the type and not on the value: "x" and the 21 characters of
    // "correct horse battery" both give eight bullets, a pin gives four. Only an empty value stays
    // empty, so a blank field does not look filled in.
    const QString eight(8, QChar(0x2219));
    const QString four(4, QChar(0x2219));
    struct Case {
        const char *type;
        const char *autofill;
        const char *value;
        QString masked;
        QString shown;
    };
    const QList<Case> cases = {
        {"password", "", "correct horse battery", eight, QStringLiteral("correct horse battery")},
        {"password", "", "x", eight, QStringLiteral("x")},
        {"secret", "", "s3cret", eight, QStringLiteral("s3cret")},
        {"pin", "", "123456", four, QStringLiteral("123456")},
        {"password", "", "", QString(), QString()},
        {"text", "cc-number", "4111111111111111", MiscUtils::formatCreditCardNumber(QStringLiteral("4111111111111111")),
         MiscUtils::formatCreditCardNumber(QStringLiteral("4111111111111111"))},
        {"text", "", "plain", QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const Case &c : cases) {
        const XFieldPtr field =
            fieldOf(QString::fromLatin1(c.value), QString::fromLatin1(c.type), QString::fromLatin1(c.autofill));
        EXPECT_EQ(ViewCardFieldModel::displayValue(*field, false), c.masked) << c.type << " " << c.value;
        EXPECT_EQ(ViewCardFieldModel::displayValue(*field, true), c.shown) << c.type << " " << c.value;
        // Copying takes the raw value, without bullets or grouping, whatever is on display.
        EXPECT_EQ(ViewCardFieldModel::clipboardValue(*field), QString::fromLatin1(c.value));
    }
    // The table takes its expected card number from the formatter itself, so it would also pass if
    // grouping changed nothing; this shows that the text really differs from the bare digits.
    EXPECT_NE(
        ViewCardFieldModel::displayValue(
            *fieldOf(QStringLiteral("4111111111111111"), QStringLiteral("text"), QStringLiteral("cc-number")), false),
        QStringLiteral("4111111111111111"));
}

TEST(ViewCardFieldModel, ActionsAndHistoryFollowTheFieldsKind) {
    EXPECT_EQ(ViewCardFieldModel::actionType(*fieldOf(QStringLiteral("1234"), QStringLiteral("pin"))),
              QStringLiteral("password"));
    // For a text field the action comes from the value: the type is the same in this and the next
    // two cases, and only the content differs.
    EXPECT_EQ(ViewCardFieldModel::actionType(*fieldOf(QStringLiteral("https://shop.example"), QStringLiteral("text"))),
              QStringLiteral("website"));
    EXPECT_EQ(ViewCardFieldModel::actionType(*fieldOf(QStringLiteral("a@b.example"), QStringLiteral("text"))),
              QStringLiteral("email"));
    const QString plain =
        ViewCardFieldModel::actionType(*fieldOf(QStringLiteral("just words"), QStringLiteral("text")));
    EXPECT_NE(plain, QStringLiteral("website"));
    EXPECT_NE(plain, QStringLiteral("password"));

    // Replacing the value of field 0 with a time stamp moves "old" into the field's history, while
    // the type stays as it was added.
    const auto withHistory = [](const QString &type) {
        XCardBuilder builder;
        builder.addFieldWithName(QStringLiteral("F"), QStringLiteral("old"), type);
        builder.setFieldAtIndex(0, QStringLiteral("new"), 1'700'000'000'000);
        return builder.build()->fields().first();
    };
    // Without this the refusal for the text field below could pass merely because the edit had
    // left no history.
    ASSERT_TRUE(withHistory(QStringLiteral("password"))->hasHistory());
    EXPECT_TRUE(ViewCardFieldModel::showsHistoryButton(*withHistory(QStringLiteral("password"))));
    EXPECT_TRUE(ViewCardFieldModel::showsHistoryButton(*withHistory(QStringLiteral("one_time_password"))));
    // This field went through the same edit, so it is the type that withholds the button; in the
    // next line the type fits but there is no earlier value.
    EXPECT_FALSE(ViewCardFieldModel::showsHistoryButton(*withHistory(QStringLiteral("text"))));
    EXPECT_FALSE(ViewCardFieldModel::showsHistoryButton(*fieldOf(QStringLiteral("x"), QStringLiteral("password"))));
}

TEST(ViewCardFieldModel, OneTimeCodesSplitInTheMiddleLeftToRight) {
    // The code is wrapped in a left-to-right embedding mark and pop marks, which keeps the two
    // digit groups in order inside right-to-left text. The split point is half the length rounded
    // down, so seven digits become 3 and 4.
    const QString lre(QChar(0x202A));
    const QString pdf2 = QString(QChar(0x202C)) + QChar(0x202C);
    EXPECT_EQ(ViewCardFieldModel::oneTimeCodeDisplay(QStringLiteral("123456"), false),
              lre + QStringLiteral("123 456") + pdf2);
    EXPECT_EQ(ViewCardFieldModel::oneTimeCodeDisplay(QStringLiteral("12345678"), false),
              lre + QStringLiteral("1234 5678") + pdf2);
    EXPECT_EQ(ViewCardFieldModel::oneTimeCodeDisplay(QStringLiteral("1234567"), false),
              lre + QStringLiteral("123 4567") + pdf2);
    EXPECT_EQ(ViewCardFieldModel::oneTimeCodeDisplay(QStringLiteral("123456"), true), QStringLiteral("123456"));
}

QList<Kind> kinds(const QList<ViewCardModel::Row> &rows) {
    QList<Kind> list;
    for (const auto &row : rows)
        list << row.kind;
    return list;
}

TEST(ViewCardModel, RowsKeepTheFieldsPlaceInTheCard) {
    XCardBuilder builder;
    builder.setTitle(QStringLiteral("Login"))
        .addFieldWithName(QStringLiteral("User"), QString(), QStringLiteral("login"))
        .addFieldWithName(QStringLiteral("Password"), QStringLiteral("pw"), QStringLiteral("password"))
        .addFieldWithName(QStringLiteral("Code"), QStringLiteral("JBSWY3DPEHPK3PXP"),
                          QStringLiteral("one_time_password"))
        .setNotes(QStringLiteral("remember"))
        .addImage(QByteArray("not an image"))
        .addFileWithName(QStringLiteral("a.txt"), QByteArray("abc"));
    // Notes give two rows, a prompt and the text. The image gets its row although its bytes are no
    // picture, so building rows does not depend on decoding it.
    const QList<ViewCardModel::Row> rows = ViewCardModel::rowsForCard(builder.build());
    EXPECT_EQ(kinds(rows), (QList<Kind>{Kind::Header, Kind::PasswordField, Kind::OneTimePasswordField,
                                        Kind::NotesPrompt, Kind::Notes, Kind::Image, Kind::File, Kind::Footer}));
    EXPECT_EQ(rows.at(1).index, 1); // the empty login is hidden, the index still counts it
    EXPECT_EQ(rows.at(1).height, 72);
    EXPECT_EQ(rows.at(2).height, 50);
    EXPECT_EQ(rows.at(3).height, 22);

    // A template also shows its empty fields. The login is the one plain Field here, since the
    // other two have kinds of their own.
    builder.setIsTemplate(true);
    EXPECT_EQ(kinds(ViewCardModel::rowsForCard(builder.build())).count(Kind::Field), 1);

    XCardBuilder note;
    note.setType(XCard::noteType).setNotes(QStringLiteral("text"));
    EXPECT_EQ(kinds(ViewCardModel::rowsForCard(note.build())), (QList<Kind>{Kind::Header, Kind::Notes, Kind::Footer}));
    // No card means no rows at all, not even header and footer.
    EXPECT_TRUE(ViewCardModel::rowsForCard(nullptr).isEmpty());
}

TEST(ViewCardModel, ButtonsFollowTheCardsState) {
    struct Case {
        const char *name;
        std::function<void(XCardBuilder &)> edit;
        bool edit_, labels, share, autofill;
    };
    // Deleting turns all four off, a template loses only sharing, and a note loses only autofill.
    const QList<Case> cases = {
        {"card", [](XCardBuilder &) {}, true, true, true, true},
        {"deleted", [](XCardBuilder &b) { b.setIsDeleted(true); }, false, false, false, false},
        {"template", [](XCardBuilder &b) { b.setIsTemplate(true); }, true, true, false, true},
        {"note", [](XCardBuilder &b) { b.setType(XCard::noteType); }, true, true, true, false},
    };
    for (const Case &c : cases) {
        XCardBuilder builder;
        c.edit(builder);
        const ViewCardModel::Buttons b = ViewCardModel::buttonsForCard(builder.build());
        EXPECT_EQ(b.edit, c.edit_) << c.name;
        EXPECT_EQ(b.setLabels, c.labels) << c.name;
        EXPECT_EQ(b.share, c.share) << c.name;
        EXPECT_EQ(b.autofill, c.autofill) << c.name;
    }
    // Whether autofill is on is a separate flag from whether its button is offered.
    EXPECT_TRUE(ViewCardModel::buttonsForCard(XCardBuilder().setAutofill(1).build()).autofillOn);
    EXPECT_FALSE(ViewCardModel::buttonsForCard(XCardBuilder().setAutofill(0).build()).autofillOn);
    const ViewCardModel::Buttons none = ViewCardModel::buttonsForCard(nullptr);
    EXPECT_FALSE(none.edit || none.setLabels || none.share || none.autofill || none.autofillOn);
}

TEST(ViewCardModel, ImageRowsFitTheWidthUpTo200Points) {
    // The row is the picture's height plus 10. At 440 wide, 1000 by 500 shrinks to no more than
    // 220, is cut to 200 and gives 210; 100 by 50 keeps its 50 and gives 60. An invalid size
    // leaves just the 10.
    EXPECT_EQ(ViewCardModel::imageRowHeight(440, QSize(1000, 500)), 210);
    EXPECT_EQ(ViewCardModel::imageRowHeight(440, QSize(100, 50)), 60);    // never above its own height
    EXPECT_EQ(ViewCardModel::imageRowHeight(440, QSize(100, 1000)), 210); // capped
    EXPECT_EQ(ViewCardModel::imageRowHeight(440, QSize()), 10);
}

TEST(ViewCardModel, WarningAndStampTexts) {
    EXPECT_TRUE(ViewCardModel::samePasswordMessage({}).isEmpty());
    // The names go in out of order and come out sorted, one to a line after a blank line.
    EXPECT_EQ(ViewCardModel::samePasswordMessage({QStringLiteral("zeta.example"), QStringLiteral("Alpha.example")}),
              Strings::localized(QStringLiteral("same_passwords_message")) +
                  QStringLiteral("\n\nAlpha.example\nzeta.example"));
    EXPECT_EQ(ViewCardModel::expiringMessage(12),
              Strings::localized(QStringLiteral("card_expiring_warning")) + QStringLiteral(" 12"));
    // A time of 0 counts as no time, so not even the prompt is shown.
    EXPECT_TRUE(ViewCardModel::stampText(QStringLiteral("modified_prompt"), 0).isEmpty());
    EXPECT_TRUE(ViewCardModel::stampText(QStringLiteral("modified_prompt"), 1'700'000'000'000)
                    .startsWith(Strings::localized(QStringLiteral("modified_prompt")) + QLatin1Char(' ')));
}

} // namespace
