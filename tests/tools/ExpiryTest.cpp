/*
 * Pins down how typed expiry dates become a point in time, and when cards nearing that point cause
 * a warning. Accepted text resolves to the last second of a local day, and refused text to a
 * marker value, both in the library and in the output of kstool. The order of day and month is a
 * global switch, so tests that change it share a fixture that puts it back. The remaining tests
 * cover the calendar helpers and the choice of whether to warn.
 */
#include "foundation/ExpiryUtils.h"
#include "storage/ExpiringCardsModel.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
struct Day {
    int year, month, day;
};

// The milliseconds are zero, so the value is 23:59:59.000 in the machine's own time zone. A parser
// working in UTC would match only where local time equals UTC.
qint64 endOfDay(const Day &day) {
    return QDateTime(QDate(day.year, day.month, day.day), QTime(23, 59, 59), Qt::LocalTime).toMSecsSinceEpoch();
}

class ExpiryNotations : public ::testing::Test {
protected:
    // The setting is static and would otherwise carry over into tests that run later in the same
    // process.
    void TearDown() override { ExpiryUtils::setDayFirst(true); }
};
} // namespace

TEST_F(ExpiryNotations, ReadsEveryNotationOrRefusesIt) {
    ExpiryUtils::setDayFirst(true);
    // An empty optional stands for refused text. Four digits alone are taken as a year, so 1225
    // does not become December 2025, and two-digit years turn over between 69 (2069) and 70
    // (1970). Where one of the first two numbers exceeds 12 it must be the day, whichever place it
    // has.
    const std::pair<const char *, std::optional<Day>> cases[] = {
        // a year alone
        {"2025", Day{2025, 12, 31}},
        {"1225", std::nullopt},
        {"69", std::nullopt},
        // month and year: the last day of the month
        {"12/25", Day{2025, 12, 31}},
        {"12-2025", Day{2025, 12, 31}},
        {"3.26", Day{2026, 3, 31}},
        {"02/24", Day{2024, 2, 29}},
        {"02/23", Day{2023, 2, 28}},
        {"12/69", Day{2069, 12, 31}},
        {"12/70", Day{1970, 12, 31}},
        {"13/25", std::nullopt},
        // two numbers and a year
        {"25/12/2024", Day{2024, 12, 25}},
        {"12/25/2024", Day{2024, 12, 25}},
        {"31.12.2026", Day{2026, 12, 31}},
        {"31/04/2024", std::nullopt},
        {"04/31/2024", std::nullopt},
        {"29/02/2024", Day{2024, 2, 29}},
        {"29/02/2023", std::nullopt},
        {"29/02/2000", Day{2000, 2, 29}},
        {"29/02/00", Day{2000, 2, 29}},
        {"29/02/2100", std::nullopt},
        // year, month, day
        {"2024-03-05", Day{2024, 3, 5}},
        {"2024. 3. 5.", Day{2024, 3, 5}},
        {"2024/3/5", Day{2024, 3, 5}},
        {"2025-03-31", Day{2025, 3, 31}},
        {"2024-02-30", std::nullopt},
        // two-digit year, month, day
        {"24. 3. 5.", Day{2024, 3, 5}},
        {"25. 3. 15.", Day{2025, 3, 15}},
        // not dates
        {" 12/25", std::nullopt},
        {"12/25 ", std::nullopt},
        {"Dec 2025", std::nullopt},
        {"", std::nullopt},
        {"1969", std::nullopt},
    };
    for (const auto &[text, day] : cases) {
        const qint64 expected = day ? endOfDay(*day) : ExpiryUtils::noDate;
        EXPECT_EQ(ExpiryUtils::expiryMillisFromString(QString::fromUtf8(text)), expected) << '"' << text << '"';
    }
}

