#include "engine/graphics/TexelOccupancy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Orvel {
namespace {

// A 20 x 12 picture (tiles of 8: three across, the last four texels wide; two down, the last four
// rows high) with rows padded to 24 words: blank except one black opaque texel at (3, 2) and one
// transparent red texel at (17, 9); the padding holds ink that must never be read.
std::vector<std::uint32_t> Picture() {
    std::vector<std::uint32_t> texels(24 * 12, 0u);
    for (int y = 0; y < 12; ++y)
        for (int x = 20; x < 24; ++x)
            texels[y * 24 + x] = 0xFFFFFFFFu;
    texels[2 * 24 + 3] = 0xFF000000u;
    texels[9 * 24 + 17] = 0x00FF0000u;
    return texels;
}

TEST(TexelOccupancyTest, BlankBoxesByInk) {
    const std::vector<std::uint32_t> texels = Picture();
    TexelOccupancy occupancy;
    occupancy.Build(texels, 20, 12, 24);
    constexpr std::uint8_t colour = TexelOccupancy::kColourInk;
    constexpr std::uint8_t alpha = TexelOccupancy::kAlphaInk;
    struct Case {
        int left, top, right, bottom;
        std::uint8_t inks;
        bool blank;
    } const cases[] = {
        {0, 0, 7, 7, alpha, false},                                      // the black texel's tile has alpha
        {0, 0, 7, 7, colour, true},                                      // but no colour
        {8, 0, 15, 11, static_cast<std::uint8_t>(colour | alpha), true}, // the middle column of tiles
        {16, 8, 19, 11, colour, false},                                  // the red texel has colour
        {16, 8, 19, 11, alpha, true},                                    // and no alpha
        {18, 0, 30, 7, static_cast<std::uint8_t>(colour | alpha), true}, // past the side: cut, padding unread
        {-50, -50, -1, -1, alpha, false},                                // before the picture: its first tile
        {100, 100, 200, 200, colour, false},                             // after it: its last tile
    };
    for (const Case& c : cases) {
        EXPECT_EQ(occupancy.Blank(c.left, c.top, c.right, c.bottom, c.inks), c.blank)
            << c.left << "," << c.top << " .. " << c.right << "," << c.bottom << " inks " << int(c.inks);
    }
}

TEST(TexelOccupancyTest, NothingBuiltIsInkedEverywhere) {
    TexelOccupancy occupancy;
    EXPECT_FALSE(occupancy.Blank(0, 0, 3, 3, TexelOccupancy::kAlphaInk));
    const std::vector<std::uint32_t> tooFew(10, 0u);
    occupancy.Build(tooFew, 4, 4, 4); // 16 texels asked of 10
    EXPECT_FALSE(occupancy.Blank(0, 0, 3, 3, TexelOccupancy::kAlphaInk));
}

} // namespace
} // namespace Orvel
