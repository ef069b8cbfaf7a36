#include "foundation/XNameMemo.h"

#include "foundation/XName.h"

#include <algorithm>
#include <cstring>

const QString *XNameMemo::intern(const char *utf8, size_t size) {
    // The first eight bytes and the length pick the slot and settle most compares without a loop.
    quint64 head = 0;
    std::memcpy(&head, utf8, std::min<size_t>(size, sizeof head));
    constexpr quint64 golden = 0x9E3779B97F4A7C15ULL;
    Slot &slot = m_slots[((head ^ (size * golden)) * golden) >> (64 - slotBits)];
    if (slot.interned && slot.size == size && slot.head == head &&
        (size <= sizeof head ||
         std::memcmp(slot.utf8.data() + sizeof head, utf8 + sizeof head, size - sizeof head) == 0))
        return slot.interned;
    slot.head = head;
    slot.size = size;
    slot.utf8.assign(utf8, size);
    slot.interned = XName::intern(utf8, qsizetype(size));
    return slot.interned;
}

const QString *XNameMemo::intern(const char *utf8) {
    return intern(utf8, std::strlen(utf8));
}
