/*
 * Checks how a password gets its rating and how that rating reaches the user. The first tests ask
 * the shared model directly, and one of them repeats two ratings through the command-line tool.
 * The later tests take the indicator, first through its static functions for text and colour,
 * which need no instance, then as a live object that rates in the background and reports through a
 * signal. That last test needs a running event loop, because the rating arrives after setPassword
 * has returned.
 */
#include "foundation/PasswordStrengthModel.h"
#include "platform/Strings.h"
#include "support/TestEnvironment.h"
#include "tools/StrengthIndicatorModel.h"

#include <gtest/gtest.h>
#include <thread>

namespace {
// Goes through the one shared instance, so the concurrent test below has its threads meet in the
// same object.
std::optional<PasswordStrength> rate(const QString &password) {
    return PasswordStrengthModel::instance().strengthOfPassword(password);
}

// Builds the expected text from the same string table as the indicator, so the cases hold in
// whichever language is loaded. The unit text is the same for one and for many.
QString counted(int n, const char *unitKey) {
    return QStringLiteral("%1 %2").arg(n).arg(Strings::localized(QLatin1String(unitKey)));
}
} // namespace

TEST(PasswordStrengthModel, RatesWellKnownPasswords) {
    // A null password has no rating at all, which differs from a score of 0.
    EXPECT_FALSE(rate(QString()));
    struct Case {
        const char *password;
        qint64 minScore;
        qint64 maxScore;
    };
    // Both bounds are inclusive. Equal bounds pin the score, while a range such as 3 to 4 leaves
    // the estimator some room.
    const Case cases[] = {
        {"password", 0, 0},
        {"123456", 0, 0},
        {"qwerty", 0, 0},
        {"iloveyou", 0, 1},
        {"Xk9#mQ2$vL7!pR4@wZ8&", 4, 4},
        {"correct horse battery staple", 3, 4},
    };
    for (const Case &c : cases) {
        const auto strength = rate(QString::fromUtf8(c.password));
        // An assertion rather than an expectation, because the lines below dereference the
        // optional.
        ASSERT_TRUE(strength) << c.password;
        EXPECT_GE(strength->score, c.minScore) << c.password;
        EXPECT_LE(strength->score, c.maxScore) << c.password;
    }
    // The line break ends the password and is not rated with it: the tool must give the same 0 and
    // 4 as the direct calls above.
    const ProcessResult weak = runKstool({QStringLiteral("strength")}, "password\n");
    EXPECT_TRUE(weak.out.startsWith("score=0\n")) << weak.out.constData();
    const ProcessResult strong = runKstool({QStringLiteral("strength")}, "Xk9#mQ2$vL7!pR4@wZ8&\n");
    EXPECT_TRUE(strong.out.startsWith("score=4\n")) << strong.out.constData();
}

TEST(PasswordStrengthModel, ScoreAndCrackTimeGrowTogether) {
    // Longer prefixes of a random text are never rated weaker, by score or by crack time.
    const QString random = QStringLiteral("u7$Kq2!zR9@mW4#pL8^xT3&vN6*bY1%");
    // Empty on the first pass, since a prefix of one character has nothing shorter to be compared
    // with.
    std::optional<PasswordStrength> previous;
    for (qsizetype length = 1; length <= random.size(); ++length) {
        const auto strength = rate(random.left(length));
        ASSERT_TRUE(strength);
        EXPECT_GE(strength->score, 0);
        EXPECT_LE(strength->score, 4);
        if (previous) {
            EXPECT_GE(strength->score, previous->score) << length;
            EXPECT_GE(strength->seconds, previous->seconds) << length;
        }
        previous = strength;
    }
    EXPECT_EQ(previous->score, 4);
    // The score thresholds of zxcvbn on guesses.
    const std::pair<double, qint64> thresholds[] = {{999, 0}, {1e3, 1}, {1e6, 2}, {1e8, 3}, {1e10, 4}, {1e300, 4}};
    for (const auto &[guesses, score] : thresholds)
        EXPECT_EQ(PasswordStrengthEstimator::scoreForGuesses(guesses), score) << guesses;
}

