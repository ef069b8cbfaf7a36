/*
 * Hands out memory by moving a pointer forward through large chunks, and gives it all back at once
 * when the arena is destroyed. While a document is read, names are turned into 16-bit indexes by
 * nameIndex(), and short repeated values are looked up with findValue() and entered with
 * noteValue(). endReading() then drops the lookup tables but keeps the lists that stored indexes
 * point into. The allocator and these tables take no lock, so one thread must do the reading; the
 * mutex covers just keep() and adopt().
 */
#include "foundation/XArena.h"

#include "foundation/XElement.h"
#include "platform/HeapMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {
// Every node holds pointers; nothing in a document needs more.
constexpr size_t alignment = alignof(void *);

// Rounds up to a multiple of the alignment, which must be a power of two for the mask to work:
// with 8-byte pointers, 13 becomes 20 and the mask cuts it to 16.
size_t aligned(size_t size) {
    return (size + alignment - 1) & ~(alignment - 1);
}

// A compare of short values in words, without a call.
bool sameUnits(const char16_t *a, const char16_t *b, quint32 length) {
    quint32 unit = 0;
    for (; unit + 4 <= length; unit += 4) {
        quint64 x;
        quint64 y;
        // memcpy because the units need not lie at an address fit for a quint64.
        std::memcpy(&x, a + unit, sizeof x);
        std::memcpy(&y, b + unit, sizeof y);
        if (x != y)
            return false;
    }
    for (; unit < length; ++unit) {
        if (a[unit] != b[unit])
            return false;
    }
    return true;
}

void *allocateBlock(size_t size) {
    void *block = std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}
} // namespace

XArena::~XArena() {
    // Adopted elements lie inside the blocks, so they are destroyed in place, without delete, and
    // before their memory goes.
    for (XElement *element : m_adopted)
        element->~XElement();
    m_kept.clear();
    for (void *block : m_blocks)
        std::free(block);
    for (void *block : m_pages)
        HeapMemory::releasePages(block, pagedChunkSize);
}

void *XArena::allocate(size_t size) {
    size = aligned(size);
    if (size > largeSize) {
        // A large block leaves m_next alone, so the current chunk goes on being filled.
        void *block = allocateBlock(size);
        m_blocks.push_back(block);
        return block;
    }
    // What is left of the old chunk is given up. A request here is at most largeSize, so a fresh
    // chunk of either kind has room for it.
    if (size_t(m_end - m_next) < size) {
        if (m_blocks.empty() && m_pages.empty()) {
            m_next = static_cast<char *>(allocateBlock(chunkSize));
            m_end = m_next + chunkSize;
            m_blocks.push_back(m_next);
        } else {
            // An arena past its first chunk holds many cards: pages of its own go back to the system
            // the moment it is freed, on whichever thread.
            m_next = static_cast<char *>(HeapMemory::allocatePages(pagedChunkSize));
            m_end = m_next + pagedChunkSize;
            m_pages.push_back(m_next);
        }
    }
    void *result = m_next;
    m_next += size;
    return result;
}

// Does nothing unless the block ends exactly at m_next, so oldSize must be the size given to
// allocate(). With 8-byte alignment, shrinking 100 to 40 moves m_next back from 104 to 40 bytes
// past the block.
void XArena::shrinkLast(void *block, size_t oldSize, size_t newSize) {
    oldSize = aligned(oldSize);
    newSize = aligned(newSize);
    if (static_cast<char *>(block) + oldSize == m_next)
        m_next = static_cast<char *>(block) + newSize;
}

void XArena::keep(XNodePtr node) {
    std::lock_guard lock(m_mutex);
    m_kept.push_back(std::move(node));
}

// Adopt an element once only: duplicates are not looked for, and its destructor would run twice.
void XArena::adopt(XElement *element) {
    std::lock_guard lock(m_mutex);
    m_adopted.push_back(element);
}

// Names are told apart by address, not by text, so callers must pass interned strings.
bool XArena::nameIndex(const QString *name, quint16 *index) {
    NameMemo &memo = m_nameMemo[(quintptr(name) >> 4) % std::size(m_nameMemo)];
    if (memo.name == name) {
        *index = memo.index;
        return true;
    }
    const auto found = m_nameIndex.find(name);
    if (found != m_nameIndex.end()) {
        *index = found->second;
    } else {
        // The last index given out is 65535; with 65536 names in the table the next new one is
        // refused.
        if (m_names.size() > std::numeric_limits<quint16>::max())
            return false;
        *index = quint16(m_names.size());
        m_names.push_back(name);
        m_nameIndex.emplace(name, *index);
    }
    memo = NameMemo{name, *index};
    return true;
}

qint32 XArena::findValue(quint16 name, const char16_t *units, quint32 length, quint32 *slot) {
    *slot = noSlot;
    if (length < shortestShared || length > longestShared)
        return -1;
    if (m_nameUse.size() <= name)
        m_nameUse.resize(size_t(name) + 1);
    // After 64 lookups, 15 hits give up (60 < 64) while 16 go on. Giving up changes neither count,
    // so it lasts until endReading().
    NameUse &use = m_nameUse[name];
    // Names whose values seldom repeat (ids, stamps, titles) stop paying for the search.
    if (use.lookups >= 64 && use.hits * 4 < use.lookups)
        return -1;
    ++use.lookups;
    if (m_slots.empty())
        m_slots.resize(slotCount);
    // Four units at a time: the values are short, and this runs for most attributes of a document.
    quint64 mixed = (quint64(name) << 32 | length) * 0x9E3779B97F4A7C15ull;
    quint32 unit = 0;
    for (; unit + 4 <= length; unit += 4) {
        quint64 word;
        std::memcpy(&word, units + unit, sizeof word);
        mixed = (mixed ^ word) * 0x100000001B3ull;
        mixed ^= mixed >> 29;
    }
    for (; unit < length; ++unit)
        mixed = (mixed ^ units[unit]) * 0x100000001B3ull;
    const quint32 hash = quint32(mixed ^ (mixed >> 32)) | 1; // 0 marks a free slot
    // Linear probing without a bound: it ends because at most half of the slots are ever filled.
    for (size_t i = hash % slotCount;; i = (i + 1) % slotCount) {
        const Slot &probe = m_slots[i];
        if (!probe.shared) {
            if (m_shared.size() < sharedLimit) {
                // The slot still counts as free until noteValue() sets its shared index, so that
                // call must come before the next search.
                m_slots[i].hash = hash;
                *slot = quint32(i);
            }
            return -1;
        }
        if (probe.hash != hash)
            continue;
        const Shared &shared = m_shared[probe.shared - 1];
        if (shared.name == name && shared.length == length && sameUnits(shared.units, units, length)) {
            ++use.hits;
            return qint32(probe.shared - 1);
        }
    }
}

// The units must already lie in the arena, since just the pointer is kept, and the slot must not
// be noSlot.
void XArena::noteValue(quint32 slot, quint16 name, const char16_t *units, quint32 length) {
    m_shared.push_back(Shared{units, length, name});
    m_slots[slot].shared = quint32(m_shared.size());
}

void XArena::endReading() {
    // Assigning new containers frees the memory, where clear() would keep a vector's capacity.
    m_slots = std::vector<Slot>();
    m_nameUse = std::vector<NameUse>();
    m_nameIndex = std::unordered_map<const QString *, quint16>();
    m_shared.shrink_to_fit();
}
