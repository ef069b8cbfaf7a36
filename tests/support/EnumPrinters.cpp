/*
 * Writes enumerators by name through the PrintTo overloads that GoogleTest looks for when it
 * prints a value, so a failed comparison shows a name instead of raw bytes.
 */
#include "support/EnumPrinters.h"

#include <ostream>

// A value that none of the cases names drops out of the switch and prints as its number in
// brackets, so it still shows which value came.
void PrintTo(KeychainStore::Status value, std::ostream *os) {
    switch (value) {
    case KeychainStore::Status::Success:
        *os << "Status::Success";
        return;
    case KeychainStore::Status::NotFound:
        *os << "Status::NotFound";
        return;
    case KeychainStore::Status::Failed:
        *os << "Status::Failed";
        return;
    }
    *os << "Status(" << int(value) << ')';
}

namespace {
// Shared by both colour printers, which test only for SystemRed: any other value prints as
// ControlText.
const char *colorName(bool isRed) {
    return isRed ? "SystemRed" : "ControlText";
}
} // namespace

void PrintTo(Cloud::StateColor value, std::ostream *os) {
    *os << "StateColor::" << colorName(value == Cloud::StateColor::SystemRed);
}

void PrintTo(WebDavSettingsModel::AddressColor value, std::ostream *os) {
    *os << "AddressColor::" << colorName(value == WebDavSettingsModel::AddressColor::SystemRed);
}

void PrintTo(XItem::Kind value, std::ostream *os) {
    switch (value) {
    case XItem::Kind::Item:
        *os << "Kind::Item";
        return;
    case XItem::Kind::Card:
        *os << "Kind::Card";
        return;
    case XItem::Kind::Label:
        *os << "Kind::Label";
        return;
    case XItem::Kind::Ghost:
        *os << "Kind::Ghost";
        return;
    case XItem::Kind::Record:
        *os << "Kind::Record";
        return;
    }
    *os << "Kind(" << int(value) << ')';
}