TEST(PasswordStrengthModel, AnswersConcurrentCallersAlike) {
    const QString password = QStringLiteral("Tr0ub4dor&3");
    const auto expected = rate(password);
    ASSERT_TRUE(expected);
    // The threads only count differences; the one check of the total comes after they have ended.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const auto strength = rate(password);
                // Score and seconds are compared exactly, without a tolerance, as the same
                // password must give the same numbers.
                if (!strength || strength->score != expected->score || strength->seconds != expected->seconds)
                    ++mismatches;
            }
        });
    }
    // The threads use this function's locals by reference, so they must end before it returns.
    // Destroying a thread that was not joined would also terminate the program.
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(StrengthIndicatorModel, WritesCrackTimesInRoundedUpUnits) {
    // Each unit starts exactly at its limit, and a begun unit counts as whole: 61 seconds are 2
    // minutes, 3599 are 60 minutes, 3600 are 1 hour. A month is 31 days (2678400 seconds) and a
    // year 12 such months (32140800), so centuries begin at 100 of those years.
    const std::pair<double, QString> cases[] = {
        {0, Strings::localized(QStringLiteral("instant_text"))},
        {59.9, Strings::localized(QStringLiteral("instant_text"))},
        {60, counted(1, "minutes_text")},
        {61, counted(2, "minutes_text")},
        {3599, counted(60, "minutes_text")},
        {3600, counted(1, "hours_text")},
        {86400, counted(1, "days_text")},
        {2678399, counted(31, "days_text")},
        {2678400, counted(1, "months_text")},
        {32140800, counted(1, "years_text")},
        {3214079999, counted(100, "years_text")},
        {3214080000, Strings::localized(QStringLiteral("centuries_text"))},
        {1e30, Strings::localized(QStringLiteral("centuries_text"))},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(StrengthIndicatorModel::crackTimeWithSeconds(seconds), text) << seconds;
}

TEST(StrengthIndicatorModel, LightsCellsByScore) {
    const QColor red(0xE63B2E), amber(0xF9A825), green(0x4CAF50), grey(0x9E9E9E);
    struct Case {
        std::optional<qint64> score;
        QColor cells[4];
    };
    // Scores 0 and 1 both light one red cell. A missing score and one beyond 4 leave the whole row
    // grey.
    const Case cases[] = {
        {std::nullopt, {grey, grey, grey, grey}},
        {0, {red, grey, grey, grey}},
        {1, {red, grey, grey, grey}},
        {2, {amber, amber, grey, grey}},
        {3, {green, green, green, grey}},
        {4, {green, green, green, green}},
        {5, {grey, grey, grey, grey}},
    };
    for (const Case &c : cases) {
        std::optional<PasswordStrength> strength;
        if (c.score)
            strength = PasswordStrength{*c.score, 0};
        for (int cell = 0; cell < 4; ++cell)
            EXPECT_EQ(StrengthIndicatorModel::colorForCell(cell, strength), c.cells[cell])
                << (c.score ? *c.score : -1) << " cell " << cell;
    }
}

TEST(StrengthIndicatorModel, ShowsOnlyTheRatingOfTheLatestPassword) {
    StrengthIndicatorModel indicator;
    int shown = 0;
    QObject::connect(&indicator, &StrengthIndicatorModel::strengthChanged, [&shown] { ++shown; });
    // A long weak password first, so its rating tends to arrive late.
    indicator.setPassword(QString(60, QLatin1Char('a')));
    indicator.setPassword(QStringLiteral("Xk9#mQ2$vL7!pR4@wZ8&"));
    ASSERT_TRUE(waitUntil([&] { return indicator.strength().has_value(); }));
    // Leaves time for an outdated rating to arrive. Without this wait, the count below could be
    // checked before a wrong second signal came.
    spinEventLoop(200);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(indicator.strength()->score, 4);
    EXPECT_TRUE(
        indicator.crackTime().startsWith(Strings::localized(QStringLiteral("crack_time_prompt")) + QLatin1Char(' ')));

    // Clearing takes effect within the call, so nothing is waited for here.
    indicator.setPassword(QString());
    EXPECT_FALSE(indicator.strength());
    EXPECT_TRUE(indicator.crackTime().isEmpty());
    EXPECT_EQ(indicator.colorForCell(0), QColor(0x9E9E9E));
}
