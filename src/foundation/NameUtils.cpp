/*
 * Decides what kind of field a name describes by searching it with regular expressions. Each kind
 * has a list of patterns: built-in words in several languages followed by the localised field
 * labels. The lists are built once, on first use, and each pattern is compiled when it is first
 * tried and then kept in a cache shared by all threads. The is... methods fetch the list of their
 * kind and pass it to matchName, which stops at the first hit.
 */
#include "foundation/NameUtils.h"

#include "platform/Strings.h"

#include <QHash>
#include <array>
#include <mutex>

namespace {
// Shared by the Expiry and CcExp lists, so a change here affects both.
const QString expiryPattern = QStringLiteral("expir|ablauf|scade|исте[чк]|vervalt");

// Adds one pattern for each key after the built-in ones; matchName tries them in that order.
QStringList withLocalized(QStringList patterns, std::initializer_list<const char *> keys) {
    for (const char *key : keys)
        patterns << NameUtils::localizedPattern(QLatin1String(key));
    return patterns;
}

struct PatternLists {
    // Indexed by the numeric value of the kind, without a bounds check. Eleven kinds are set
    // below, so a new one needs a larger array as well as its own set call.
    std::array<QStringList, 11> lists;

    PatternLists() {
        using K = NameUtils::Kind;
        set(K::Url, withLocalized({QStringLiteral("url|web|internet|www|link|ссылка|веб|domain")},
                                  {"url_field", "url_autofill"}));
        set(K::Username,
            withLocalized({QStringLiteral("user|e.?mail|login|customer|einloggen|benutzer|usuario|utente|usuário|"
                                          "utilisateur|identifiant|логин|пользователь|gebruiker")},
                          {"login_field", "email_field", "username_autofill"}));
        set(K::Password,
            withLocalized({QStringLiteral(R"(password|passwort|contraseña|senha|mot\s*de\s*passe|пароль|wachtwoord)")},
                          {"password_field", "password_autofill"}));
        // The field's own name carries a " (2FA)" hint whose parentheses would read as a group.
        const QString oneTimeField = NameUtils::localizedPattern(QStringLiteral("one_time_password_field"));
        // Both forms go into the list. A translation without the hint yields the same text twice,
        // which costs a second search but does not change the result.
        QString oneTimeBare = oneTimeField;
        oneTimeBare.remove(QStringLiteral(" (2FA)"));
        set(K::OneTimePassword,
            QStringList{QStringLiteral("2fa|totp|one.*time|two.*factor|одноразов|einmaliges|usage.*unique|solo.*uso|"
                                       "tantum|uso.*único|eenmalig|двухфакторн|zwei.*faktor|deux.*facteurs|"
                                       "dos.*factores|due.*fattori|dois.*fatores"),
                        oneTimeBare, oneTimeField,
                        NameUtils::localizedPattern(QStringLiteral("one_time_code_autofill"))});
        set(K::Expiry, withLocalized({expiryPattern}, {"expires_field", "expiry_type"}));
        set(K::PhoneNumber,
            withLocalized({QStringLiteral("tel|phone|call|tél|тел")}, {"phone_field", "blocking_field"}));
        set(K::CcName,
            withLocalized(
                {QStringLiteral(
                     R"(card\s*holder|name\s*on\s*card|owner|holder|kartenhalter|name.*karte|titular.*tarjeta|)"
                     R"(nombre.*tarjeta|titolare.*carta|nome.*carta|titular.*cartão|nome.*cartão|)"
                     R"(titulaire.*carte|nom.*carte|держатель\s*карты|имя.*карте|kaarthouder|naam.*kaart)"),
                 QStringLiteral("name|nombre|nome|prénom|имя|naam")},
                {"owner_field", "holder_field", "cc_name_autofill"}));
        set(K::CcNumber,
            withLocalized({QStringLiteral(
                              R"(card\s*no|card\s*#|number|nummer|credito|numero|número|numéro|nombre|номер|nummer)")},
                          {"number_field", "cc_number_autofill"}));
        set(K::CcExp,
            withLocalized({QStringLiteral("date|valid|datum|gültig|fecha|válida|data|valida|válido|valable|дата|"
                                          "действительна|datum|geldig"),
                           expiryPattern},
                          {"expires_field", "expiry_type", "cc_exp_autofill"}));
        set(K::CcCsc,
            withLocalized({QStringLiteral(R"(csc|cvc|cvn|cvv|verification|security\s*code|sicherheitscode|)"
                                          R"(código.*seguridad|codice.*sicurezza|código.*segurança|code.*sécurité|)"
                                          R"(код\s*безопасности|beveiligingscode)")},
                          {"cvv_field", "cc_csc_autofill"}));
        set(K::CcPin, withLocalized({QStringLiteral("pin|пин")}, {"pin_field"}));
    }

