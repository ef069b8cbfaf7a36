/*
 * Checks how a card field is given an autofill role and whether a set of roles is enough for
 * autofill. A role is guessed from the field's type, name and value, in that order of weight, with
 * "off" when nothing fits. The second half takes role lists like those the guess produces and
 * accepts a website login or a full payment card. Both tests are tables, so a new rule means a new
 * row.
 */
#include "foundation/XAutofillUtils.h"

#include <gtest/gtest.h>

TEST(XAutofillUtils, GuessesTheFirstRoleWhoseTestAcceptsTheField) {
    // The first three members are the inputs and the last is the expected role. They are UTF-8
    // bytes, since names may be in other scripts.
    struct Case {
        const char *type;
        const char *name;
        const char *value;
        const char *role;
    };
    // Order matters in many rows. "Login password" gives username because that test runs first,
    // and a one_time_password field named "Password" is settled by its type. Value rows use the
    // name "Misc", which no name test accepts. Near misses mark the limits: 4111111111111111 is a
    // card number but not with spaces, and 1/25 is an expiry date while 13/25 has no such month.
    const Case cases[] = {
        // The type decides before the name.
        {"one_time_password", "Password", "JBSWY3DP", "one-time-code"},
        {"website", "Password", "", "url"},
        {"application", "App", "com.example", "url"},
        {"password", "Whatever", "x", "current-password"},
        {"login", "", "", "username"},
        {"email", "", "", "username"},
        // Names, in several languages, ignoring case.
        {"text", "Web address", "", "url"},
        {"text", "E-Mail", "", "username"},
        {"text", "Benutzername", "", "username"},
        {"text", "Login password", "", "username"}, // username is tested before password
        {"text", "Пароль", "", "current-password"},
        {"number", "Passwort", "", "current-password"},
        {"text", "Card number", "", "cc-number"},
        {"text", "Cardholder", "", "cc-name"},
        {"text", "Valid thru", "", "cc-exp"},
        {"date", "Expires", "", "cc-exp"},
        {"text", "CVV", "", "cc-csc"},
        // Values, when no name test accepts the field.
        {"text", "Misc", "https://example.com/login", "url"},
        {"text", "Misc", "www.example.com", "url"},
        {"text", "Misc", "alice@example.com", "username"},
        {"text", "Misc", "4111111111111111", "cc-number"},
        {"text", "Misc", "4111 1111 1111 1111", "off"},
        {"expiry", "Misc", "12/2025", "cc-exp"},
        {"text", "Misc", "1/25", "cc-exp"},
        {"text", "Misc", "13/25", "off"},
        {"number", "Misc", "alice@example.com", "off"}, // the e-mail value test holds for text only
        // Phone words keep numbers away from card numbers.
        {"number", "Phone", "4111111111111111", "off"},
        {"text", "Telephone", "4111111111111111", "off"},
        // PIN fields.
        {"pin", "PIN", "1234", "off"},
        {"pin", "Code", "123", "cc-csc"},
        // Nothing fits.
        {"text", "Misc", "", "off"},
        {"text", "", "", "off"},
        {"note", "Misc", "hello", "off"},
    };
    for (const Case &c : cases) {
        const QString role = XAutofillUtils::guessFieldAutofill(QString::fromUtf8(c.type), QString::fromUtf8(c.name),
                                                                QString::fromUtf8(c.value));
        // The three inputs are printed because many rows share a type, a name or a role.
        EXPECT_EQ(role, QString::fromUtf8(c.role)) << c.type << " / " << c.name << " / " << c.value;
    }
}

// A login needs url together with current-password or one-time-code; a username adds nothing to
// that. A card needs name, number, security code and an expiry, given either as cc-exp or as month
// and year together.
TEST(XAutofillUtils, TakesPartWithAWebsiteLoginOrACompletePaymentCard) {
    // The failing rows each lack one part: a month without a year, or a card without cc-name.
    // Unknown roles such as "extra" are allowed in the list and count for nothing.
    const std::pair<QStringList, bool> cases[] = {
        {{}, false},
        {{QStringLiteral("username"), QStringLiteral("current-password")}, false},
        {{QStringLiteral("current-password"), QStringLiteral("url")}, true},
        {{QStringLiteral("one-time-code"), QStringLiteral("url")}, true},
        {{QStringLiteral("username"), QStringLiteral("url")}, false},
        {{QStringLiteral("cc-name"), QStringLiteral("cc-number"), QStringLiteral("cc-csc"), QStringLiteral("cc-exp")},
         true},
        {{QStringLiteral("cc-name"), QStringLiteral("cc-number"), QStringLiteral("cc-csc"),
          QStringLiteral("cc-exp-month"), QStringLiteral("cc-exp-year")},
         true},
        {{QStringLiteral("cc-name"), QStringLiteral("cc-number"), QStringLiteral("cc-csc"),
          QStringLiteral("cc-exp-month")},
         false},
        {{QStringLiteral("cc-number"), QStringLiteral("cc-csc"), QStringLiteral("cc-exp")}, false},
        {{QStringLiteral("off"), QStringLiteral("off"), QStringLiteral("extra")}, false},
    };
    // Joins the roles into the failure message, since the rows have no label of their own.
    for (const auto &[roles, expected] : cases)
        EXPECT_EQ(XAutofillUtils::shouldUseAutofill(roles), expected) << qPrintable(roles.join(QLatin1Char(',')));
}
