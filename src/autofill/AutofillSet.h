#pragma once

#include <QStringList>

// The vocabulary of autofill roles with their display names, in the order the set-autofill sheet
// offers them. Display names come from the "database" string table. Main thread.
class AutofillSet {
public:
    static const QStringList &names();
    static const QStringList &values();
    // The role value of the first equal display name; a null string for a name outside the list.
    static QString valueByName(const QString &name);
    // The display name of the role; the name of "off" for a value outside the list (or empty).
    static QString nameOfValue(const QString &value);
    // The display-name keys, same order as values().
    static const QStringList &nameKeys();
};
