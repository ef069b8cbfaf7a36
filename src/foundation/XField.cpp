/*
 * Answers questions about one field by reading its element's attributes and text on each call, so
 * only the parsed history and the display type are kept between calls. Those two share one mutex
 * and follow the same path: look under the lock, compute without it, then lock again to store.
 * Scoring joins three steps: needsScoring tells whether a score is due, calcScore computes it
 * without storing it, and isScoreValid ties a stored score to the value it was made from.
 */
#include "foundation/XField.h"

#include "foundation/ExpiryUtils.h"
#include "foundation/NameUtils.h"
#include "foundation/PasswordStrengthModel.h"
#include "foundation/RegexUtils.h"
#include "foundation/SettingsModel.h"
#include "foundation/StringUtils.h"
#include "foundation/XHistory.h"

XField::XField(XElementPtr element) : m_cache(std::move(element)) {}

QString XField::name() const {
    return m_cache.stringValueForAttributeName(nameAttribute);
}

QString XField::type() const {
    return m_cache.stringValueForAttributeName(typeAttribute, defaultType);
}

QString XField::value() const {
    return m_cache.string();
}

bool XField::hasValue() const {
    return !value().isEmpty();
}

QString XField::autofill() const {
    return m_cache.stringValueForAttributeName(autofillAttribute);
}

std::optional<QString> XField::historyJson() const {
    const std::optional<QStringView> json = element()->attribute(historyAttribute);
    if (!json || json->isEmpty())
        return std::nullopt;
    return json->toString();
}

QStringList XField::history() const {
    {
        QMutexLocker lock(&m_mutex);
        if (m_history)
            return *m_history;
    }
    // Parsing runs unlocked, so two threads may both do it; the element never changes, and the
    // second check keeps whichever list was stored first.
    QStringList values = XHistory(historyJson()).values();
    QMutexLocker lock(&m_mutex);
    if (!m_history)
        m_history = std::move(values);
    return *m_history;
}

bool XField::isExpiry() const {
    const QString fieldType = type();
    if (fieldType == QLatin1String("expiry"))
        return true;
    return fieldType == QLatin1String("date") && NameUtils::isExpiry(name());
}

bool XField::isSearchable() const {
    return isSearchable(SettingsModel::instance().isSearchPasswords());
}

bool XField::isSearchable(bool searchPasswords) const {
    // One-time passwords stay out of search even when searchPasswords is true.
    if (isOneTimePassword())
        return false;
    return searchPasswords || !isHidden();
}

qint64 XField::score() const {
    return m_cache.longValueForAttributeName(scoreAttribute, noScore);
}

bool XField::needsScoring() const {
    // The validity test comes last because it hashes the value, which other types and empty fields
    // are thus spared.
    return hasValue() && (isPassword() || isExpiry()) && !isScoreValid();
}

qint64 XField::calcScore() const {
    if (isPassword()) {
        const std::optional<PasswordStrength> strength = PasswordStrengthModel::instance().strengthOfPassword(value());
        return strength ? strength->score : noScore;
    }
    if (isExpiry())
        return ExpiryUtils::expiryMillisFromString(value());
    return noScore;
}

bool XField::isScoreValid() const {
    // A stored -1 counts as no score, whatever the hash says.
    if (!element()->hasAttribute(scoreAttribute) || score() == noScore)
        return false;
    const QString hash = m_cache.stringValueForAttributeName(hashAttribute);
    // Editing the value changes its MD5, which makes the old score stale; hex case is ignored, so
    // "AB" matches "ab".
    return !hash.isEmpty() && hash.compare(StringUtils::md5Hash(value()), Qt::CaseInsensitive) == 0;
}

QString XField::valueType() const {
    {
        QMutexLocker lock(&m_mutex);
        if (m_valueType)
            return *m_valueType;
    }
    QString kind = type();
    const QString text = value();
    // A missing type also reads as "text" and is examined here, while any other type is returned
    // as it stands. The first matching shape wins, and phone-like text that is also a number stays
    // "text".
    if (kind == defaultType && !text.isEmpty()) {
        if (RegexUtils::isUrl(text))
            kind = QStringLiteral("website");
        else if (RegexUtils::isEmail(text))
            kind = QStringLiteral("email");
        else if (RegexUtils::isPhoneNumber(text) && !RegexUtils::isNumber(text))
            kind = QStringLiteral("phone");
    }
    QMutexLocker lock(&m_mutex);
    if (!m_valueType)
        m_valueType = std::move(kind);
    return *m_valueType;
}
