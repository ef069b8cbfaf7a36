/*
 * Serves the names the inline lookup can't read as two words, by copying them, and asks XName only
 * when the memo misses.
 */
#include "foundation/XNameMemo.h"

#include "foundation/XName.h"

#include <algorithm>

const QString *XNameMemo::internCopied(const char *utf8, size_t size) {
    if (size > wordBytes) {
        std::string bytes(utf8, size);
        const auto found = m_longer.find(bytes);
        if (found != m_longer.end())
            return found->second;
        const QString *interned = XName::intern(utf8, qsizetype(size));
        m_longer.emplace(std::move(bytes), interned);
        return interned;
    }
    // Zero padding yields the same two words as the masked wide read, so both paths share a slot.
    char first[wordBytes] = {};
    std::memcpy(first, utf8, size);
    quint64 head;
    quint64 tail;
    std::memcpy(&head, first, sizeof head);
    std::memcpy(&tail, first + sizeof head, sizeof tail);
    return find(head, tail, size, utf8);
}

const QString *XNameMemo::fill(Slot &slot, quint64 head, quint64 tail, const char *utf8, size_t size) {
    slot.head = head;
    slot.tail = tail;
    slot.size = size;
    slot.interned = XName::intern(utf8, qsizetype(size));
    return slot.interned;
}

const QString *XNameMemo::intern(const char *utf8) {
    const size_t size = std::strlen(utf8);
    // Only the name's own bytes count as readable here, so one under sixteen bytes gets copied.
    return intern(utf8, size, utf8 + size);
}
