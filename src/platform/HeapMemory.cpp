#include "platform/HeapMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void HeapMemory::releaseFreePages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
