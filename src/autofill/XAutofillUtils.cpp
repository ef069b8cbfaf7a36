/*
 * Guesses a field's autofill role from its type, name and value, and decides whether a card's
 * roles are enough for it to take part in autofill. guessFieldAutofill asks the field tests in a
 * fixed order and the first to accept wins, so a broad test sees only what the earlier ones let
 * through. The tests combine the type with name patterns, searched anywhere in the name, and value
 * patterns, which must cover the whole text. The pattern sets are function-local statics, built at
 * first use and shared by later calls.
 */
#include "XAutofillUtils.h"

#include "Strings.h"

#include <QRegularExpression>
#include <vector>

namespace {
// The field-name and field-value tests the guess rests on. The name lists hold word patterns of
// several languages plus the user's own names for the standard fields (the "database" table).
// TODO: switch to NameUtils / RegexUtils of the record model once they are in the tree; these lists
// are theirs and must stay the same.
class NamePatterns {
public:
    NamePatterns(std::initializer_list<const char *> patterns, std::initializer_list<const char *> tableKeys) {
        for (const char *pattern : patterns)
            add(QString::fromUtf8(pattern));
        // Table texts are looked up once, when the set is built, and compiled as patterns like the
        // others, so a "." in one stands for any character.
        for (const char *key : tableKeys)
            add(Strings::localized(QString::fromLatin1(key), Strings::databaseTable));
    }

    bool matches(const QString &name) const {
        if (name.isEmpty())
            return false;
        for (const QRegularExpression &expression : m_expressions) {
            // The search is not anchored, so a word inside a longer name is enough: "e.?mail"
            // accepts "Work E-mail".
            if (expression.match(name).hasMatch())
                return true;
        }
        return false;
    }

private:
    void add(const QString &pattern) {
        QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
        // A pattern that does not compile (a table text, say) never matches.
        if (!pattern.isEmpty() && expression.isValid())
            m_expressions.push_back(std::move(expression));
    }

    std::vector<QRegularExpression> m_expressions;
};

bool nameIsUrl(const QString &name) {
    static const NamePatterns patterns({"url|web|internet|www|link|ссылка|веб|domain"}, {"url_field", "url_autofill"});
    return patterns.matches(name);
}

bool nameIsUsername(const QString &name) {
    static const NamePatterns patterns({"user|e.?mail|login|customer|einloggen|benutzer|usuario|utente|usuário|"
                                        "utilisateur|identifiant|логин|пользователь|gebruiker"},
                                       {"login_field", "email_field", "username_autofill"});
    return patterns.matches(name);
}

bool nameIsPassword(const QString &name) {
    static const NamePatterns patterns({R"(password|passwort|contraseña|senha|mot\s*de\s*passe|пароль|wachtwoord)"},
                                       {"password_field", "password_autofill"});
    return patterns.matches(name);
}

bool nameIsPhoneNumber(const QString &name) {
    static const NamePatterns patterns({"tel|phone|call|tél|тел"}, {"phone_field", "blocking_field"});
    return patterns.matches(name);
}

// The second pattern is broad, as a plain "name" is enough. The order in guessFieldAutofill
// narrows it: "User name" has already become a username by its "user" before this test is asked.
bool nameIsCcName(const QString &name) {
    static const NamePatterns patterns(
        {R"(card\s*holder|name\s*on\s*card|owner|holder|kartenhalter|name.*karte|titular.*tarjeta|nombre.*tarjeta|)"
         R"(titolare.*carta|nome.*carta|titular.*cartão|nome.*cartão|titulaire.*carte|nom.*carte|)"
         R"(держатель\s*карты|имя.*карте|kaarthouder|naam.*kaart)",
         "name|nombre|nome|prénom|имя|naam"},
        {"owner_field", "holder_field", "cc_name_autofill"});
    return patterns.matches(name);
}

bool nameIsCcNumber(const QString &name) {
    static const NamePatterns patterns(
        {"card\\s*no|card\\s*#|number|nummer|credito|numero|número|numéro|nombre|номер|nummer"},
        {"number_field", "cc_number_autofill"});
    return patterns.matches(name);
}

bool nameIsCcExp(const QString &name) {
    static const NamePatterns patterns({"date|valid|datum|gültig|fecha|válida|data|valida|válido|valable|дата|"
                                        "действительна|datum|geldig",
                                        "expir|ablauf|scade|исте[чк]|vervalt"},
                                       {"expires_field", "expiry_type", "cc_exp_autofill"});
    return patterns.matches(name);
}

bool nameIsCcCsc(const QString &name) {
    static const NamePatterns patterns(
        {R"(csc|cvc|cvn|cvv|verification|security\s*code|sicherheitscode|código.*seguridad|codice.*sicurezza|)"
         R"(código.*segurança|code.*sécurité|код\s*безопасности|beveiligingscode)"},
        {"cvv_field", "cc_csc_autofill"});
    return patterns.matches(name);
}

bool nameIsCcPin(const QString &name) {
    static const NamePatterns patterns({"pin|пин"}, {"pin_field"});
    return patterns.matches(name);
}

// A value test: the pattern must cover the whole text.
bool wholeMatch(const QRegularExpression &expression, const QString &value) {
    // hasMatch() suffices only because the callers build their expressions with wholeText; an
    // unanchored one would accept a part of the value.
    return !value.isEmpty() && expression.match(value).hasMatch();
}

// The pattern is read as Latin-1, unlike the UTF-8 name patterns, so keep it to ASCII.
QRegularExpression wholeText(const char *pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
}

bool valueIsUrl(const QString &value) {
    static const QRegularExpression expression = wholeText(R"((https?://|www\.)([\da-zA-Z-]+)(\S*))");
    return wholeMatch(expression, value);
}

bool valueIsEmail(const QString &value) {
    static const QRegularExpression expression = wholeText(R"(([\da-zA-Z+_.-]+)@([\da-zA-Z.-]+)\.([a-zA-Z]{2,}))");
    return wholeMatch(expression, value);
}

// The digits must be unbroken: "123456789012" passes with its 12 digits, "1234 5678 9012" does
// not.
bool valueIsCcNumber(const QString &value) {
    static const QRegularExpression expression = wholeText(R"(\d{12,19})");
    return wholeMatch(expression, value);
}

// A month from 1 to 12, a slash, backslash or hyphen, then two digits with an optional "20" before
// them: "3/27" and "12-2027" pass, "13/27" and "03/1999" do not.
bool valueIsCcExp(const QString &value) {
    static const QRegularExpression expression = wholeText(R"((0?[1-9]|1[012])([\\/-])(20)?\d{2})");
    return wholeMatch(expression, value);
}

bool isType(const QString &type, std::initializer_list<const char *> types) {
    for (const char *candidate : types) {
        if (type == QLatin1String(candidate))
            return true;
    }
    return false;
}
} // namespace

