/*
 * Draws the display names and the lookups in both directions from one fixed table, so a position
 * in names() and the same position in values() mean the same order.
 */
#include "foundation/SortingSet.h"

#include "foundation/StringUtils.h"
#include "platform/Strings.h"

QStringList SortingSet::names() {
    QStringList names;
    for (const QString &value : values())
        names << Strings::localized(value + QStringLiteral("_text"));
    return names;
}

const QStringList &SortingSet::values() {
    static const QStringList values = {QStringLiteral("title_asc"),    QStringLiteral("title_desc"),
                                       QStringLiteral("modified_asc"), QStringLiteral("modified_desc"),
                                       QStringLiteral("created_asc"),  QStringLiteral("created_desc"),
                                       QStringLiteral("size_asc"),     QStringLiteral("size_desc")};
    return values;
}

std::optional<QString> SortingSet::valueAtIndex(qsizetype index) {
    if (index < 0 || index >= values().size())
        return std::nullopt;
    return values().at(index);
}

// The miss value lies beyond the table, so valueAtIndex() turns it into nullopt instead of reading
// out of bounds.
qsizetype SortingSet::indexOfValue(const QString &value) {
    const qsizetype index = values().indexOf(value);
    return index < 0 ? StringUtils::notFound : index;
}
