#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

// The value history of a field: the "history" attribute, a JSON object from the decimal time in
// milliseconds at which a value was replaced to that replaced value.
class XHistory {
public:
    // Text that is empty, absent or not a JSON object gives an empty history.
    explicit XHistory(const std::optional<QString> &json = std::nullopt);

    // The values, newest time first; empty values (and values that are not text) are left out.
    QStringList values() const;
    // Stores the value under the time unless the time already has an entry (then answers false).
    bool putValue(const QString &value, qint64 modificationTime);
    // Compact JSON; nothing when it cannot be written.
    std::optional<QString> json() const;

    bool isEmpty() const { return m_object.empty(); }

private:
    // Key text to value; a value that was not text in the stored JSON is kept as null.
    std::map<QString, std::optional<QString>> m_object;
};
