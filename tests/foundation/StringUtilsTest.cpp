/*
 * Covers the text helpers: cleaning, searching, splitting, digests and number reading, along with
 * the low-level search over UTF-16 units. Most tests feed a table or a few literals to a static
 * function and compare exact results, with the weight on edges such as null input, missing matches
 * and values too large for the type. Positions and lengths count UTF-16 units, and the string
 * searches report a miss as StringUtils::notFound while the low-level search returns -1.
 */
#include "foundation/StringUtils.h"
#include "foundation/UnitSearch.h"

#include <gtest/gtest.h>
#include <limits>

TEST(StringUtils, SanitisingReplacesWhatXmlCannotCarry) {
    // Takes two UTF-16 units, a high and a low surrogate, which are legal only together and in
    // that order.
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character above U+FFFF
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a\u0001b"), QStringLiteral("a b")},
        {QStringLiteral("\t\n\r plain"), QStringLiteral("\t\n\r plain")},
        {QStringLiteral("x\uFFFEy\uFFFF"), QStringLiteral("x y ")},
        {QStringLiteral("nul\u0000!"), QStringLiteral("nul !")},
        {pair + QStringLiteral("ok"), pair + QStringLiteral("ok")},
        {QString(QChar(0xD83D)) + QStringLiteral("a"), QStringLiteral(" a")},
        {QStringLiteral("a") + QChar(0xDE00), QStringLiteral("a ")},
        {QString(QChar(0xDE00)) + QChar(0xD83D), QStringLiteral("  ")},
        {QString(), QString()},
    };
    for (const auto &[input, expected] : cases) {
        const QString result = StringUtils::sanitizedString(input);
        EXPECT_EQ(result, expected) << input.toStdString();
        // One unit becomes one space, so positions found in the cleaned text still fit the
        // original.
        EXPECT_EQ(result.size(), input.size());
    }
    const QString clean = QStringLiteral("nothing to do");
    // Equal pointers mean both strings share one buffer, as QString does until one of them is
    // changed.
    EXPECT_EQ(StringUtils::sanitizedString(clean).constData(), clean.constData()); // no copy made
}

// Probes both sides of each limit: 0xD7FF is the last unit before the surrogates, and 0xFFFD the
// last before the two excluded values. A surrogate judged alone is illegal, yet the sanitiser
// keeps a proper pair, so pairs need more than this test.
TEST(StringUtils, LegalCharacters) {
    EXPECT_TRUE(StringUtils::isLegalChar(u'\t'));
    EXPECT_FALSE(StringUtils::isLegalChar(0x1F));
    EXPECT_TRUE(StringUtils::isLegalChar(0xD7FF));
    EXPECT_FALSE(StringUtils::isLegalChar(0xD800));
    EXPECT_TRUE(StringUtils::isLegalChar(0xFFFD));
    EXPECT_FALSE(StringUtils::isLegalChar(0xFFFE));
}

TEST(StringUtils, EasySearchIgnoresCaseAndAccents) {
    const QString text = QStringLiteral("le café crème");
    EXPECT_TRUE(StringUtils::easyContainsString(text, QStringLiteral("CAFE")));
    // In "le café crème" the word starts after "le" and a space, at 3, and is 4 units long.
    EXPECT_EQ(StringUtils::easyRangeOfString(text, QStringLiteral("CAFE")), (StringUtils::Range{3, 4}));
    EXPECT_EQ(StringUtils::easyRangeOfString(text, QStringLiteral("Crème")), (StringUtils::Range{8, 5}));
    // Decomposed accents belong to the match.
    const QString decomposed = QStringLiteral("cafe\u0301!");
    // The pattern has 4 units but the match has 5, because the "e" and its combining accent are
    // separate units in this text. Callers must use the returned length, not the pattern's.
    EXPECT_EQ(StringUtils::easyRangeOfString(decomposed, QStringLiteral("café")), (StringUtils::Range{0, 5}));
    EXPECT_FALSE(StringUtils::easyContainsString(text, QStringLiteral("tea")));
    // An empty pattern counts as not found, not as a match at 0.
    EXPECT_FALSE(StringUtils::easyRangeOfString(text, QString()).isFound());
    EXPECT_EQ(StringUtils::easyRangeOfString(text, QStringLiteral("tea")).location, StringUtils::notFound);
    // The plain variant compares exactly, so case and accent both stop the match here.
    EXPECT_FALSE(StringUtils::containsString(text, QStringLiteral("CAFE")));
}

