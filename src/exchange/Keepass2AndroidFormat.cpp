/*
 * Puts two filters in front of KeePassFormat while an entry is read: one field name drops the
 * whole card, and a name prefix drops a single field. Everything else is passed on unchanged.
 */
#include "exchange/Keepass2AndroidFormat.h"

namespace {

const QString templatePrefix = QStringLiteral("_etm_");
const QString templateMarker = QStringLiteral("_etm_template");

} // namespace

Keepass2AndroidFormat::Keepass2AndroidFormat() {
    setName(QStringLiteral("Keepass2Android"));
    setInstructions(QStringLiteral("- Start Keepass2Android app on your phone\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'Settings' in the menu\n"
                                   "- Select 'Database' > 'Export database...'\n"
                                   "- Choose 'Keepass 2 XML (unencrypted) (.xml)'\n"
                                   "- Save the resulting XML file and copy it to your computer"));
}

void Keepass2AndroidFormat::formatDidFindFieldName(const QString &name) {
    // Needs the exact name; other names with the prefix cost only their own field, in
    // formatDidEndField.
    if (name == templateMarker) {
        dropCard();
        return;
    }
    KeePassFormat::formatDidFindFieldName(name);
}

void Keepass2AndroidFormat::formatDidEndField() {
    if (fieldBuilder()) {
        // Built just to see its name. The builder stays in place, so KeePassFormat can still take
        // the field.
        const XFieldPtr field = fieldBuilder()->build();
        if (field->name().startsWith(templatePrefix)) {
            takeField();
            return;
        }
    }
    KeePassFormat::formatDidEndField();
}
