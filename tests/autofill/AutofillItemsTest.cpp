/*
 * Checks how cards turn into autofill items, how masked passwords and page addresses are
 * recognised, how field roles map to names and back, and how the list of ignored hosts survives on
 * disk. Item tests build cards in memory and read the results of AFItemFactory, while the ignore
 * list tests work on a real file. Two process-wide settings steer the outcome: the manual clock
 * and the documents directory. Neither is put back afterwards, so each fixture sets the one it
 * depends on before every test.
 */
#include "autofill/AFItemFactory.h"
#include "autofill/AutofillHandler.h"
#include "autofill/AutofillIgnoreList.h"
#include "autofill/AutofillSet.h"
#include "foundation/XCardBuilder.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A payment card whose fields carry the given roles and values.
XCardPtr paymentCard(const QList<QPair<QString, QString>> &roleValues) {
    XCardBuilder builder;
    builder.setTitle(QStringLiteral("Visa"));
    // The role doubles as the field name, so a test row needs only pairs. Fields are added in list
    // order, which lets a row place a lone month ahead of a combined expiry.
    for (const auto &[role, value] : roleValues)
        builder.addFieldWithName(role, value, QStringLiteral("text"), role);
    return builder.build();
}

// Stops the clock at noon on 1 June 2026, because the range of accepted expiry years is counted
// from the current year. Without it the expected years below would go stale.
class AFItemFactoryTest : public testing::Test {
protected:
    void SetUp() override { Clock::setManual(QDateTime(QDate(2026, 6, 1), QTime(12, 0)).toMSecsSinceEpoch()); }
};

// Month and year are judged separately, so one can be missing while the other stands: "12/20"
// still gives month 12, and month 13 is dropped beside a good 2030. With the clock in 2026 the
// last accepted year is 2026 + 20 = 2046. Months lose their leading zero and two-digit years gain
// the century.
TEST_F(AFItemFactoryTest, BringsTheExpiryIntoMonthAndFourDigitYear) {
    struct Row {
        QList<QPair<QString, QString>> fields;
        // An empty optional means the card reports no value at all, which is not the same as an
        // empty string.
        std::optional<QString> month;
        std::optional<QString> year;
    };
    const QString exp = QStringLiteral("cc-exp");
    const QString month = QStringLiteral("cc-exp-month");
    const QString year = QStringLiteral("cc-exp-year");
    const QList<Row> rows{
        {{{exp, QStringLiteral("03/29")}}, QStringLiteral("3"), QStringLiteral("2029")},
        {{{exp, QStringLiteral("3-2029")}}, QStringLiteral("3"), QStringLiteral("2029")},
        {{{exp, QStringLiteral("03.29")}}, QStringLiteral("3"), QStringLiteral("2029")},
        // Years before this one are dropped, as are years more than 20 ahead.
        {{{exp, QStringLiteral("12/20")}}, QStringLiteral("12"), std::nullopt},
        {{{exp, QStringLiteral("01/2047")}}, QStringLiteral("1"), std::nullopt},
        {{{exp, QStringLiteral("01/2046")}}, QStringLiteral("1"), QStringLiteral("2046")},
        {{{exp, QStringLiteral("01/26")}}, QStringLiteral("1"), QStringLiteral("2026")},
        {{{month, QStringLiteral("13")}, {year, QStringLiteral("2030")}}, std::nullopt, QStringLiteral("2030")},
        {{{month, QStringLiteral("07")}, {year, QStringLiteral("27")}}, QStringLiteral("7"), QStringLiteral("2027")},
        // A lone month gives way to both parts of a two-piece expiry.
        {{{month, QStringLiteral("5")}, {exp, QStringLiteral("08/30")}}, QStringLiteral("8"), QStringLiteral("2030")},
        {{{month, QStringLiteral("5")}}, QStringLiteral("5"), std::nullopt},
    };
    // Each row needs at least one field, since the failure message reads the first one.
    for (const Row &row : rows) {
        const AFCard card = AFItemFactory::cardWithCard(*paymentCard(row.fields), QStringLiteral("Work"));
        EXPECT_EQ(card.expMonth(), row.month) << row.fields.first().second.toStdString();
        EXPECT_EQ(card.expYear(), row.year) << row.fields.first().second.toStdString();
        EXPECT_EQ(card.databaseName(), QStringLiteral("Work"));
    }
}

TEST_F(AFItemFactoryTest, CardNumberLosesSpacesOnlyAndAccountsCarryTheirExtras) {
    EXPECT_EQ(AFItemFactory::cardWithCard(
                  *paymentCard({{QStringLiteral("cc-number"), QStringLiteral("4111 1111 1111 1111")}}), QString())
                  .number(),
              QStringLiteral("4111111111111111"));
    // Hyphens stay in the number; only the spaces of the previous case are removed.
    EXPECT_EQ(AFItemFactory::cardWithCard(*paymentCard({{QStringLiteral("cc-number"), QStringLiteral("4111-1111")}}),
                                          QString())
                  .number(),
              QStringLiteral("4111-1111"));

    // The card has no user name field, one extra with a value and one extra without, to show what
    // becomes of each.
    const XCardPtr login =
        XCardBuilder()
            .setTitle(QStringLiteral("Mail"))
            .addFieldWithName(QStringLiteral("Password"), QStringLiteral("pw"), QStringLiteral("password"),
                              QStringLiteral("current-password"))
            .addFieldWithName(QStringLiteral("PIN"), QStringLiteral("1234"), QStringLiteral("text"),
                              QStringLiteral("extra"))
            .addFieldWithName(QStringLiteral("Empty"), QString(), QStringLiteral("text"), QStringLiteral("extra"))
            .build();
    const AFAccount account = AFItemFactory::accountWithCard(*login, QString());
    // A missing user name is reported as absent, not as an empty login.
    EXPECT_FALSE(account.login().has_value());
    EXPECT_EQ(account.password(), QStringLiteral("pw"));
    ASSERT_TRUE(account.extras().has_value());
    // Only the PIN is left, because the extra without a value is skipped.
    ASSERT_EQ(account.extras()->size(), 1);
    EXPECT_EQ(account.extras()->first().name(), QStringLiteral("PIN"));
    // With no extras to report, the list itself is absent instead of empty.
    EXPECT_FALSE(AFItemFactory::accountWithCard(*paymentCard({}), QString()).extras().has_value());
}