TEST(StringUtils, PlainSearches) {
    const QString text = QStringLiteral("abcabc");
    // The start position counts from the beginning of the text and so does the result: from 3, the
    // next "c" is at 5.
    EXPECT_EQ(StringUtils::indexOfString(text, QStringLiteral("c"), 3), 5);
    // A start equal to the length is accepted and finds nothing.
    EXPECT_EQ(StringUtils::indexOfString(text, QStringLiteral("a"), 6), StringUtils::notFound);
    // Differs from QString::indexOf, which finds an empty string at the start position.
    EXPECT_EQ(StringUtils::indexOfString(text, QString(), 0), StringUtils::notFound);
    EXPECT_EQ(StringUtils::indexOfString(text, QStringLiteral("x"), 0), StringUtils::notFound);
    EXPECT_EQ(StringUtils::lastIndexOf(text, QStringLiteral("bc")), 4);
    EXPECT_EQ(StringUtils::lastIndexOf(text, QStringLiteral("x")), StringUtils::notFound);
}

// The vectorised search answers what a plain search answers, at every start, near both ends of
// the text and across the eight-unit steps.
TEST(UnitSearch, AgreesWithAPlainSearch) {
    std::u16string text;
    // Makes 67 letters from "a" to "d" that nearly repeat, starting "adcbaadc"; the i / 5 term
    // shifts the pattern every five letters. Words therefore have many near matches that agree at
    // first and then differ.
    for (int i = 0; i < 67; ++i)
        text += char16_t(u'a' + (i * 7 + i / 5) % 4);
    // Brings the text to 70 units, not a multiple of eight, and puts units above ASCII at the very
    // end.
    text += u"z\u00e9\u00e9";
    const std::u16string_view view(text);
    // Lengths up to 12 cover words shorter than, equal to and longer than one eight-unit step.
    for (size_t length = 1; length <= 12; ++length) {
        for (size_t at = 0; at + length <= text.size(); ++at) {
            const std::u16string_view word = view.substr(at, length);
            // Steps of three reach every offset within an eight-unit block while keeping the three
            // nested loops short.
            for (size_t from = 0; from <= text.size(); from += 3) {
                const size_t expected = view.find(word, from);
                // The standard search reports a miss as npos, which has to be mapped to -1 before
                // comparing.
                ASSERT_EQ(UnitSearch::indexOf(view, word, qsizetype(from)),
                          expected == std::u16string_view::npos ? -1 : qsizetype(expected))
                    << "word at " << at << " length " << length << " from " << from;
            }
        }
    }
    // The text holds a single "z", so the first unit matches and the second does not.
    EXPECT_EQ(UnitSearch::indexOf(view, u"zz"), -1);
    EXPECT_EQ(UnitSearch::indexOf(view, u""), -1);
    EXPECT_EQ(UnitSearch::indexOf(u"ab", u"abc"), -1);
    // A negative start is refused even though "b" is in the text.
    EXPECT_EQ(UnitSearch::indexOf(u"ab", u"b", -1), -1);
}

