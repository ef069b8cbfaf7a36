/*
 * Checks text helpers with literal input and expected values: reading a leading integer, decoding
 * file bytes, parsing ISO date-times and turning keys into names. No fixture is needed, and the
 * tables print the failing input.
 */
#include "exchange/ImportText.h"
#include "exchange/KeyNames.h"
#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

TEST(ImportText, LeadingIntegerReadsLikeThePlatform) {
    // White space and one sign may come first; reading stops at the first character that is no
    // digit, so "03/2027" gives 3. With no digit right after the sign, as in "- 5", the result is
    // 0. Twenty nines exceed the 19 digits of a qint64 and are clamped to its limit, not wrapped.
    const std::vector<std::pair<QString, qint64>> cases{
        {u"42"_qs, 42},     {u"  -7abc"_qs, -7},
        {u"+3"_qs, 3},      {u"03/2027"_qs, 3},
        {u"abc"_qs, 0},     {QString(), 0},
        {u"- 5"_qs, 0},     {u"99999999999999999999"_qs, std::numeric_limits<qint64>::max()},
        {u"\t\n12"_qs, 12}, {u"-99999999999999999999"_qs, std::numeric_limits<qint64>::min()},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(StringUtils::integerValue(text), value) << text.toStdString();
}

TEST(ImportText, DecodingFollowsTheByteOrderMarkThenTheEncodingThenMacRoman) {
    const QString cafe = QString::fromUtf8("Caf\xc3\xa9");
    EXPECT_EQ(ImportText::decode("Caf\xc3\xa9", QStringConverter::Utf8), cafe);
    // The literal is split because C, a and f are hex digits and would otherwise extend the escape
    // \xBF. The mark itself does not appear in the result.
    EXPECT_EQ(ImportText::decode("\xEF\xBB\xBF"
                                 "Caf\xc3\xa9",
                                 QStringConverter::Utf8),
              cafe);
    // Invalid UTF-8 is read as Mac OS Roman; Latin-1 takes every byte as it stands.
    EXPECT_EQ(ImportText::decode("Caf\x8e", QStringConverter::Utf8), cafe);
    EXPECT_EQ(ImportText::decode("Caf\xe9", QStringConverter::Latin1), cafe);
    // A UTF-16 file given to a UTF-8 format is read by its mark, not as mojibake.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + ImportText::encode(cafe, QStringConverter::Utf16LE);
    // The mark FF FE wins over the UTF-8 argument.
    EXPECT_EQ(ImportText::decode(utf16, QStringConverter::Utf8), cafe);
    // Without a mark in front, the encoding argument decides.
    EXPECT_EQ(ImportText::decode(ImportText::encode(cafe, QStringConverter::Utf16LE), QStringConverter::Utf16LE), cafe);
    // An odd number of UTF-16 bytes is no UTF-16 text.
    EXPECT_EQ(ImportText::decode("ab\x8e", QStringConverter::Utf16LE), QString::fromUtf8("ab\xc3\xa9"));
}

TEST(ImportText, IsoDateTimesNeedSecondsAndAZone) {
    // 05:06:07 at one hour ahead of UTC is 04:06:07 UTC.
    EXPECT_EQ(ImportText::dateTimeFromIsoText(u"2027-03-04T05:06:07+01:00"_qs).toUTC(),
              QDateTime(QDate(2027, 3, 4), QTime(4, 6, 7), Qt::UTC));
    EXPECT_EQ(ImportText::dateTimeFromIsoText(u"2027-03-04T05:06:07Z"_qs).toUTC(),
              QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7), Qt::UTC));
    // A missing time, a missing zone, plain words and a null string all give an invalid date-time,
    // not a guess.
    for (const QString &text : {u"2027-03-04"_qs, u"2027-03-04T05:06:07"_qs, u"next week"_qs, QString()})
        EXPECT_FALSE(ImportText::dateTimeFromIsoText(text).isValid()) << text.toStdString();
}

TEST(KeyNames, EachStyleTurnsKeysIntoNames) {
    const KeyNames::Style camel{true, KeyNames::Underscores::Keep, QString()};
    // The last member is a prefix cut from the finished name: "idIssuanceDate" becomes "Id
    // Issuance Date", then "Issuance Date". Its trailing space protects "identity", whose name
    // "Identity" does not start with "Id ".
    const KeyNames::Style camelWithoutId{true, KeyNames::Underscores::Keep, u"Id "_qs};
    const KeyNames::Style snake{false, KeyNames::Underscores::All, QString()};
    // Spares an underscore in first place: "_private" stays as it is, whereas the style above
    // turns it into " private".
    const KeyNames::Style snakeAfterFirst{false, KeyNames::Underscores::AfterFirst, QString()};
    struct Case {
        KeyNames::Style style;
        QString key;
        QString name;
    };
    // When splitting is on, a space goes before a capital that follows a character other than a
    // capital: "accountURLName" is split before U but not before N. The first letter of
    // "über_Name" is left in lower case.
    const std::vector<Case> cases{
        {camel, u"expirationDate"_qs, u"Expiration Date"_qs},
        {camel, u"URL"_qs, u"URL"_qs},
        {camel, u"accountURLName"_qs, u"Account URLName"_qs},
        {camel, u"über_Name"_qs, u"über_ Name"_qs},
        {camel, QString(), QString()},
        {camelWithoutId, u"idIssuanceDate"_qs, u"Issuance Date"_qs},
        {camelWithoutId, u"cardNumber"_qs, u"Card Number"_qs},
        {camelWithoutId, u"identity"_qs, u"Identity"_qs},
        {snake, u"expiration_date"_qs, u"Expiration date"_qs},
        {snake, u"_private"_qs, u" private"_qs},
        {snake, u"cardNumber"_qs, u"CardNumber"_qs},
        {snakeAfterFirst, u"phone_number"_qs, u"Phone number"_qs},
        {snakeAfterFirst, u"_private"_qs, u"_private"_qs},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyNames::nameFromKey(c.key, c.style), c.name) << c.key.toStdString();
}
