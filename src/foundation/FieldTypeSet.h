#pragma once

#include <QString>
#include <QStringList>

// The field types a card field can have, with their display names from the "database" string
// table, in a fixed order. "application" is not listed; it shows as "text".
class FieldTypeSet {
public:
    static const QStringList &names();
    static const QStringList &values();
    // The type whose display name equals the argument; a null string when none does.
    static QString valueByName(const QString &name);
    // The display name of the type; the display name of "text" for any type not listed.
    static QString nameOfValue(const QString &value);
};