TEST_F(ExpiryNotations, AmbiguousDayAndMonthFollowTheLocaleOrder) {
    ExpiryUtils::setDayFirst(true);
    // Both readings are possible here: day first gives 5 June, month first gives 6 May. With 25 as
    // one of the numbers only one reading is left, so the switch has no effect.
    EXPECT_EQ(ExpiryUtils::expiryMillisFromString(QStringLiteral("05/06/2024")), endOfDay({2024, 6, 5}));
    EXPECT_EQ(ExpiryUtils::expiryMillisFromString(QStringLiteral("25/12/2024")), endOfDay({2024, 12, 25}));
    ExpiryUtils::setDayFirst(false);
    EXPECT_EQ(ExpiryUtils::expiryMillisFromString(QStringLiteral("05/06/2024")), endOfDay({2024, 5, 6}));
    EXPECT_EQ(ExpiryUtils::expiryMillisFromString(QStringLiteral("25/12/2024")), endOfDay({2024, 12, 25}));
    EXPECT_EQ(ExpiryUtils::expiryMillisFromString(QStringLiteral("12/25/2024")), endOfDay({2024, 12, 25}));
}

TEST_F(ExpiryNotations, KstoolPrintsMillisecondsOrMinusTwo) {
    // Month and year only, so the result does not depend on the order of day and month.
    const ProcessResult date = runKstool({QStringLiteral("expiry"), QStringLiteral("12/25")});
    EXPECT_EQ(date.out.trimmed().toLongLong(), endOfDay({2025, 12, 31}));
    const ProcessResult none = runKstool({QStringLiteral("expiry"), QStringLiteral("Dec 2025")});
    EXPECT_EQ(none.out.trimmed(), QByteArray("-2"));
}

TEST(ExpiryUtils, KnowsTheDaysOfEachMonthAndTwoDigitYears) {
    EXPECT_EQ(ExpiryUtils::lastDayOfMonth(2, 2024), 29);
    // 1900 is divisible by 100 but not by 400 and is no leap year, while 2000 is one.
    EXPECT_EQ(ExpiryUtils::lastDayOfMonth(2, 1900), 28);
    EXPECT_EQ(ExpiryUtils::lastDayOfMonth(2, 2000), 29);
    EXPECT_EQ(ExpiryUtils::lastDayOfMonth(4, 2024), 30);
    // A month outside 1 to 12 gives 0 days, so no day can be valid in it.
    EXPECT_EQ(ExpiryUtils::lastDayOfMonth(0, 2024), 0);
    EXPECT_EQ(ExpiryUtils::lastDayOfMonth(13, 2024), 0);
    // 0 to 69 count from 2000 and 70 to 99 from 1900; a full year such as 2030 passes through
    // unchanged.
    EXPECT_EQ(ExpiryUtils::year(0), 2000);
    EXPECT_EQ(ExpiryUtils::year(69), 2069);
    EXPECT_EQ(ExpiryUtils::year(70), 1970);
    EXPECT_EQ(ExpiryUtils::year(99), 1999);
    EXPECT_EQ(ExpiryUtils::year(2030), 2030);
}

TEST(ExpiringCardsModel, WarnsOnceForEachSetOfExpiringCards) {
    const QString a = QStringLiteral("hash-a");
    const QString b = QStringLiteral("hash-b");
    // The second argument identifies the cards expiring now and the third the set already warned
    // about. A returned value means that a warning is due and is the hash to compare with next
    // time; an empty optional means stay silent.
    EXPECT_EQ(ExpiringCardsModel::warningHash(30, a, QString()), a);
    EXPECT_EQ(ExpiringCardsModel::warningHash(30, a, a), std::nullopt);         // asked again: already warned
    EXPECT_EQ(ExpiringCardsModel::warningHash(30, b, a), b);                    // a card was added or edited
    EXPECT_EQ(ExpiringCardsModel::warningHash(30, QString(), b), std::nullopt); // none expiring
    EXPECT_EQ(ExpiringCardsModel::warningHash(0, a, QString()), std::nullopt);  // warnings switched off
}
