// The opaque pixel copy: its top byte set, the rest as read; the AVX2 kernel against its plain twin.
#include "platform/ddraw/OpaqueCopy.h"
#include "platform/KernelChoice.h"
#include "platform/ddraw/OpaqueCopyAvx2.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace Orvel::Test {
namespace {

TEST(OpaqueCopyTest, SetsTheTopByteAndKeepsTheColour) {
    const std::vector<std::uint8_t> bytes{0x01, 0x02, 0x03, 0x00, 0x10, 0x20, 0x30, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<std::uint32_t> out(3, 0);
    Platform::OpaqueCopy::Plain(bytes, out);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF030201u, 0xFF302010u, 0xFFFFFFFFu}));
    std::vector<std::uint32_t> chosen(3, 0);
    Platform::OpaqueCopy::Copy(bytes, chosen);
    EXPECT_EQ(chosen, out);
}

#if defined(ORVEL_HAS_AVX2_KERNELS)

// Lengths around the kernel's step of eight pixels from every byte alignment of the source;
// the words past the copied ones stay as they were.
TEST(OpaqueCopyTest, Avx2MatchesThePlainCopy) {
    if (Platform::KernelChoice::Widest() < Platform::KernelSet::Avx2) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    std::mt19937 random(1216);
    std::vector<std::uint8_t> source(4 * 300);
    for (std::uint8_t& b : source)
        b = static_cast<std::uint8_t>(random());
    for (int round = 0; round < 2000; ++round) {
        const std::size_t from = random() % 32;
        const std::size_t count = random() % 3 == 0 ? random() % 20 : random() % 280;
        std::vector<std::uint32_t> plain(count + 4);
        for (std::uint32_t& word : plain)
            word = static_cast<std::uint32_t>(random());
        std::vector<std::uint32_t> wide = plain;
        const std::span<const std::uint8_t> bytes(source.data() + from, count * 4);
        Platform::OpaqueCopy::Plain(bytes, std::span<std::uint32_t>(plain).first(count));
        Platform::OpaqueCopyAvx2::Copy(bytes, std::span<std::uint32_t>(wide).first(count));
        ASSERT_EQ(wide, plain) << "round " << round << " count " << count << " from " << from;
    }
}

#endif

} // namespace
} // namespace Orvel::Test