TEST(StringUtils, Components) {
    const QString text = QStringLiteral(",a,,b,");
    // Five pieces lie around the four commas: empty, "a", empty, "b", empty. The flag decides
    // whether the empty ones are dropped.
    EXPECT_EQ(StringUtils::componentsSeparatedByString(text, QStringLiteral(","), true),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(StringUtils::componentsSeparatedByString(text, QStringLiteral(","), false),
              (QStringList{QStringLiteral(""), QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b"),
                           QStringLiteral("")}));
    auto space = [](QChar c) { return c.isSpace(); };
    EXPECT_EQ(StringUtils::componentsSeparatedByCharactersInSet(QStringLiteral(" x\ty  "), space, true),
              (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(StringUtils::componentsSeparatedByCharactersInSet(QStringLiteral("x y"), space, false),
              (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

// The cut falls at the first line break, so "\r\n" leaves no trailing "\r". A text that starts
// with a break has an empty first line, whereas a null string has none at all.
TEST(StringUtils, FirstLine) {
    EXPECT_EQ(StringUtils::firstLine(QStringLiteral("word\r\nrest")), QStringLiteral("word"));
    EXPECT_EQ(StringUtils::firstLine(QStringLiteral("single")), QStringLiteral("single"));
    EXPECT_EQ(StringUtils::firstLine(QStringLiteral("a\u2028b")), QStringLiteral("a"));
    EXPECT_EQ(StringUtils::firstLine(QStringLiteral("\nb")), QString());
    EXPECT_EQ(StringUtils::firstLine(QString()), std::nullopt);
}

TEST(StringUtils, DigestsStopAtTheFirstZero) {
    EXPECT_EQ(StringUtils::md5Hash(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // The literal holds seven units, but the digest covers just the three before the zero, so
    // texts that differ only after a zero share a digest.
    EXPECT_EQ(StringUtils::md5Hash(QStringLiteral("abc\u0000def")), StringUtils::md5Hash(QStringLiteral("abc")));
    EXPECT_EQ(StringUtils::md5Hash(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(StringUtils::sha1Hash(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

// Reading skips leading white space, takes one optional sign and stops at the first non-digit. No
// digits give 0, so a caller cannot tell "abc" from "0".
TEST(StringUtils, ReadsTheLeadingIntegerSaturatedToTheType) {
    struct Case {
        QString text;
        qint32 asInt;
        qint64 asInteger;
    };
    constexpr qint32 intMax = std::numeric_limits<qint32>::max();
    constexpr qint32 intMin = std::numeric_limits<qint32>::min();
    constexpr qint64 longMax = std::numeric_limits<qint64>::max();
    // Taken from numeric_limits because -9223372036854775808 cannot be written directly: the
    // digits are read first and do not fit a signed 64-bit type.
    constexpr qint64 longMin = std::numeric_limits<qint64>::min();
    // The limit rows come in pairs. 2147483648 is one too many for 32 bits and stays at the
    // maximum there, while the 64-bit reading returns it unchanged.
    const Case cases[] = {
        {QStringLiteral("42"), 42, 42},
        {QStringLiteral("12abc"), 12, 12},
        {QStringLiteral("12.9"), 12, 12},
        {QStringLiteral(" \t\n\r-7 8"), -7, -7},
        {QStringLiteral("\u00A0\u2003+5"), 5, 5}, // white space beyond ASCII
        {QStringLiteral("007"), 7, 7},
        {QStringLiteral("-0"), 0, 0},
        {QString(), 0, 0},
        {QStringLiteral("abc"), 0, 0},
        {QStringLiteral("- 5"), 0, 0},
        {QStringLiteral("+-5"), 0, 0},
        {QStringLiteral("x5"), 0, 0},
        {QStringLiteral("0x1F"), 0, 0},
        {QStringLiteral("\u0661\u0662"), 0, 0}, // only ASCII digits count
        {QStringLiteral("2147483647"), intMax, 2147483647},
        {QStringLiteral("2147483648"), intMax, 2147483648LL},
        {QStringLiteral("-2147483648"), intMin, -2147483648LL},
        {QStringLiteral("-2147483649"), intMin, -2147483649LL},
        {QStringLiteral("9223372036854775807"), intMax, longMax},
        {QStringLiteral("9223372036854775808"), intMax, longMax},
        {QStringLiteral("-9223372036854775808"), intMin, longMin},
        {QStringLiteral("-99999999999999999999999"), intMin, longMin},
        {QStringLiteral("99999999999999999999999x"), intMax, longMax},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StringUtils::intValue(c.text), c.asInt) << c.text.toStdString();
        EXPECT_EQ(StringUtils::integerValue(c.text), c.asInteger) << c.text.toStdString();
    }
}
