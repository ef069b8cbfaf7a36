#include "foundation/XArena.h"

#include "foundation/XElement.h"

#include <cstdlib>
#include <new>

namespace {
// Every node holds pointers; nothing in a document needs more.
constexpr size_t alignment = alignof(void *);

size_t aligned(size_t size) {
    return (size + alignment - 1) & ~(alignment - 1);
}

void *allocateBlock(size_t size) {
    void *block = std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}
} // namespace

XArena::~XArena() {
    for (XElement *element : m_adopted)
        element->~XElement();
    m_kept.clear();
    for (void *block : m_blocks)
        std::free(block);
}

void *XArena::allocate(size_t size) {
    size = aligned(size);
    if (size > largeSize) {
        void *block = allocateBlock(size);
        m_blocks.push_back(block);
        return block;
    }
    if (size_t(m_end - m_next) < size) {
        m_next = static_cast<char *>(allocateBlock(chunkSize));
        m_end = m_next + chunkSize;
        m_blocks.push_back(m_next);
    }
    void *result = m_next;
    m_next += size;
    return result;
}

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

void XArena::adopt(XElement *element) {
    std::lock_guard lock(m_mutex);
    m_adopted.push_back(element);
}
