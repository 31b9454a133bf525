#include "engine/graphics/TexelOccupancy.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every box over a 40 x 27 picture with a few inks scattered (tiles at the edges, inside, and
// the short last row) gives the answer a direct look at the texels of the tiles it meets gives.
TEST(TexelOccupancyTest, EveryBoxAgreesWithTheTexels) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 27;
    std::vector<std::uint32_t> texels(kWidth * kHeight, 0u);
    texels[0] = 0x00000001u;                // colour, first tile
    texels[5 * kWidth + 20] = 0x01000000u;  // alpha, inside
    texels[12 * kWidth + 39] = 0xFF102030u; // both, last column
    texels[26 * kWidth + 9] = 0x00000100u;  // colour, short last row
    texels[17 * kWidth + 30] = 0x80000000u; // alpha
    TexelOccupancy occupancy;
    occupancy.Build(texels, kWidth, kHeight, kWidth);
    const auto expected = [&](int left, int top, int right, int bottom, std::uint8_t inks) {
        const auto tileStart = [](int v, int size) { return (std::clamp(v, 0, size - 1) >> 3) << 3; };
        const auto tileEnd = [](int v, int size) {
            return std::min(((std::clamp(v, 0, size - 1) >> 3) << 3) + 8, size);
        };
        for (int y = tileStart(top, kHeight); y < tileEnd(bottom, kHeight); ++y) {
            for (int x = tileStart(left, kWidth); x < tileEnd(right, kWidth); ++x) {
                const std::uint32_t t = texels[y * kWidth + x];
                const bool colour = (t & 0x00FFFFFFu) != 0 && (inks & TexelOccupancy::kColourInk) != 0;
                const bool alpha = (t >> 24) != 0 && (inks & TexelOccupancy::kAlphaInk) != 0;
                if (colour || alpha)
                    return false;
            }
        }
        return true;
    };
    const int xs[] = {-5, 0, 3, 7, 8, 15, 16, 23, 24, 31, 32, 39, 45};
    const int ys[] = {-2, 0, 4, 7, 8, 12, 16, 17, 23, 24, 26, 30};
    for (const std::uint8_t inks : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}})
        for (const int left : xs)
            for (const int right : xs)
                for (const int top : ys)
                    for (const int bottom : ys) {
                        if (left > right || top > bottom)
                            continue;
                        ASSERT_EQ(occupancy.Blank(left, top, right, bottom, inks),
                                  expected(left, top, right, bottom, inks))
                            << left << "," << top << " .. " << right << "," << bottom << " inks " << int(inks);
                    }
}

TEST(TexelOccupancyTest, NothingBuiltIsInkedEverywhere) {
    TexelOccupancy occupancy;
    EXPECT_FALSE(occupancy.Blank(0, 0, 3, 3, TexelOccupancy::kAlphaInk));
    EXPECT_TRUE(occupancy.InkedEverywhere(TexelOccupancy::kAlphaInk));
    const std::vector<std::uint32_t> tooFew(10, 0u);
    occupancy.Build(tooFew, 4, 4, 4); // 16 texels asked of 10
    EXPECT_FALSE(occupancy.Blank(0, 0, 3, 3, TexelOccupancy::kAlphaInk));
    EXPECT_TRUE(occupancy.InkedEverywhere(TexelOccupancy::kColourInk));
}

// An ink is held everywhere when every tile has a texel of it, the short last column and row of
// tiles too: an opaque picture's alpha, not the colour of one with a black tile.
TEST(TexelOccupancyTest, InkedEverywhereOnlyWhenNoTileLacksIt) {
    constexpr std::uint8_t colour = TexelOccupancy::kColourInk;
    constexpr std::uint8_t alpha = TexelOccupancy::kAlphaInk;
    struct Case {
        const char* name;
        std::uint32_t fill;
        std::int32_t spotX, spotY; // one texel set to 0 (-1: none)
        std::uint8_t inks;
        bool everywhere;
    } const cases[] = {
        {"OpaqueAlpha", 0xFF102030u, -1, -1, alpha, true},
        {"OpaqueColour", 0xFF102030u, -1, -1, colour, true},
        {"EitherOfBoth", 0xFF102030u, -1, -1, static_cast<std::uint8_t>(colour | alpha), true},
        {"BlackLacksColour", 0xFF000000u, -1, -1, colour, false},
        {"BlackHasAlpha", 0xFF000000u, -1, -1, alpha, true},
        {"OneTexelOfATileStillInks", 0xFF102030u, 19, 11, alpha, true},
        {"NoInkAsked", 0xFF102030u, -1, -1, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> texels(20 * 12, c.fill);
        if (c.spotX >= 0)
            texels[c.spotY * 20 + c.spotX] = 0u;
        TexelOccupancy occupancy;
        occupancy.Build(texels, 20, 12, 20);
        EXPECT_EQ(occupancy.InkedEverywhere(c.inks), c.everywhere) << c.name;
    }
    // The last tile (4 x 4 texels) blank: the colour and alpha are no longer everywhere.
    std::vector<std::uint32_t> texels(20 * 12, 0xFF102030u);
    for (int y = 8; y < 12; ++y)
        for (int x = 16; x < 20; ++x)
            texels[y * 20 + x] = 0u;
    TexelOccupancy occupancy;
    occupancy.Build(texels, 20, 12, 20);
    EXPECT_FALSE(occupancy.InkedEverywhere(alpha));
    EXPECT_FALSE(occupancy.InkedEverywhere(colour));
}

} // namespace
} // namespace Orvel
