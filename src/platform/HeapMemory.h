#pragma once

// The process heap. Memory freed in the middle of the heap stays with the process until something
// hands it back; after a large import frees gigabytes of short-lived copies, that is worth one call.
class HeapMemory {
public:
    // Gives the free pages of every heap arena back to the system (nothing where the C library
    // cannot).
    static void releaseFreePages();
};
