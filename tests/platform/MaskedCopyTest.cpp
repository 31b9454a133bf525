// The AVX2 masked copy against its plain twin, byte for byte.
#include "platform/MaskedCopy.h"
#include "platform/KernelChoice.h"
#include "platform/MaskedCopyAvx2.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace Orvel::Test {
namespace {

#if defined(ORVEL_HAS_AVX2_KERNELS)

// Lengths around the kernel's steps (32 and 128 bytes) at every alignment, into a separate
// buffer and in place; bytes outside the range stay as they were.
TEST(MaskedCopyTest, Avx2MatchesThePlainCopy) {
    if (Platform::KernelChoice::Widest() < Platform::KernelSet::Avx2) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    std::mt19937 random(1216);
    std::vector<std::uint8_t> source(1200);
    for (std::uint8_t& b : source)
        b = static_cast<std::uint8_t>(random());
    for (int round = 0; round < 3000; ++round) {
        const std::size_t from = random() % 64;
        const std::size_t to = random() % 64;
        const std::size_t count = random() % 3 == 0 ? random() % 40 : random() % 1000;
        const auto mask = static_cast<std::uint8_t>(round % 4 == 0 ? 0 : random());
        const bool inPlace = round % 5 == 0;
        std::vector<std::uint8_t> plain(source.size());
        for (std::uint8_t& b : plain)
            b = static_cast<std::uint8_t>(random());
        if (inPlace)
            plain = source;
        std::vector<std::uint8_t> wide = plain;
        const std::uint8_t* const plainFrom = inPlace ? plain.data() + to : source.data() + from;
        const std::uint8_t* const wideFrom = inPlace ? wide.data() + to : source.data() + from;
        Platform::MaskedCopy::Plain(plainFrom, plain.data() + to, count, mask);
        Platform::MaskedCopyAvx2::Copy(wideFrom, wide.data() + to, count, mask);
        ASSERT_EQ(wide, plain) << "round " << round << " count " << count << " mask " << int{mask};
    }
}

#endif

} // namespace
} // namespace Orvel::Test
