/*
 * Checks the text a LogModel builds up: a two-line header, then one time-stamped line ending in CR
 * LF for each message, argument or error of a chain. Where whole lines are compared, the clock is
 * pinned first, so the expected text can be spelled out to the second. A log starts with the
 * header, clear() can leave it wholly empty, and eraseData() brings the header back.
 */
#include "foundation/LogModel.h"
#include "platform/Clock.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// 2024-05-01 12:34:56.789 UTC; tests run with TZ=UTC and the C locale.
constexpr qint64 fixedNow = 1714566896789;
const QString fixedTime = QStringLiteral("2024-05-01, 12:34:56");

TEST(LogModelTest, NewLogHoldsExactlyTheTwoLineHeader) {
    LogModel log;
    const QString text = log.text();
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Kestrova Version " KESTROVA_VERSION "\r\n") + QSysInfo::prettyProductName()));
    EXPECT_FALSE(text.contains(QStringLiteral("macOS")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // Together with the CR LF at the end, a count of two means exactly two lines, with nothing
    // after the second.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 2);
    EXPECT_EQ(text, LogModel::header());
}

TEST(LogModelTest, LinesAreAppendedInOrderWithTimeAndCrLf) {
    Clock::setManual(fixedNow);
    LogModel log;
    log.logMessage(QStringLiteral("first"));
    // The %1 in the argument must come out as it went in, so the argument may not be used as a
    // format string.
    log.logArgument(QStringLiteral("Merging databases: "), QStringLiteral("Work %1"));
    log.logMessage(QStringLiteral("second"));
    EXPECT_EQ(log.text(), LogModel::header() + fixedTime + QStringLiteral(" first\r\n") + fixedTime +
                              QStringLiteral(" Merging databases: Work %1\r\n") + fixedTime +
                              QStringLiteral(" second\r\n"));
}

TEST(LogModelTest, ErrorChainIsLoggedOutermostFirst) {
    Clock::setManual(fixedNow);
    LogModel log;
    // Built from the inside out, because an Error takes its cause as a shared pointer to one that
    // already exists.
    auto root = std::make_shared<const Error>(QStringLiteral("posix"), 13, QStringLiteral("Permission denied"));
    auto middle =
        std::make_shared<const Error>(QStringLiteral("database_error"), 2, QStringLiteral("Cannot write"), root);
    log.logError(Error(QStringLiteral("sync_error"), 1, QStringLiteral("Sync failed"), middle));
    // A default Error adds no line: the expected text ends after the three lines of the chain.
    log.logError(Error());
    EXPECT_EQ(log.text(), LogModel::header() + fixedTime + QStringLiteral(" Sync failed\r\n") + fixedTime +
                              QStringLiteral(" Cannot write\r\n") + fixedTime +
                              QStringLiteral(" Permission denied\r\n"));
}

TEST(LogModelTest, ClearEmptiesEverythingOnlyPastTheLimit) {
    Clock::setManual(fixedNow);
    LogModel log;
    // A message line is the time, a blank, the message and CR LF; fill to exactly the limit.
    const qsizetype overhead = fixedTime.size() + 3;
    // The time has 20 characters, so the overhead is 23 and the run of x fills what the header and
    // those 23 leave.
    log.logMessage(QString(LogModel::maxLength - log.text().size() - overhead, u'x'));
    ASSERT_EQ(log.text().size(), LogModel::maxLength);
    log.clear();
    EXPECT_EQ(log.text().size(), LogModel::maxLength);

    log.logMessage(QString()); // one more line takes it past
    ASSERT_GT(log.text().size(), LogModel::maxLength);
    log.clear();
    EXPECT_TRUE(log.text().isEmpty());

    log.logMessage(QStringLiteral("Kestrova unlocked"));
    EXPECT_EQ(log.text(), fixedTime + QStringLiteral(" Kestrova unlocked\r\n")); // no header

    log.eraseData();
    EXPECT_EQ(log.text(), LogModel::header());
}

TEST(LogModelTest, ClearCountsUtf16Units) {
    LogModel log;
    // Characters above U+FFFF take two units each.
    const QString emoji = QString::fromUcs4(U"\U0001F511");
    QString message;
    // The loop ends 39 or 40 units short of the limit. The line's 23 extra units leave the log 16
    // or 17 short, and one "x" line of 24 units then passes it. Counted in characters, the text
    // would be about half as long and clear() would keep it.
    while (log.text().size() + message.size() + 40 < LogModel::maxLength)
        message += emoji;
    log.logMessage(message);
    while (log.text().size() <= LogModel::maxLength)
        log.logMessage(QStringLiteral("x"));
    log.clear();
    EXPECT_TRUE(log.text().isEmpty());
}

TEST(LogModelTest, ConcurrentLoggingLosesNoLine) {
    LogModel log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value, since the loop changes it while the thread may
        // still be reading it.
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.logMessage(QStringLiteral("t%1-%2").arg(t).arg(i));
        });
    }
    for (auto &thread : threads)
        thread.join();
    const QString text = log.text();
    // Two header lines and 1600 messages give 1602; a lost line lowers the count.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 2 + 8 * 200);
    for (int t = 0; t < 8; ++t)
        EXPECT_TRUE(text.contains(QStringLiteral(" t%1-199\r\n").arg(t)));
}

TEST(LogModelTest, SharedInstanceIsOne) {
    EXPECT_EQ(&LogModel::instance(), &LogModel::instance());
}

} // namespace
