#include "platform/HeapRelease.h"

// Any C library header names the library (__GLIBC__) for the test below.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Orvel::Platform {

bool HeapRelease::ReturnFreePages() {
#if defined(__GLIBC__)
    // Every arena is trimmed, the loading thread's among them.
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

} // namespace Orvel::Platform
