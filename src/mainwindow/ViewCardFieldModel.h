#pragma once

#include "foundation/XField.h"

#include <QString>

// How the card view shows one field: the text on screen (masked, formatted), what a click copies,
// which action the field offers and whether it offers its history.
class ViewCardFieldModel {
public:
    // Eight for passwords and secrets, four for PINs.
    static constexpr int maskedPasswordLength = 8;
    static constexpr int maskedPinLength = 4;
    static constexpr QChar maskCharacter = QChar(0x2219);

    // Empty for an empty value; a masked run for a hidden value unless shown; a card number in
    // groups of four; otherwise the value.
    static QString displayValue(const XField &field, bool showPassword);
    // Always the raw value: the masked or formatted text is never copied.
    static QString clipboardValue(const XField &field) { return field.value(); }
    // "password" for a hidden field; the type or value type when "website", "email" or "phone";
    // otherwise the value type (which may be none of them, then no action).
    static QString actionType(const XField &field);
    // Hidden and one-time-password fields offer their history when they have one.
    static bool showsHistoryButton(const XField &field);

    // A code split after half its digits with a space between, inside left-to-right embedding
    // marks; unsplit in a right-to-left interface.
    static QString oneTimeCodeDisplay(const QString &code, bool rightToLeft);
};