QString XAutofillUtils::guessFieldAutofill(const QString &type, const QString &name, const QString &value) {
    // Asked first because it looks at the type alone: a one-time code field named "Password" would
    // otherwise be claimed by the password test.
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
    // A site login needs a URL plus a password or one-time code; a username is not required, and a
    // URL with only a username is not enough.
    if (has(AutofillRole::url) && (has(AutofillRole::currentPassword) || has(AutofillRole::oneTimeCode)))
        return true;
    // A payment card needs all its parts, with the expiry as one field or as month and year.
    // guessFieldAutofill never returns the separate month and year roles, so that branch serves
    // roles set by other means.
    return has(AutofillRole::ccName) && has(AutofillRole::ccNumber) && has(AutofillRole::ccCsc) &&
           (has(AutofillRole::ccExp) || (has(AutofillRole::ccExpMonth) && has(AutofillRole::ccExpYear)));
}

bool XAutofillUtils::isOneTimeCodeField(const QString &type, const QString &, const QString &) {
    return type == QLatin1String("one_time_password");
}

bool XAutofillUtils::isUrlField(const QString &type, const QString &name, const QString &value) {
    // Type or name settles it whatever the value holds; the value counts only for "text" fields,
    // so an address stored in another type is not enough by itself.
    return isType(type, {"website", "application"}) || nameIsUrl(name) ||
           (type == QLatin1String("text") && valueIsUrl(value));
}

bool XAutofillUtils::isUsernameField(const QString &type, const QString &name, const QString &value) {
    return isType(type, {"login", "email"}) || nameIsUsername(name) ||
           (type == QLatin1String("text") && valueIsEmail(value));
}

bool XAutofillUtils::isPasswordField(const QString &type, const QString &name, const QString &) {
    // A matching name is enough for any type, so a "text" field named "Password" is accepted too.
    return type == QLatin1String("password") || nameIsPassword(name);
}

bool XAutofillUtils::isCcNumberField(const QString &type, const QString &name, const QString &value) {
    // The phone test has to come first: "Phone number" contains "number", and a long phone number
    // can pass the digit test, so either would be taken for a card number.
    if (!isType(type, {"text", "number"}) || nameIsPhoneNumber(name))
        return false;
    return nameIsCcNumber(name) || valueIsCcNumber(value);
}

bool XAutofillUtils::isCcNameField(const QString &type, const QString &name, const QString &) {
    return type == QLatin1String("text") && nameIsCcName(name);
}

bool XAutofillUtils::isCcExpField(const QString &type, const QString &name, const QString &value) {
    // The type only admits the field; even an "expiry" field still needs a matching name or value.
    if (!isType(type, {"text", "expiry", "date"}))
        return false;
    return nameIsCcExp(name) || valueIsCcExp(value);
}

bool XAutofillUtils::isCcCscField(const QString &type, const QString &name, const QString &) {
    if (nameIsCcCsc(name))
        return true;
    // A "pin" field counts as the security code unless its name says it is a PIN, so one named
    // "Card PIN" is refused here.
    return type == QLatin1String("pin") && !nameIsCcPin(name);
}
