/*
 * Checks the patterns that judge the shape of a value, and the table of field types with their
 * localised names. The shape tests first make sure that the patterns compile, then run literal
 * texts through the matching functions, with accepted and refused texts close to each limit. The
 * field type tests fix the order of the table and the lookups between stored value and shown name,
 * including what an unknown entry gives.
 */
#include "foundation/RegexUtils.h"
#include "foundation/FieldTypeSet.h"
#include "platform/Strings.h"

#include <gtest/gtest.h>

namespace {

TEST(RegexUtilsTest, EveryPatternCompiles) {
    // A new pattern has to be added to this list by hand to be checked.
    for (const QString &pattern : {RegexUtils::urlPattern, RegexUtils::emailPattern, RegexUtils::phonePattern,
                                   RegexUtils::numberPattern, RegexUtils::ccNumberPattern, RegexUtils::ccExpPattern,
                                   RegexUtils::ccCscPattern, RegexUtils::protocolPattern}) {
        QRegularExpression regex(pattern);
        // An invalid QRegularExpression simply fails to match, so a broken pattern would otherwise
        // look like a plain "no"; the message names the pattern and the error.
        EXPECT_TRUE(regex.isValid()) << pattern.toStdString() << ": " << regex.errorString().toStdString();
    }
}

// One row of the table: the function to ask, its name for the failure message, the text in UTF-8
// and the answer wanted.
struct ValueCase {
    bool (*test)(const QString &);
    const char *name;
    const char *text;
    bool expected;
};

TEST(RegexUtilsTest, ValueShapes) {
    // The whole text must fit, not just a part. A card number has 12 to 19 digits without blanks,
    // so 11 and 20 are refused; a security code has three or four. An expiry needs a month up to
    // 12, a slash, backslash or hyphen, and no year like 1925. Digits with blanks are a number,
    // not a phone number. A protocol is lower-case letters before a colon: the nine of localhost
    // pass, while eleven letters, capitals or a dot do not.
    const ValueCase cases[] = {
        {RegexUtils::isUrl, "isUrl", "https://a", true},
        {RegexUtils::isUrl, "isUrl", "http://example.com/path?q=1", true},
        {RegexUtils::isUrl, "isUrl", "www.a", true},
        {RegexUtils::isUrl, "isUrl", "https://", false},
        {RegexUtils::isUrl, "isUrl", "ftp://example.com", false},
        {RegexUtils::isUrl, "isUrl", "example.com", false},
        {RegexUtils::isUrl, "isUrl", "https://example.com/a b", false},
        {RegexUtils::isUrl, "isUrl", "HTTPS://example.com", false},
        {RegexUtils::isUrl, "isUrl", "", false},
        {RegexUtils::isEmail, "isEmail", "john.doe+tag@mail.example.com", true},
        {RegexUtils::isEmail, "isEmail", "a@b.c", false},
        {RegexUtils::isEmail, "isEmail", "john@example", false},
        {RegexUtils::isEmail, "isEmail", "john doe@example.com", false},
        {RegexUtils::isPhoneNumber, "isPhoneNumber", "+1 (555) 123-4567", true},
        {RegexUtils::isPhoneNumber, "isPhoneNumber", "+1(555)123-4567", true},
        {RegexUtils::isPhoneNumber, "isPhoneNumber", "555-1234", true},
        {RegexUtils::isPhoneNumber, "isPhoneNumber", "555 1234", false}, // digits and spaces: a number
        {RegexUtils::isPhoneNumber, "isPhoneNumber", "5551234", false},
        {RegexUtils::isPhoneNumber, "isPhoneNumber", "call me", false},
        {RegexUtils::isNumber, "isNumber", "555 1234", true},
        {RegexUtils::isNumber, "isNumber", "12a", false},
        {RegexUtils::isNumber, "isNumber", "", false},
        {RegexUtils::isCcNumber, "isCcNumber", "123456789012", true},
        {RegexUtils::isCcNumber, "isCcNumber", "4111111111111111", true},
        {RegexUtils::isCcNumber, "isCcNumber", "1234567890123456789", true},
        {RegexUtils::isCcNumber, "isCcNumber", "12345678901", false},
        {RegexUtils::isCcNumber, "isCcNumber", "12345678901234567890", false},
        {RegexUtils::isCcNumber, "isCcNumber", "4111 1111 1111 1111", false},
        {RegexUtils::isCcExp, "isCcExp", "12/25", true},
        {RegexUtils::isCcExp, "isCcExp", "1/2025", true},
        {RegexUtils::isCcExp, "isCcExp", "12-25", true},
        {RegexUtils::isCcExp, "isCcExp", "03\\27", true},
        {RegexUtils::isCcExp, "isCcExp", "13/25", false},
        {RegexUtils::isCcExp, "isCcExp", "12.25", false},
        {RegexUtils::isCcExp, "isCcExp", "12/1925", false},
        {RegexUtils::isCcCsc, "isCcCsc", "123", true},
        {RegexUtils::isCcCsc, "isCcCsc", "1234", true},
        {RegexUtils::isCcCsc, "isCcCsc", "12", false},
        {RegexUtils::isCcCsc, "isCcCsc", "12345", false},
        {RegexUtils::isCcCsc, "isCcCsc", "12a", false},
        {RegexUtils::hasProtocol, "hasProtocol", "mailto:john@example.com", true},
        {RegexUtils::hasProtocol, "hasProtocol", "localhost:8080", true},
        {RegexUtils::hasProtocol, "hasProtocol", "HTTP://example.com", false},
        {RegexUtils::hasProtocol, "hasProtocol", "example.com:8080", false},
        {RegexUtils::hasProtocol, "hasProtocol", "abcdefghijk:x", false},
    };
    for (const ValueCase &c : cases)
        EXPECT_EQ(c.test(QString::fromUtf8(c.text)), c.expected) << c.name << "(\"" << c.text << "\")";
}

TEST(RegexUtilsTest, DotNeverMatchesALineBreak) {
    // The part after the colon must fit as well, so a line break there makes the whole text fail.
    EXPECT_FALSE(RegexUtils::hasProtocol(QStringLiteral("mailto:a\nb")));
    EXPECT_FALSE(RegexUtils::isUrl(QStringLiteral("https://a\nb")));
}

TEST(FieldTypeSetTest, ValuesAndNamesRunInTableOrder) {
    // Order matters: values and names are two lists joined only by their index, so a type moved in
    // one must move in the other.
    const QStringList values{QStringLiteral("text"),
                             QStringLiteral("number"),
                             QStringLiteral("login"),
                             QStringLiteral("password"),
                             QStringLiteral("one_time_password"),
                             QStringLiteral("expiry"),
                             QStringLiteral("website"),
                             QStringLiteral("email"),
                             QStringLiteral("phone"),
                             QStringLiteral("date"),
                             QStringLiteral("pin"),
                             QStringLiteral("secret")};
    EXPECT_EQ(FieldTypeSet::values(), values);
    // Must hold before the loop, as at() needs a valid index.
    ASSERT_EQ(FieldTypeSet::names().size(), values.size());
    // A name is looked up under the value plus "_type", for example "pin_type" for "pin", in the
    // database string table.
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(FieldTypeSet::names().at(i),
                  Strings::localized(values.at(i) + QStringLiteral("_type"), Strings::databaseTable));
}

TEST(FieldTypeSetTest, LookupsBothWays) {
    // Names depend on the language, so the expected ones are looked up rather than written out.
    const QString passwordName = Strings::localized(QStringLiteral("password_type"), Strings::databaseTable);
    const QString textName = Strings::localized(QStringLiteral("text_type"), Strings::databaseTable);
    EXPECT_EQ(FieldTypeSet::valueByName(passwordName), QStringLiteral("password"));
    // An unknown name gives null and not a default type, so a caller can tell that nothing was
    // found.
    EXPECT_TRUE(FieldTypeSet::valueByName(QStringLiteral("no such type name")).isNull());
    EXPECT_EQ(FieldTypeSet::nameOfValue(QStringLiteral("pin")),
              Strings::localized(QStringLiteral("pin_type"), Strings::databaseTable));
    // The other direction does have a default: a value outside the table, or a null one, is shown
    // under the name of "text". Turning that name back into a value therefore gives "text", not
    // the value started with.
    EXPECT_EQ(FieldTypeSet::nameOfValue(QStringLiteral("application")), textName);
    EXPECT_EQ(FieldTypeSet::nameOfValue(QString()), textName);
}

} // namespace
