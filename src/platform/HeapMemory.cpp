/*
 * Hands memory back to the system by two routes: trimming the C heap, and mapping blocks that
 * never enter it. A block must go back through releasePages, as the build decides which allocator
 * it came from.
 */
#include "platform/HeapMemory.h"

#include <cstdlib>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/mman.h>

// The address sanitizer neither tracks nor scans pages mapped here: its builds take them from the heap.
#if defined(__SANITIZE_ADDRESS__)
#define KESTROVA_PAGES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTROVA_PAGES_FROM_HEAP 1
#endif
#endif

void HeapMemory::releaseFreePages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void *HeapMemory::allocatePages(std::size_t size) {
#ifdef KESTROVA_PAGES_FROM_HEAP
    void *block = std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    return block;
#else
    void *block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
#endif
}

void HeapMemory::releasePages(void *block, std::size_t size) {
#ifdef KESTROVA_PAGES_FROM_HEAP
    (void)size;
    std::free(block);
#else
    // Needs the size given to allocatePages, or part of the block stays mapped.
    munmap(block, size);
#endif
}
