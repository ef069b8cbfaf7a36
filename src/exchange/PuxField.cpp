/*
 * Gives the name, text, type and autofill token of one field. valueKey finds the kind of the
 * value, and value and type both branch on it, while hints looked up by title take precedence for
 * the type. Nothing is cached: each call reads the JSON again through a reference, so the JSON has
 * to outlive this object.
 */
#include "exchange/PuxField.h"

#include "exchange/ImportFormat.h"
#include "foundation/MiscUtils.h"

#include <QDateTime>
#include <QTimeZone>
#include <nlohmann/json.hpp>

using Json = JsonUtils::Json;

QString PuxField::name() const {
    return ImportFormat::jsonText(m_contents, "title");
}

// Null members are passed over: with "date" null and "string" set, the result is "string".
QString PuxField::valueKey() const {
    const Json *value = JsonUtils::dictionaryForKey(m_contents, "value");
    if (!value)
        return QString();
    for (const auto &[key, item] : value->items()) {
        if (!item.is_null())
            return QString::fromStdString(key);
    }
    return QString();
}

// Looks up "file" directly instead of asking valueKey, so it does not depend on the order of the
// keys.
const Json *PuxField::file() const {
    const Json *value = JsonUtils::dictionaryForKey(m_contents, "value");
    return value ? JsonUtils::dictionaryForKey(*value, "file") : nullptr;
}

// The pointer leads into the JSON the field was made from and is valid only as long as that is.
const Json *PuxField::rawValue() const {
    const Json *value = JsonUtils::dictionaryForKey(m_contents, "value");
    const QString key = valueKey();
    return value && !key.isEmpty() ? JsonUtils::jsonObjectForKey(*value, key.toStdString()) : nullptr;
}

QString PuxField::value() const {
    const QString key = valueKey();
    const Json *x = rawValue();
    if (!x)
        return QString();
    if (key == QLatin1String("date")) {
        if (!x->is_number())
            return QString();
        // The number counts seconds since the start of 1970 in UTC; the date is converted to local
        // time before it is formatted.
        const QDateTime date = QDateTime::fromSecsSinceEpoch(ImportFormat::jsonInteger(x), QTimeZone::utc());
        return MiscUtils::dateStringFromDate(date.toLocalTime());
    }
    if (key == QLatin1String("monthYear")) {
        if (!x->is_number())
            return QString();
        const qint64 number = ImportFormat::jsonInteger(x);
        // The number is the year times 100 plus the month: 202703 gives 3 and 2027, padded to
        // "03/2027".
        return QStringLiteral("%1/%2")
            .arg(number % 100, 2, 10, QLatin1Char('0'))
            .arg(number / 100, 4, 10, QLatin1Char('0'));
    }
    // This kind holds an object, not a plain string, so the address is taken from inside it.
    if (key == QLatin1String("email"))
        return x->is_object() ? ImportFormat::jsonText(*x, "email_address") : QString();
    return ImportFormat::jsonText(x);
}

// The title is asked first, then the kind, then the caller's guess. A "Valid from" field of the
// kind "monthYear" is thus a "date", not an "expiry".
QString PuxField::type(const QString &guessedType) const {
    const QString hint = typeHints().value(name().toLower());
    if (!hint.isEmpty())
        return hint;
    const QString key = valueKey();
    if (key == QLatin1String("url"))
        return QStringLiteral("website");
    if (key == QLatin1String("phone"))
        return QStringLiteral("phone");
    if (key == QLatin1String("date"))
        return QStringLiteral("date");
    if (key == QLatin1String("monthYear"))
        return QStringLiteral("expiry");
    if (key == QLatin1String("totp"))
        return QStringLiteral("one_time_password");
    // The kind says only that the value is hidden, so a guess of "pin" is kept as the more exact
    // type.
    if (key == QLatin1String("concealed"))
        return guessedType == QLatin1String("pin") ? guessedType : QStringLiteral("password");
    return guessedType;
}

QString PuxField::autofill() const {
    return autofillHints().value(name().toLower());
}

// Keys have to be in lower case, because the title is lowered before the lookup; a key with a
// capital would never match.
const QHash<QString, QString> &PuxField::typeHints() {
    static const QHash<QString, QString> hints{{QStringLiteral("expires"), QStringLiteral("expiry")},
                                               {QStringLiteral("expiry date"), QStringLiteral("expiry")},
                                               {QStringLiteral("member since"), QStringLiteral("date")},
                                               {QStringLiteral("valid from"), QStringLiteral("date")}};
    return hints;
}

// The same lower-case rule holds here. A title without an entry yields an empty token.
const QHash<QString, QString> &PuxField::autofillHints() {
    static const QHash<QString, QString> hints{{QStringLiteral("verification number"), QStringLiteral("cc-csc")},
                                               {QStringLiteral("valid from"), QStringLiteral("off")},
                                               {QStringLiteral("issue number"), QStringLiteral("off")},
                                               {QStringLiteral("port number"), QStringLiteral("off")},
                                               {QStringLiteral("name"), QStringLiteral("off")}};
    return hints;
}
