/*
 * Checks how a colour passes between a packed word, with alpha in the top byte and then red, green
 * and blue, and its four integer channels. The two directions are not exact inverses. A packed
 * alpha of 0 is read as opaque, while ToInt writes an alpha of 0 as it stands.
 */
#include "engine/graphics/Color.h"

#include <gtest/gtest.h>

#include <array>

namespace Orvel::Test {
namespace {

struct PackedCase {
    std::uint32_t packed;
    Color expected;
};

TEST(ColorTest, PackedValueGivesChannelsAndOpaqueForZeroAlpha) {
    const PackedCase cases[] = {
        {0x00000000u, Color(0, 0, 0, 255)},          {0x00FF8000u, Color(255, 128, 0, 255)},
        {0x80FFFFFFu, Color(255, 255, 255, 128)},    {0x01000000u, Color(0, 0, 0, 1)},
        {0xFF102030u, Color(0x10, 0x20, 0x30, 255)},
    };
    for (const PackedCase& c : cases) {
        const Color color(c.packed);
        EXPECT_EQ(color, c.expected) << std::hex << c.packed;
    }
}

TEST(ColorTest, ConstructorsAgree) {
    EXPECT_EQ(Color(), Color(0, 0, 0, 255));
    EXPECT_EQ(Color(10, 20, 30), Color(10, 20, 30, 255));
    const std::array<std::int32_t, 3> row{7, 8, 9};
    EXPECT_EQ(Color(std::span<const std::int32_t, 3>(row)), Color(7, 8, 9, 255));
    EXPECT_NE(Color(10, 20, 30, 254), Color(10, 20, 30, 255));
    EXPECT_NE(Color(11, 20, 30), Color(10, 20, 30));
}

TEST(ColorTest, ToIntPacksWithoutMasking) {
    struct Case {
        Color color;
        std::uint32_t expected;
    };
    // Green sits 8 bits up, so a green of 256 becomes 0x10000, the lowest bit of red.
    const Case cases[] = {
        {Color(255, 255, 255, 255), 0xFFFFFFFFu},
        {Color(0x12, 0x34, 0x56, 0x78), 0x78123456u},
        // A channel out of range spills into its neighbour.
        {Color(0, 256, 0, 0), 0x00010000u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.color.ToInt(), c.expected);
    }
    // With the 32 bits all set, the word read as a signed number is -1.
    EXPECT_EQ(static_cast<std::int32_t>(Color(255, 255, 255, 255).ToInt()), -1);
}

TEST(ColorTest, WhiteColorMeansNoTint) {
    EXPECT_EQ(gWhiteColor, Color(255, 255, 255, 255));
}

} // namespace
} // namespace Orvel::Test
