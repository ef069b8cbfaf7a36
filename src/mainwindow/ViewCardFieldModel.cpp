/*
 * Decides from a field's kind how its value is shown and which action and history button go with
 * it, keeping no state between calls.
 */
#include "mainwindow/ViewCardFieldModel.h"

#include "foundation/MiscUtils.h"
#include "tools/OneTimePasswordModel.h"

namespace {
const QString creditCardNumberToken = QStringLiteral("cc-number");
} // namespace

QString ViewCardFieldModel::displayValue(const XField &field, bool showPassword) {
    const QString value = field.value();
    if (value.isEmpty())
        return QString();
    // The mask has a fixed length and so does not tell how long the value is: 3 or 30 characters
    // both show eight marks. The empty test above comes first, so a password without a value shows
    // nothing instead of a mask.
    if (field.isPassword() || field.isSecret())
        return showPassword ? value : QString(maskedPasswordLength, maskCharacter);
    if (field.isPin())
        return showPassword ? value : QString(maskedPinLength, maskCharacter);
    if (field.autofill() == creditCardNumberToken)
        return MiscUtils::formatCreditCardNumber(value);
    return value;
}

QString ViewCardFieldModel::actionType(const XField &field) {
    // Tested first, so a hidden field offers "password" whatever its type.
    if (field.isHidden())
        return QStringLiteral("password");
    const QString type = field.type();
    if (type == QLatin1String("website") || type == QLatin1String("email") || type == QLatin1String("phone"))
        return type;
    return field.valueType();
}

bool ViewCardFieldModel::showsHistoryButton(const XField &field) {
    return (field.isHidden() || field.isOneTimePassword()) && field.hasHistory();
}

QString ViewCardFieldModel::oneTimeCodeDisplay(const QString &code, bool rightToLeft) {
    return OneTimePasswordModel::displayCode(code, rightToLeft);
}
