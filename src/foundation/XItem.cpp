/*
 * Reads the id and stamps of an item. itemId() and timeStamp() keep their value in the item after
 * the first read, which is valid only because the element never changes; firstStamp() asks the
 * cache instead.
 */
#include "foundation/XItem.h"

#include <limits>

XItem::XItem(XElementPtr element) : m_cache(std::move(element)) {}

XItem::~XItem() = default;

namespace {
// A value read once into its slot; `read` marks which slots hold their value.
template <typename T, typename Read>
T remembered(std::atomic<T> &slot, std::atomic<quint8> &read, quint8 flag, Read readValue) {
    // This acquire pairs with the release below: a thread that sees the flag also sees the stored
    // value, so the slot itself can be read relaxed.
    if (read.load(std::memory_order_acquire) & flag)
        return slot.load(std::memory_order_relaxed);
    const T value = readValue();
    slot.store(value, std::memory_order_relaxed);
    // The flag must be set after the slot is stored. fetch_or keeps the flag of the other slot,
    // which another thread may be setting.
    read.fetch_or(flag, std::memory_order_release);
    return value;
}
} // namespace

qint32 XItem::itemId() const {
    return remembered(m_itemId, m_read, ItemIdRead,
                      [this] { return element()->intValueForAttributeName(idAttribute, 0); });
}

qint64 XItem::timeStamp() const {
    return remembered(m_timeStamp, m_read, TimeStampRead,
                      [this] { return element()->longValueForAttributeName(timeStampAttribute, 0); });
}

qint64 XItem::firstStamp() const {
    // Zero counts as missing, so a "first_stamp" of 0 falls through to "prev_stamp".
    if (const qint64 first = m_cache.longValueForAttributeName(firstStampAttribute, 0))
        return first;
    if (const qint64 previous = m_cache.longValueForAttributeName(prevStampAttribute, 0))
        return previous;
    return timeStamp();
}

qint64 XItem::stampAfter(qint64 stamp, qint64 steps) {
    qint64 result = 0;
    // On overflow the sign of steps tells which limit was crossed: the largest value less 1, plus
    // 2 steps, gives the largest value.
    if (__builtin_add_overflow(stamp, steps, &result))
        return steps > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return result;
}

qint32 XItem::itemIdForElement(const XElement &element) {
    return element.intValueForAttributeName(idAttribute, 0);
}

bool XItem::isEqual(const XItem &other) const {
    return itemId() == other.itemId() && timeStamp() == other.timeStamp();
}

QString XItem::description() const {
    return QStringLiteral("XItem <%1> #%2").arg(element()->name()).arg(itemId());
}
