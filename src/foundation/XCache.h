#pragma once

#include "foundation/XElement.h"

#include <QMutex>
#include <optional>
#include <variant>
#include <vector>

// The memo of one item's (or field's) element: parsed attribute values and the element's text.
// The element never changes, so the memo never goes stale. Items are read from several threads;
// one small lock guards the memo. The first read of a name decides its stored value, default
// included; every attribute is always read with one and the same default, so this never shows.
class XCache {
public:
    explicit XCache(XElementPtr element);
    XCache(const XCache &) = delete;
    XCache &operator=(const XCache &) = delete;

    const XElementPtr &element() const { return m_element; }

    // The element's text, memoised.
    QString string() const;

    qint32 intValueForAttributeName(QStringView name, qint32 defaultValue) const;
    qint64 longValueForAttributeName(QStringView name, qint64 defaultValue) const;
    QString stringValueForAttributeName(QStringView name, const QString &defaultValue = QString()) const;
    bool boolValueForAttributeName(QStringView name) const;

    // Forgets every memoised value (they are read again from the element on demand).
    void discard() const;

private:
    using Value = std::variant<qint32, qint64, bool, QString>;
    struct Entry {
        const QString *name; // interned
        Value value;
    };

    template <typename T, typename Read> T memo(QStringView name, Read read) const;

    XElementPtr m_element;
    mutable QMutex m_mutex;
    mutable std::vector<Entry> m_entries;
    mutable std::optional<QString> m_string;
};
