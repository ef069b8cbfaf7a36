#pragma once

#include <cstddef>

// The process heap. Memory freed in the middle of the heap stays with the process until something
// hands it back; after a large import frees gigabytes of short-lived copies, that is worth one call.
class HeapMemory {
public:
    // Gives the free pages of every heap arena back to the system (nothing where the C library
    // cannot).
    static void releaseFreePages();

    // Pages of their own, outside the heap: released, they go back to the system at once, whichever
    // thread releases them. The heap keeps what one thread frees for the arena of the thread that
    // allocated it, so blocks that workers fill and other threads free would otherwise pile up.
    // Throws std::bad_alloc when there is no memory.
    static void *allocatePages(std::size_t size);
    static void releasePages(void *block, std::size_t size);
};
