/*
 * Sorts a card field into an autofill role by running a fixed chain of tests over its type, name
 * and value, and judges from a card's roles whether autofill makes sense for it. The string
 * overloads hold the rules; the XField overloads unpack the field and call them. The tests
 * overlap, so a field may pass several of them, and the order in guessFieldAutofill() settles
 * which role it gets.
 */
#include "foundation/XAutofillUtils.h"

#include "foundation/NameUtils.h"
#include "foundation/RegexUtils.h"
#include "foundation/XField.h"

namespace {
// An exact, case-sensitive match against the listed type names.
bool isType(const QString &type, std::initializer_list<const char *> types) {
    for (const char *candidate : types) {
        if (type == QLatin1String(candidate))
            return true;
    }
    return false;
}
} // namespace

QString XAutofillUtils::guessFieldAutofill(const QString &type, const QString &name, const QString &value) {
    // Moving a test changes results: a field of type "password" whose name passes
    // NameUtils::isUrl() becomes "url", because that test runs before the password one.
    if (isOneTimeCodeField(type, name, value))
        return AutofillRole::oneTimeCode;
    if (isUrlField(type, name, value))
        return AutofillRole::url;
    if (isUsernameField(type, name, value))
        return AutofillRole::username;
    if (isPasswordField(type, name, value))
        return AutofillRole::currentPassword;
    if (isCcNumberField(type, name, value))
        return AutofillRole::ccNumber;
    if (isCcNameField(type, name, value))
        return AutofillRole::ccName;
    if (isCcExpField(type, name, value))
        return AutofillRole::ccExp;
    if (isCcCscField(type, name, value))
        return AutofillRole::ccCsc;
    return AutofillRole::off;
}

bool XAutofillUtils::shouldUseAutofill(const QStringList &roles) {
    const auto has = [&roles](const QString &role) { return roles.contains(role); };
    // A user name plays no part here: "username" with "current-password" but no "url" gives false,
    // while "url" with "one-time-code" is enough.
    if (has(AutofillRole::url) && (has(AutofillRole::currentPassword) || has(AutofillRole::oneTimeCode)))
        return true;
    // A month without a year, or a year without a month, does not count as an expiry.
    return has(AutofillRole::ccName) && has(AutofillRole::ccNumber) && has(AutofillRole::ccCsc) &&
           (has(AutofillRole::ccExp) || (has(AutofillRole::ccExpMonth) && has(AutofillRole::ccExpYear)));
}

// The type alone decides; name and value are taken so that all tests have the same shape.
bool XAutofillUtils::isOneTimeCodeField(const QString &type, const QString &, const QString &) {
    return type == QLatin1String("one_time_password");
}

// The value is looked at for plain text fields only, so a password that happens to look like a URL
// is not taken for one on that ground.
bool XAutofillUtils::isUrlField(const QString &type, const QString &name, const QString &value) {
    return isType(type, {"website", "application"}) || NameUtils::isUrl(name) ||
           (type == QLatin1String("text") && RegexUtils::isUrl(value));
}

bool XAutofillUtils::isUsernameField(const QString &type, const QString &name, const QString &value) {
    return isType(type, {"login", "email"}) || NameUtils::isUsername(name) ||
           (type == QLatin1String("text") && RegexUtils::isEmail(value));
}

bool XAutofillUtils::isPasswordField(const QString &type, const QString &name, const QString &) {
    return type == QLatin1String("password") || NameUtils::isPassword(name);
}

// The phone check comes first because a long phone number could otherwise pass the value test as a
// card number.
bool XAutofillUtils::isCcNumberField(const QString &type, const QString &name, const QString &value) {
    if (!isType(type, {"text", "number"}) || NameUtils::isPhoneNumber(name))
        return false;
    return NameUtils::isCcNumber(name) || RegexUtils::isCcNumber(value);
}

bool XAutofillUtils::isCcNameField(const QString &type, const QString &name, const QString &) {
    return type == QLatin1String("text") && NameUtils::isCcName(name);
}

// The type limits the field first; after that either a fitting name or a fitting value is enough.
bool XAutofillUtils::isCcExpField(const QString &type, const QString &name, const QString &value) {
    if (!isType(type, {"text", "expiry", "date"}))
        return false;
    return NameUtils::isCcExp(name) || RegexUtils::isCcExp(value);
}

// A fitting name is accepted whatever the type. Without one, a "pin" field is still taken as the
// security code, unless its name marks it as the card's PIN.
bool XAutofillUtils::isCcCscField(const QString &type, const QString &name, const QString &) {
    if (NameUtils::isCcCsc(name))
        return true;
    return type == QLatin1String("pin") && !NameUtils::isCcPin(name);
}

// This and the overloads below add no rules of their own, so a change to a test belongs in the
// string form.
QString XAutofillUtils::guessFieldAutofill(const XField &field) {
    return guessFieldAutofill(field.type(), field.name(), field.value());
}

bool XAutofillUtils::isOneTimeCodeField(const XField &field) {
    return isOneTimeCodeField(field.type(), field.name(), field.value());
}

bool XAutofillUtils::isUrlField(const XField &field) {
    return isUrlField(field.type(), field.name(), field.value());
}

bool XAutofillUtils::isUsernameField(const XField &field) {
    return isUsernameField(field.type(), field.name(), field.value());
}

bool XAutofillUtils::isPasswordField(const XField &field) {
    return isPasswordField(field.type(), field.name(), field.value());
}

bool XAutofillUtils::isCcNumberField(const XField &field) {
    return isCcNumberField(field.type(), field.name(), field.value());
}

bool XAutofillUtils::isCcNameField(const XField &field) {
    return isCcNameField(field.type(), field.name(), field.value());
}

bool XAutofillUtils::isCcExpField(const XField &field) {
    return isCcExpField(field.type(), field.name(), field.value());
}

bool XAutofillUtils::isCcCscField(const XField &field) {
    return isCcCscField(field.type(), field.name(), field.value());
}
