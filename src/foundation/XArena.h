#pragma once

#include "foundation/XNode.h"

#include <QString>
#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// The memory of one parsed document. Every element and text node the parser makes lies here, side by
// side, with its attribute values and text; links inside the document are plain pointers, and a node
// handed out is a shared pointer that keeps the whole arena alive. A document of ten thousand cards
// so costs a few hundred block allocations instead of tens of thousands, and nothing per node for a
// reference count. Nothing lying in the arena is freed before the arena itself.
class XArena : public std::enable_shared_from_this<XArena> {
public:
    XArena() = default;
    XArena(const XArena &) = delete;
    XArena &operator=(const XArena &) = delete;
    ~XArena();

    // Room that lives as long as the arena; suitably aligned for any node.
    void *allocate(size_t size);
    // Gives back the end of the last allocation (after an estimate from above).
    void shrinkLast(void *block, size_t oldSize, size_t newSize);

    // A node of this arena as a shared pointer that holds the arena.
    XNodePtr share(const XNode *node) const { return XNodePtr(shared_from_this(), node); }
    // Whether the pointer already holds this arena (a node of it, or the arena's own handle).
    bool holds(const XNodePtr &node) const {
        return !weak_from_this().owner_before(node) && !node.owner_before(weak_from_this());
    }

    // A node that lives outside the arena but is linked from it.
    void keep(XNodePtr node);
    // An element of the arena that took storage of its own when edited: destroyed with the arena.
    void adopt(XElement *element);

    // The document's attribute names, for the elements' 16-bit name references; false when the
    // table is full (the element then keeps its attributes in storage of its own).
    bool nameIndex(const QString *name, quint16 *index);
    const QString *nameAt(quint16 index) const { return m_names[index]; }

    // Values that many elements repeat under one name (a field's type, its name): an element refers
    // to the first copy instead of taking one of its own. findValue() answers the shared value's
    // index, or -1 and a slot that noteValue() fills once the value has its place in the arena.
    static constexpr quint32 noSlot = quint32(-1);
    qint32 findValue(quint16 name, const char16_t *units, quint32 length, quint32 *slot);
    void noteValue(quint32 slot, quint16 name, const char16_t *units, quint32 length);
    QStringView sharedValueAt(quint32 index) const {
        const Shared &shared = m_shared[index];
        return QStringView(shared.units, qsizetype(shared.length));
    }
    // The document is read: drops what only reading needs.
    void endReading();

private:
    struct Shared {
        const char16_t *units;
        quint32 length;
        quint16 name;
    };
    struct Slot {
        quint32 hash = 0;
        quint32 shared = 0; // index + 1; 0 when free
    };
    struct NameUse {
        quint32 lookups = 0;
        quint32 hits = 0;
    };
    // Short values only: an entry costs as much as a copy of a few units.
    static constexpr quint32 shortestShared = 3;
    static constexpr quint32 longestShared = 32;
    static constexpr size_t slotCount = 4096;
    static constexpr size_t sharedLimit = slotCount / 2;

    static constexpr size_t chunkSize = 64 * 1024;
    // Larger requests get a block of their own.
    static constexpr size_t largeSize = chunkSize / 8;

    // Chunks after the first.
    static constexpr size_t pagedChunkSize = 1024 * 1024;

    std::vector<void *> m_blocks;
    std::vector<void *> m_pages;
    char *m_next = nullptr;
    char *m_end = nullptr;
    std::mutex m_mutex; // guards the two lists below: edits may come later, from any one thread
    std::vector<XNodePtr> m_kept;
    std::vector<XElement *> m_adopted;

    // Only the reader of the document changes these; nodes are handed out after it is done.
    std::vector<const QString *> m_names;
    // A few recent names by address, in front of the search of m_names.
    struct NameMemo {
        const QString *name = nullptr;
        quint16 index = 0;
    };
    NameMemo m_nameMemo[64];
    std::unordered_map<const QString *, quint16> m_nameIndex;
    std::vector<Shared> m_shared;
    std::vector<Slot> m_slots;
    std::vector<NameUse> m_nameUse;
};