    void set(NameUtils::Kind kind, QStringList patterns) { lists[size_t(kind)] = std::move(patterns); }
};

const PatternLists &patternLists() {
    // The static is initialised once even when several threads arrive together. The localised
    // labels are read at that moment and stay the same for the rest of the run.
    static const PatternLists built;
    return built;
}

// Guards the cache below. The cache is handed out by reference, so the lock must be held for as
// long as it is used.
std::mutex cacheMutex;
QHash<QString, QRegularExpression> &cache() {
    static QHash<QString, QRegularExpression> compiled;
    return compiled;
}
} // namespace

// The label is used directly as a regular expression, so characters such as parentheses or dots in
// a translation have their pattern meaning.
QString NameUtils::localizedPattern(const QString &key) {
    return Strings::localized(key, Strings::databaseTable);
}

// The reference stays valid for the rest of the run, because the lists are never changed after
// they are built.
const QStringList &NameUtils::patterns(Kind kind) {
    return patternLists().lists[size_t(kind)];
}

std::optional<QRegularExpression> NameUtils::regexForMatch(const QString &pattern) {
    // Held through the compilation too, so two threads never compile the same pattern side by
    // side.
    std::lock_guard lock(cacheMutex);
    auto it = cache().constFind(pattern);
    if (it != cache().constEnd())
        return it.value();
    // Unicode properties let \s match spaces beyond ASCII, such as a no-break space, as in
    // "mot\s*de\s*passe".
    QRegularExpression regex(pattern, QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::UseUnicodePropertiesOption);
    // An invalid pattern is not cached. matchName skips it and goes on to the next one, so a bad
    // translation costs only its own matches.
    if (!regex.isValid())
        return std::nullopt;
    regex.optimize();
    cache().insert(pattern, regex);
    // QRegularExpression is implicitly shared, so this copy is cheap and the caller can match with
    // it after the lock is released.
    return regex;
}

bool NameUtils::matchName(const QString &name, const QStringList &patterns) {
    if (name.isEmpty())
        return false;
    for (const QString &pattern : patterns) {
        std::optional<QRegularExpression> regex = regexForMatch(pattern);
        // The search is not anchored: a hit anywhere in the name counts, so "Your e-mail address"
        // matches "e.?mail".
        if (regex && regex->match(name).hasMatch())
            return true;
    }
    return false;
}

// clang-format off
bool NameUtils::isUrl(const QString &name) { return matchName(name, patterns(Kind::Url)); }
// Kinds are not exclusive. "Username" is found here through "user" and also by isCcName through
// "name", so a caller that wants a single kind has to choose the order of its tests.
bool NameUtils::isUsername(const QString &name) { return matchName(name, patterns(Kind::Username)); }
bool NameUtils::isPassword(const QString &name) { return matchName(name, patterns(Kind::Password)); }
bool NameUtils::isOneTimePassword(const QString &name) { return matchName(name, patterns(Kind::OneTimePassword)); }
bool NameUtils::isExpiry(const QString &name) { return matchName(name, patterns(Kind::Expiry)); }
bool NameUtils::isPhoneNumber(const QString &name) { return matchName(name, patterns(Kind::PhoneNumber)); }
bool NameUtils::isCcName(const QString &name) { return matchName(name, patterns(Kind::CcName)); }
bool NameUtils::isCcNumber(const QString &name) { return matchName(name, patterns(Kind::CcNumber)); }
// Broader than isExpiry: besides the shared expiry words it accepts general date words, so "Valid
// date" matches here through "valid".
bool NameUtils::isCcExp(const QString &name) { return matchName(name, patterns(Kind::CcExp)); }
bool NameUtils::isCcCsc(const QString &name) { return matchName(name, patterns(Kind::CcCsc)); }
bool NameUtils::isCcPin(const QString &name) { return matchName(name, patterns(Kind::CcPin)); }
// clang-format on
