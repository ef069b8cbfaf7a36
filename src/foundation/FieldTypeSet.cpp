/*
 * Translates between stored field types and their display names through two parallel lists, where
 * one index means the same type in both. The table is built at first use and then kept, so the
 * names stay in the language of that moment.
 */
#include "foundation/FieldTypeSet.h"

#include "platform/Strings.h"

namespace {
// values must be declared before names and filled first, since the constructor derives each name
// from it: "pin" looks up "pin_type".
struct Table {
    QStringList values{QStringLiteral("text"),
                       QStringLiteral("number"),
                       QStringLiteral("login"),
                       QStringLiteral("password"),
                       QStringLiteral("one_time_password"),
                       QStringLiteral("expiry"),
                       QStringLiteral("website"),
                       QStringLiteral("email"),
                       QStringLiteral("phone"),
                       QStringLiteral("date"),
                       QStringLiteral("pin"),
                       QStringLiteral("secret")};
    QStringList names;

    Table() {
        for (const QString &value : std::as_const(values))
            names << Strings::localized(value + QStringLiteral("_type"), Strings::databaseTable);
    }
};

const Table &table() {
    static const Table built;
    return built;
}
} // namespace

const QStringList &FieldTypeSet::names() {
    return table().names;
}

const QStringList &FieldTypeSet::values() {
    return table().values;
}

QString FieldTypeSet::valueByName(const QString &name) {
    // If two types shared a display name, the first listed would be returned.
    const qsizetype index = table().names.indexOf(name);
    return index < 0 ? QString() : table().values.at(index);
}

QString FieldTypeSet::nameOfValue(const QString &value) {
    const qsizetype index = table().values.indexOf(value);
    // Index 0 is the fallback, so "text" has to stay first in the list.
    return table().names.at(index < 0 ? 0 : index);
}
