// Freed heap memory keeps its bytes until the allocator hands it out again, so a master password or
// a card's value that passed through any string (ours, Qt's, a library's) would stay readable in a
// core dump or a swapped page long after its owner let it go. The program therefore replaces the C
// library's free and realloc with versions that overwrite a block before giving it back. Allocation
// itself stays the C library's; only the way out changes. Linked into the program alone: the
// command-line tool and the tests keep the plain allocator.
//
// Under AddressSanitizer the sanitizer owns the allocator (and poisons freed memory itself), so the
// replacement is left out.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && defined(__GLIBC__)

#include <cstddef>
#include <cstring>
#include <malloc.h>

extern "C" {

// The C library's own entry points, which the replacements forward to.
void __libc_free(void *pointer);
void *__libc_malloc(size_t size);
void *__libc_realloc(void *pointer, size_t size);

void free(void *pointer) noexcept {
    if (pointer)
        explicit_bzero(pointer, malloc_usable_size(pointer));
    __libc_free(pointer);
}

// The C library's realloc frees a block it moves without wiping it, and hands the cut-off end of a
// shrunk block back as it is: a growing block is moved here, a shrinking one wiped past its new end.
void *realloc(void *pointer, size_t size) noexcept {
    if (!pointer)
        return __libc_malloc(size);
    if (size == 0) {
        free(pointer);
        return nullptr;
    }
    const size_t usable = malloc_usable_size(pointer);
    if (size <= usable) {
        explicit_bzero(static_cast<char *>(pointer) + size, usable - size);
        return __libc_realloc(pointer, size);
    }
    void *moved = __libc_malloc(size);
    if (!moved)
        return nullptr; // the old block stays valid, as realloc promises
    std::memcpy(moved, pointer, usable);
    free(pointer);
    return moved;
}

} // extern "C"

#endif
