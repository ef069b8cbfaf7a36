/*
 * Reads a login field's name and value and translates its short "fieldType" code into a field
 * type. The code "I" marks a field as bookkeeping instead.
 */
#include "exchange/PuxLoginField.h"

#include "exchange/ImportFormat.h"

bool PuxLoginField::isService() const {
    return ImportFormat::jsonText(m_contents, "fieldType") == QLatin1String("I");
}

QString PuxLoginField::name() const {
    return ImportFormat::jsonText(m_contents, "name");
}

QString PuxLoginField::value() const {
    return ImportFormat::jsonText(m_contents, "value");
}

// Codes are compared exactly, so "TEL" gives "phone", while a code without a case here falls
// through to the guess.
QString PuxLoginField::type(const QString &guessedType) const {
    const QString kind = ImportFormat::jsonText(m_contents, "fieldType");
    if (kind == QLatin1String("E"))
        return QStringLiteral("email");
    if (kind == QLatin1String("U"))
        return QStringLiteral("website");
    if (kind == QLatin1String("N"))
        return QStringLiteral("number");
    if (kind == QLatin1String("P"))
        return QStringLiteral("password");
    if (kind == QLatin1String("TEL"))
        return QStringLiteral("phone");
    return guessedType;
}
