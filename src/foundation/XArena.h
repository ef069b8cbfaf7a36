#pragma once

#include "foundation/XNode.h"

#include <cstddef>
#include <memory>
#include <mutex>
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

private:
    static constexpr size_t chunkSize = 64 * 1024;
    // Larger requests get a block of their own.
    static constexpr size_t largeSize = chunkSize / 8;

    std::vector<void *> m_blocks;
    char *m_next = nullptr;
    char *m_end = nullptr;
    std::mutex m_mutex; // guards the two lists below: edits may come later, from any one thread
    std::vector<XNodePtr> m_kept;
    std::vector<XElement *> m_adopted;
};
