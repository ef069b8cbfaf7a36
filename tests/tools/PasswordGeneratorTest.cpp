/*
 * Exercises the password generator against settings kept in a temporary file, so each test starts
 * from defaults. The generator reads its alphabets and the similar-characters choice from those
 * settings, while length and type are passed per call. As results are random, properties such as
 * exact length, permitted characters and the presence of each alphabet are checked over many
 * repetitions. The last test measures the random source itself by counting how often values fall
 * in a given range.
 */
#include "tools/PasswordGenerator.h"
#include "platform/UserDefaults.h"
#include "tools/PasswordSettings.h"
#include "tools/ToolsConstants.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ToolsConstants;

namespace {
const QString lower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString digits = QStringLiteral("1234567890");

// True for empty text, whereas anyIn is false for it, so an empty password passes this check
// unnoticed.
bool allIn(const QString &text, const QString &alphabet) {
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return alphabet.contains(c); });
}
bool anyIn(const QString &text, const QString &alphabet) {
    return std::any_of(text.begin(), text.end(), [&](QChar c) { return alphabet.contains(c); });
}
} // namespace

class PasswordGeneratorTest : public testing::Test {
protected:
    QTemporaryDir m_dir;
    // The order of these members matters: each is built from the one before, and destruction in
    // reverse removes the directory last.
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.conf"))};
    PasswordSettings m_settings{m_defaults};
    PasswordGenerator m_generator{m_settings};
};

TEST_F(PasswordGeneratorTest, LengthZeroIsEmptyAndOtherLengthsAreExact) {
    // Includes 7 and -1, which the settings would not return as a type: the generator still has to
    // deliver the exact length for them.
    for (qint64 type : {0, 1, 2, 3, 7, -1}) {
        EXPECT_TRUE(m_generator.passwordWithLength(0, type).isEmpty()) << type;
        for (qint64 length : {1, 2, 5, 8, 9, 12, 16, 33, 64})
            EXPECT_EQ(m_generator.passwordWithLength(length, type).size(), length) << type << " " << length;
    }
}

TEST_F(PasswordGeneratorTest, ShortPasswordsTakeOneCharacterFromEachAlphabetInOrder) {
    for (int i = 0; i < 200; ++i) {
        // With no more places than alphabets, the characters keep the alphabet order, so position
        // 0 is lower case and position 1 upper case. Repeating makes a shuffled result almost
        // certain to be caught.
        const QString two = m_generator.passwordWithLength(2, 1);
        EXPECT_TRUE(lower.contains(two[0]) && upper.contains(two[1])) << two.toStdString();
        const QString three = m_generator.passwordWithLength(3, 2);
        EXPECT_TRUE(lower.contains(three[0]) && upper.contains(three[1]) && digits.contains(three[2]))
            << three.toStdString();
    }
}

TEST_F(PasswordGeneratorTest, EveryAlphabetOccursAndSimilarCharactersCanBeLeftOut) {
    const QString symbols = PasswordSettings::defaultSymbolsAlphabet;
    m_settings.setExcludeSimilarCharacters(true);
    for (int i = 0; i < 500; ++i) {
        // Eight places for four alphabets: each one has to appear every time, not just on average.
        const QString password = m_generator.passwordWithLength(8, 2);
        EXPECT_TRUE(anyIn(password, lower) && anyIn(password, upper) && anyIn(password, digits) &&
                    anyIn(password, symbols))
            << password.toStdString();
        EXPECT_FALSE(anyIn(password, QStringLiteral("lIO01"))) << password.toStdString();
        const QString letters = m_generator.passwordWithLength(20, 1);
        EXPECT_TRUE(allIn(letters, lower + upper + digits)) << letters.toStdString();
    }
    // Numbers-only ignores the similar-characters choice.
    QString numbers;
    // Collects 3200 digits, so the chance that 0 or 1 is missing by accident is negligible.
    for (int i = 0; i < 200; ++i)
        numbers += m_generator.passwordWithLength(16, 3);
    EXPECT_TRUE(allIn(numbers, digits));
    EXPECT_TRUE(numbers.contains(QLatin1Char('0')) && numbers.contains(QLatin1Char('1')));
}

TEST_F(PasswordGeneratorTest, EditedAndEmptySymbolAlphabets) {
    // Three characters but four UTF-16 code units, as the emoji is a surrogate pair. Drawing by
    // code unit would split it.
    m_settings.setSymbolsAlphabet(QStringLiteral("€§😀"));
    QString all;
    // A password of length 4 has one lower-case letter, one upper-case letter and one digit first,
    // so mid(3) leaves the symbol, whether it takes one code unit or two.
    for (int i = 0; i < 300; ++i)
        all += m_generator.passwordWithLength(4, 2).mid(3);
    EXPECT_TRUE(all.contains(QStringLiteral("€")) && all.contains(QStringLiteral("§")) &&
                all.contains(QStringLiteral("😀")));
    // A character of two code units is drawn whole: no lone surrogate is left once the pairs go.
    all.remove(QStringLiteral("😀"));
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](QChar c) { return c.isSurrogate(); }));

    m_settings.setSymbolsAlphabet(QString());
    m_settings.setSeparatorAlphabet(QString());
    // The settings return the empty text as stored; falling back to the default is done by the
    // generator, so code that needs a usable alphabet must ask the generator.
    EXPECT_EQ(m_settings.symbolsAlphabet(), QString());
    EXPECT_EQ(m_generator.symbolsAlphabet(), PasswordSettings::defaultSymbolsAlphabet);
    EXPECT_EQ(m_generator.separatorAlphabet(), PasswordSettings::defaultSeparatorAlphabet);
}

