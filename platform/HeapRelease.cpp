#include "platform/HeapRelease.h"

#include "platform/Diagnostics.h"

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

namespace {

bool ApplyLargeBlockSettings() {
#if defined(__GLIBC__)
    constexpr int kLargestHeapBlock = 32 << 20;
    constexpr int kTrimmedTop = 16 << 20;
    if (mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimmedTop) == 1)
        return true;
    Diagnostics::Log("heap: the allocator refused the large-block settings; pictures get fresh pages");
    return false;
#else
    Diagnostics::Log("heap: no large-block settings for this C library");
    return false;
#endif
}

} // namespace

bool HeapRelease::KeepLargeBuffersInHeap() {
    // Settings of the process: applied, or reported, once.
    static const bool applied = ApplyLargeBlockSettings();
    return applied;
}

} // namespace Orvel::Platform