TEST(AutofillHandlerHelpers, MaskedPasswordsAndPageWebsites) {
    // Absent, empty and all-asterisk passwords count as masked; a single other character, as in
    // "**a*", makes it a real one.
    EXPECT_TRUE(AutofillHandler::isMaskedPassword(std::nullopt));
    EXPECT_TRUE(AutofillHandler::isMaskedPassword(QString()));
    EXPECT_TRUE(AutofillHandler::isMaskedPassword(QStringLiteral("*****")));
    EXPECT_FALSE(AutofillHandler::isMaskedPassword(QStringLiteral("**a*")));

    // Scheme, host and port are kept and the path shrinks to "/", while query and fragment go.
    // Text without a host, such as the mailto address below, comes back unchanged.
    EXPECT_EQ(AutofillHandler::websiteFromHref(QStringLiteral("https://shop.com/a/b?c=1#frag")),
              QStringLiteral("https://shop.com/"));
    EXPECT_EQ(AutofillHandler::websiteFromHref(QStringLiteral("http://shop.com:8080/x")),
              QStringLiteral("http://shop.com:8080/"));
    EXPECT_EQ(AutofillHandler::websiteFromHref(QStringLiteral("not an address")), QStringLiteral("not an address"));
    EXPECT_EQ(AutofillHandler::websiteFromHref(QStringLiteral("mailto:a@b.c")), QStringLiteral("mailto:a@b.c"));
}

TEST(AutofillSetTest, NamesAndValuesMapBothWaysWithOffAsFallback) {
    ASSERT_EQ(AutofillSet::names().size(), 12);
    ASSERT_EQ(AutofillSet::values().size(), 12);
    // Goes from value to name and back, so the two lists have to line up by position.
    EXPECT_EQ(AutofillSet::valueByName(AutofillSet::nameOfValue(QStringLiteral("cc-csc"))), QStringLiteral("cc-csc"));
    EXPECT_EQ(AutofillSet::nameOfValue(QStringLiteral("bogus")), AutofillSet::names().last());
    EXPECT_EQ(AutofillSet::nameOfValue(QString()), AutofillSet::names().last());
    EXPECT_TRUE(AutofillSet::valueByName(QStringLiteral("no such name")).isNull());
    // Works on a copy, because removeDuplicates edits the list in place and returns how many
    // entries it took out.
    QStringList names = AutofillSet::names();
    EXPECT_EQ(names.removeDuplicates(), 0) << "every role has a name of its own";
}

class AutofillIgnoreListTest : public testing::Test {
protected:
    // Every test gets a new fixture and so an empty directory of its own, which is why no ignore
    // list file exists at the start.
    void SetUp() override { Paths::setDocumentsDirectory(m_dir.path()); }
    QTemporaryDir m_dir;
};

TEST_F(AutofillIgnoreListTest, KeepsHostsExactlyAcrossLaunchesAndResetRemovesTheFile) {
    {
        // This list lives in an inner scope, so the second one can learn the hosts only from the
        // file.
        AutofillIgnoreList list;
        EXPECT_FALSE(QFile::exists(AutofillIgnoreList::path())) << "never added to, no file";
        list.addUrl(QStringLiteral("Example.com"));
        list.addUrl(QStringLiteral("Example.com"));
        list.addUrl(QStringLiteral("b.com"));
        EXPECT_EQ(list.urls(), (QStringList{QStringLiteral("Example.com"), QStringLiteral("b.com")}));
        // Hosts are compared exactly, including case; callers have to pass the same spelling they
        // added.
        EXPECT_FALSE(list.hasUrl(QStringLiteral("example.com")));
    }
    AutofillIgnoreList again;
    EXPECT_TRUE(again.hasUrl(QStringLiteral("Example.com")));
    EXPECT_TRUE(again.hasUrl(QStringLiteral("b.com")));
    again.reset();
    EXPECT_FALSE(QFile::exists(AutofillIgnoreList::path()));
    EXPECT_TRUE(AutofillIgnoreList().urls().isEmpty());
}

TEST_F(AutofillIgnoreListTest, ADamagedFileIsDeletedAndTheListStartsEmpty) {
    // The three kinds of damage are bytes that are not JSON, an array with an element that is not
    // a string, and JSON that is not an array. The first needs its explicit length of 9, as it
    // starts with a zero byte that would otherwise end the string.
    for (const QByteArray &damaged : {QByteArray("\x00\x01garbage", 9), QByteArray("[\"a\", 3]"), QByteArray("{}")}) {
        QFile file(AutofillIgnoreList::path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        // Closing flushes the bytes to disk before the list reads them.
        file.close();
        AutofillIgnoreList list;
        // One bad element rejects the whole file: "a" is not rescued from the second sample.
        EXPECT_TRUE(list.urls().isEmpty());
        EXPECT_FALSE(QFile::exists(AutofillIgnoreList::path()));
    }
}

} // namespace
