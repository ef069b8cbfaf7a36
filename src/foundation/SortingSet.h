#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The card orders the user can choose; a value is what the "sorting" setting stores.
class SortingSet {
public:
    // The localised display names, in table order.
    static QStringList names();
    static const QStringList &values();
    static std::optional<QString> valueAtIndex(qsizetype index);
    // The position of the value, or StringUtils::notFound.
    static qsizetype indexOfValue(const QString &value);
};
