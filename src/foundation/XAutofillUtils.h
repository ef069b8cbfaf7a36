#pragma once

#include <QString>
#include <QStringList>

class XField;

// Autofill roles: the value of a field's "autofill" attribute, saying which input of a web form the
// field fills. Absent or empty means not decided yet.
namespace AutofillRole {
inline const QString ccNumber = QStringLiteral("cc-number");
inline const QString ccName = QStringLiteral("cc-name");
inline const QString ccExp = QStringLiteral("cc-exp");
inline const QString ccExpMonth = QStringLiteral("cc-exp-month");
inline const QString ccExpYear = QStringLiteral("cc-exp-year");
inline const QString ccCsc = QStringLiteral("cc-csc");
inline const QString username = QStringLiteral("username");
inline const QString currentPassword = QStringLiteral("current-password");
inline const QString oneTimeCode = QStringLiteral("one-time-code");
inline const QString url = QStringLiteral("url");
inline const QString extra = QStringLiteral("extra");
inline const QString off = QStringLiteral("off");
} // namespace AutofillRole

// Guesses the autofill role of a card field from its type, name and value, and decides whether a
// card takes part in autofill. Stateless; any thread.
//
// A field is given as its type ("text" when the attribute is absent), its name (empty when absent)
// and its text.
class XAutofillUtils {
public:
    // The first role whose test accepts the field, in this order: one-time code, url, username,
    // current password, card number, card holder, card expiry, card security code; "off" otherwise.
    // The month, year and "extra" roles are never guessed: only the user sets them.
    static QString guessFieldAutofill(const QString &type, const QString &name, const QString &value);

    // YES for a password with a website, a one-time code with a website, or a payment card: holder,
    // number and security code with an expiry (one value, or month and year).
    static bool shouldUseAutofill(const QStringList &roles);

    static bool isOneTimeCodeField(const QString &type, const QString &name, const QString &value);
    static bool isUrlField(const QString &type, const QString &name, const QString &value);
    static bool isUsernameField(const QString &type, const QString &name, const QString &value);
    static bool isPasswordField(const QString &type, const QString &name, const QString &value);
    static bool isCcNumberField(const QString &type, const QString &name, const QString &value);
    static bool isCcNameField(const QString &type, const QString &name, const QString &value);
    static bool isCcExpField(const QString &type, const QString &name, const QString &value);
    static bool isCcCscField(const QString &type, const QString &name, const QString &value);

    // The same tests on a card's field.
    static QString guessFieldAutofill(const XField &field);
    static bool isOneTimeCodeField(const XField &field);
    static bool isUrlField(const XField &field);
    static bool isUsernameField(const XField &field);
    static bool isPasswordField(const XField &field);
    static bool isCcNumberField(const XField &field);
    static bool isCcNameField(const XField &field);
    static bool isCcExpField(const XField &field);
    static bool isCcCscField(const XField &field);
};
