#include "platform/HeapRelease.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Orvel::Platform {
namespace {

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

#if defined(__GLIBC__)
// A picture-sized block is no mapping of its own, and once freed the next one of its size is
// written without the system handing out its pages again. With the library's defaults it would
// be mapped (unless a larger mapped block was freed before) and unmapped when freed.
TEST(HeapRelease, ALargeBlockStaysInTheHeapAndIsReusedWithoutFreshPages) {
    if (!HeapRelease::KeepLargeBuffersInHeap())
        GTEST_SKIP() << "this allocator takes no large-block settings";
    constexpr std::size_t kBlock = 12u << 20;
    constexpr long kPages = static_cast<long>(kBlock / 4096);
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    auto first = std::make_unique_for_overwrite<std::uint8_t[]>(kBlock);
    std::memset(first.get(), 1, kBlock);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
    first.reset();

    const long before = MinorFaults();
    auto again = std::make_unique_for_overwrite<std::uint8_t[]>(kBlock);
    std::memset(again.get(), 2, kBlock);
    const long faults = MinorFaults() - before;
    EXPECT_LT(faults, kPages / 8) << "of " << kPages << " pages";
    EXPECT_EQ(again[kBlock - 1], 2);
    again.reset();
    // What the heap kept goes back on request.
    (void)HeapRelease::ReturnFreePages();
}
#endif

} // namespace
} // namespace Orvel::Platform
