#pragma once

#include "foundation/XCache.h"

#include <QString>
#include <atomic>
#include <memory>

// An immutable view of one item element of a database document ("card", "label", "ghost",
// "record"), with the memo of its attribute values. Items are shared between threads and never
// change; builders make new ones.
class XItem {
public:
    enum class Kind { Item, Card, Label, Ghost, Record };

    static constexpr QStringView idAttribute = u"id";
    static constexpr QStringView timeStampAttribute = u"time_stamp";
    static constexpr QStringView firstStampAttribute = u"first_stamp";
    // Read only, as a fallback for a missing "first_stamp"; never written.
    static constexpr QStringView prevStampAttribute = u"prev_stamp";

    explicit XItem(XElementPtr element);
    virtual ~XItem();
    XItem(const XItem &) = delete;
    XItem &operator=(const XItem &) = delete;

    virtual Kind kind() const { return Kind::Item; }

    const XElementPtr &element() const { return m_cache.element(); }
    const XCache &cache() const { return m_cache; }

    // "id", 0 when absent.
    qint32 itemId() const;
    // "time_stamp", 0 when absent.
    qint64 timeStamp() const;
    // "first_stamp" when not 0, else "prev_stamp" when not 0, else "time_stamp".
    qint64 firstStamp() const;

    // The stamp `steps` milliseconds after `stamp`, held at the largest value instead of wrapping:
    // a wrapped stamp would be written back as the oldest and make every later merge see a change.
    static qint64 stampAfter(qint64 stamp, qint64 steps);

    // "id" of a bare element, read directly (no memo).
    static qint32 itemIdForElement(const XElement &element);

    // Same id and same time stamp, whatever the kinds.
    bool isEqual(const XItem &other) const;
    bool operator==(const XItem &other) const { return isEqual(other); }

    virtual QString description() const;
    // The text the diagnostic log shows for the item.
    virtual QString niceDescription() const { return description(); }

    // A new item of kind T over the given item's element. Elements never change, so sharing the
    // element is as good as copying it and keeps one tree in memory.
    template <typename T> static std::shared_ptr<const T> cloneItem(const XItem &item) {
        return std::make_shared<const T>(item.element());
    }

private:
    enum ReadFlag : quint8 { ItemIdRead = 1, TimeStampRead = 2 };

    XCache m_cache;
    // The id and stamp that every list, index and merge reads, kept here rather than in the memo:
    // no allocation per item, and lock-free once read. Two threads racing read the same values.
    mutable std::atomic<qint64> m_timeStamp{0};
    mutable std::atomic<qint32> m_itemId{0};
    mutable std::atomic<quint8> m_read{0};
};

using XItemPtr = std::shared_ptr<const XItem>;
