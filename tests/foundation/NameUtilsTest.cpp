/*
 * Checks how a field's name is sorted into kinds such as URL, password or card number by searching
 * it for patterns. A kind's list joins fixed patterns with ones from the localised strings;
 * regexForMatch compiles a pattern and matchName tries a list of them on a name. The kinds are
 * asked separately through one function each, and a table of names in several languages shows what
 * they accept and refuse.
 */
#include "foundation/NameUtils.h"

#include <gtest/gtest.h>

namespace {

using Kind = NameUtils::Kind;

// One row of the table: the function to ask, a label for the failure message, the name in UTF-8
// and the answer wanted.
struct NameCase {
    bool (*test)(const QString &);
    const char *kind;
    const char *name;
    bool expected;
};

TEST(NameUtilsTest, EveryPatternCompilesAndIsCached) {
    // Walks the enum by its numbers, so Url must stay the first kind, CcPin the last, and the
    // values between them without gaps. A kind placed outside that range would not be checked
    // here.
    for (int kind = int(Kind::Url); kind <= int(Kind::CcPin); ++kind) {
        for (const QString &pattern : NameUtils::patterns(Kind(kind))) {
            auto regex = NameUtils::regexForMatch(pattern);
            // An assertion rather than an expectation, since the next line dereferences the
            // result.
            ASSERT_TRUE(regex.has_value()) << pattern.toStdString();
            EXPECT_TRUE(regex->patternOptions() & QRegularExpression::CaseInsensitiveOption);
        }
    }
}

TEST(NameUtilsTest, ListsHoldFixedThenLocalisedPatternsInOrder) {
    const QStringList otp = NameUtils::patterns(Kind::OneTimePassword);
    // Must hold before the at() calls below, which need the indexes to exist.
    ASSERT_EQ(otp.size(), 4);
    const QString field = NameUtils::localizedPattern(QStringLiteral("one_time_password_field"));
    // The localised label is listed twice, first without its " (2FA)" ending, so that a name
    // lacking the ending can match too. remove() changes the string in place, hence the copy of
    // field.
    EXPECT_EQ(otp.at(1), QString(field).remove(QStringLiteral(" (2FA)")));
    EXPECT_EQ(otp.at(2), field);
    EXPECT_EQ(otp.at(3), NameUtils::localizedPattern(QStringLiteral("one_time_code_autofill")));
    // The sizes cover fixed and localised patterns together, so a pattern added to one of these
    // kinds changes its number.
    EXPECT_EQ(NameUtils::patterns(Kind::CcName).size(), 5);
    EXPECT_EQ(NameUtils::patterns(Kind::CcExp).size(), 5);
    EXPECT_EQ(NameUtils::patterns(Kind::CcPin).size(), 2);
}

TEST(NameUtilsTest, MissingLocalisedKeyBecomesItsOwnPattern) {
    // A key without a translation comes back as the key itself, so the list gets a usable pattern
    // rather than an empty one, which would match every name.
    EXPECT_EQ(NameUtils::localizedPattern(QStringLiteral("no_such_field")), QStringLiteral("no_such_field"));
    const QStringList patterns{NameUtils::localizedPattern(QStringLiteral("no_such_field"))};
    // The match ignores case and may lie anywhere inside the name.
    EXPECT_TRUE(NameUtils::matchName(QStringLiteral("my NO_SUCH_FIELD here"), patterns));
}

TEST(NameUtilsTest, PatternThatDoesNotCompileNeverMatches) {
    EXPECT_FALSE(NameUtils::regexForMatch(QStringLiteral("(unclosed")).has_value());
    // The name equals the pattern character for character and still fails: there is no fallback to
    // plain text comparison.
    EXPECT_FALSE(NameUtils::matchName(QStringLiteral("(unclosed"), {QStringLiteral("(unclosed")}));
    // A pattern that cannot be compiled is passed over, and the ones after it are still tried.
    EXPECT_TRUE(NameUtils::matchName(QStringLiteral("x"), {QStringLiteral("(unclosed"), QStringLiteral("x")}));
}

TEST(NameUtilsTest, ClassifiesNames) {
    // Patterns are found anywhere in a name, which is why "Hotel" is a phone number and "Spinner"
    // a PIN. Part of a pattern is not enough: "Pass" is no password. The refusals also keep close
    // kinds apart, such as "Password" from a one-time password and "PIN" from the security code.
    const NameCase cases[] = {
        {NameUtils::isUrl, "url", "Website", true},
        {NameUtils::isUrl, "url", "Home page link", true},
        {NameUtils::isUrl, "url", "ССЫЛКА", true},
        {NameUtils::isUrl, "url", "Notes", false},
        {NameUtils::isUsername, "username", "E-Mail", true},
        {NameUtils::isUsername, "username", "Benutzername", true},
        {NameUtils::isUsername, "username", "Логин", true},
        {NameUtils::isUsername, "username", "Password", false},
        {NameUtils::isPassword, "password", "Mot de passe", true},
        {NameUtils::isPassword, "password", "Passwort", true},
        {NameUtils::isPassword, "password", "PASSWORD", true},
        {NameUtils::isPassword, "password", "Contraseña", true},
        {NameUtils::isPassword, "password", "Пароль", true},
        {NameUtils::isPassword, "password", "Pass", false},
        {NameUtils::isOneTimePassword, "otp", "2FA code", true},
        {NameUtils::isOneTimePassword, "otp", "One-time password (2FA)", true},
        {NameUtils::isOneTimePassword, "otp", "TOTP", true},
        {NameUtils::isOneTimePassword, "otp", "Zwei-Faktor", true},
        {NameUtils::isOneTimePassword, "otp", "Password", false},
        {NameUtils::isExpiry, "expiry", "Expiration", true},
        {NameUtils::isExpiry, "expiry", "Ablaufdatum", true},
        {NameUtils::isExpiry, "expiry", "Истекает", true},
        {NameUtils::isExpiry, "expiry", "Issued", false},
        {NameUtils::isPhoneNumber, "phone", "Phone", true},
        {NameUtils::isPhoneNumber, "phone", "Hotel", true}, // "tel" anywhere in the name
        {NameUtils::isPhoneNumber, "phone", "Téléphone", true},
        {NameUtils::isPhoneNumber, "phone", "Address", false},
        {NameUtils::isCcName, "ccName", "Cardholder", true},
        {NameUtils::isCcName, "ccName", "Name", true},
        {NameUtils::isCcName, "ccName", "Prénom", true},
        {NameUtils::isCcName, "ccName", "Number", false},
        {NameUtils::isCcNumber, "ccNumber", "Card number", true},
        {NameUtils::isCcNumber, "ccNumber", "Card #", true},
        {NameUtils::isCcNumber, "ccNumber", "Kartennummer", true},
        {NameUtils::isCcNumber, "ccNumber", "Expiry", false},
        {NameUtils::isCcExp, "ccExp", "Valid thru", true},
        {NameUtils::isCcExp, "ccExp", "Expires", true},
        {NameUtils::isCcExp, "ccExp", "Gültig bis", true},
        {NameUtils::isCcExp, "ccExp", "Holder", false},
        {NameUtils::isCcCsc, "ccCsc", "CVV2", true},
        {NameUtils::isCcCsc, "ccCsc", "Security code", true},
        {NameUtils::isCcCsc, "ccCsc", "Código de seguridad", true},
        {NameUtils::isCcCsc, "ccCsc", "PIN", false},
        {NameUtils::isCcPin, "ccPin", "PIN", true},
        {NameUtils::isCcPin, "ccPin", "Spinner", true}, // "pin" anywhere in the name
        {NameUtils::isCcPin, "ccPin", "ПИН-код", true},
        {NameUtils::isCcPin, "ccPin", "CVC", false},
    };
    // The names hold Cyrillic and accented letters, so they must be decoded as UTF-8 before the
    // call.
    for (const NameCase &c : cases)
        EXPECT_EQ(c.test(QString::fromUtf8(c.name)), c.expected) << c.kind << "(\"" << c.name << "\")";
}

TEST(NameUtilsTest, EveryKindAnswersNoForAnEmptyName) {
    // The functions share one signature, so the braces form a list of plain function pointers. A
    // new kind has to be added here by hand.
    for (auto test : {NameUtils::isUrl, NameUtils::isUsername, NameUtils::isPassword, NameUtils::isOneTimePassword,
                      NameUtils::isExpiry, NameUtils::isPhoneNumber, NameUtils::isCcName, NameUtils::isCcNumber,
                      NameUtils::isCcExp, NameUtils::isCcCsc, NameUtils::isCcPin}) {
        EXPECT_FALSE(test(QString()));
        // Empty but not null, unlike the string above; both must be refused.
        EXPECT_FALSE(test(QStringLiteral("")));
    }
}

} // namespace