TEST_F(PasswordGeneratorTest, SettingsReadRulesAndDefaults) {
    EXPECT_EQ(m_settings.passwordLength(), 12);
    EXPECT_EQ(m_settings.passwordType(), 2);
    EXPECT_FALSE(m_settings.excludeSimilarCharacters());
    EXPECT_EQ(PasswordSettings::defaultSymbolsAlphabet.size(), 26);
    EXPECT_EQ(PasswordSettings::defaultSeparatorAlphabet.size(), 24);
    // Lengths out of range read back as the default 12 and are not clamped to the nearest limit:
    // 65 gives 12, while 64 is kept.
    for (qint64 length : {7, 65, -3}) {
        m_settings.setPasswordLength(length);
        EXPECT_EQ(m_settings.passwordLength(), 12) << length;
    }
    m_settings.setPasswordLength(64);
    EXPECT_EQ(m_settings.passwordLength(), 64);
    for (qint64 type : {4, -1}) {
        m_settings.setPasswordType(type);
        EXPECT_EQ(m_settings.passwordType(), 2) << type;
    }
    m_settings.setPasswordType(0);
    EXPECT_EQ(m_settings.passwordType(), 0);
    // Persisted to disk at once.
    UserDefaults reread(m_defaults.fileName());
    EXPECT_EQ(reread.integerForKey(passwordTypeKey), 0);
}

TEST_F(PasswordGeneratorTest, MemorablePasswordIsWordNumberAndOneSeparator) {
    const QString separators = PasswordSettings::defaultSeparatorAlphabet;
    // Splits the password into up to four letters, one digit from 1 to 9 and the rest. In abcd7-ef
    // the rest is -ef: its first character is the separator, and after it only letters or that
    // same separator may follow.
    const QRegularExpression shape(QStringLiteral("^([A-Za-z]{0,4})([1-9])(.*)$"));
    for (int i = 0; i < 300; ++i) {
        const QString password = m_generator.passwordWithLength(8, 0);
        ASSERT_EQ(password.size(), 8);
        const auto match = shape.match(password);
        ASSERT_TRUE(match.hasMatch()) << password.toStdString();
        const QString rest = match.captured(3);
        ASSERT_FALSE(rest.isEmpty());
        const QChar separator = rest[0];
        EXPECT_TRUE(separators.contains(separator)) << password.toStdString();
        for (QChar c : rest)
            EXPECT_TRUE(c == separator || c.isLetter()) << password.toStdString();
    }
    for (qint64 length : {10, 12, 16, 30, 64})
        EXPECT_EQ(m_generator.passwordWithLength(length, 0).size(), length);
    EXPECT_GT(m_generator.dictionary().size(), 100);
}

TEST_F(PasswordGeneratorTest, HistoryKeepsDuplicatesInOrderUntilErased) {
    m_generator.addPasswordToHistory(QStringLiteral("a"));
    m_generator.addPasswordToHistory(QStringLiteral("b"));
    m_generator.addPasswordToHistory(QStringLiteral("a"));
    // The entry added twice stays twice, at its own positions; the history is a log and not a set.
    EXPECT_EQ(m_generator.history(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
    m_generator.eraseData();
    EXPECT_TRUE(m_generator.history().isEmpty());
}

// A bound just above 2^31 is where a plain remainder would double the odds of the low half;
// a bound of three is the smallest alphabet the generator meets in practice.
TEST(RandomUniformTest, DrawsWithoutModuloBias) {
    constexpr int samples = 60000;
    const quint32 wide = 0xC0000000u; // plain remainder: values below 2^30 would come half the time
    int low = 0;
    for (int i = 0; i < samples; ++i) {
        const quint32 value = PasswordGenerator::randomUniform(wide);
        ASSERT_LT(value, wide);
        // The bound is 3 × 2^30, so an even draw falls below 2^30 in a third of cases. With a
        // plain remainder the top quarter of the 32-bit range would wrap onto these values and
        // make it a half.
        low += value < 0x40000000u;
    }
    // With 60000 samples the standard deviation is about 0.002, so a margin of 0.02 hardly ever
    // fails by chance yet is far from the biased 0.5.
    EXPECT_NEAR(double(low) / samples, 1.0 / 3, 0.02);

    int counts[3] = {};
    for (int i = 0; i < samples; ++i)
        ++counts[PasswordGenerator::randomUniform(3)];
    for (int count : counts)
        EXPECT_NEAR(double(count) / samples, 1.0 / 3, 0.02);
    EXPECT_EQ(PasswordGenerator::randomUniform(1), 0u);
    // A bound of 0 has no valid result below it; it must return 0 without dividing by zero or
    // looping forever.
    EXPECT_EQ(PasswordGenerator::randomUniform(0), 0u);
}
