/*
 * Checks how texture sizes are picked for a picture, how a picture is cut into tiles of those
 * sizes, which pixel format the tiles get and how single texels convert. The size rules read
 * global device limits, so a TextureLimits object has to be alive before ChooseTextureSize or
 * LayOutTiles is called. The format choice reads another global, which its test saves and puts
 * back.
 */
#include "engine/display/TextureSizeRule.h"
#include "engine/display/TextureTileGrid.h"
#include "engine/graphics/MemoryImage.h"

#include <gtest/gtest.h>

namespace Orvel::Test {

namespace {

// The limits a device of 1024 x 1024 textures with the given aspect limit leaves.
class TextureLimits {
public:
    explicit TextureLimits(std::int32_t aspect, std::int32_t maximum = 1024) {
        gMinTextureWidth = 1;
        gMinTextureHeight = 1;
        gMaxTextureWidth = maximum;
        gMaxTextureHeight = maximum;
        gMaxTextureAspectRatio = aspect;
    }
    // Writes fixed values, 64 a side and aspect 1, not those found before, so two of these objects
    // must not be nested.
    ~TextureLimits() {
        gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
        gMaxTextureAspectRatio = 1;
    }
};

} // namespace

TEST(TextureSizeRuleTest, WasteTableAndPowersOfTwo) {
    // Each pair is a side and its tile. A side of 193 goes up to 256, while 300 takes 256 and
    // leaves 44 for a second tile; 600 takes 64 because nine tiles cover 576 and leave just 24.
    const std::pair<std::int32_t, std::int32_t> table[] = {{100, 128}, {193, 256},  {300, 256}, {400, 128},
                                                           {450, 512}, {600, 64},   {640, 512}, {800, 256},
                                                           {900, 128}, {960, 1024}, {0, 1},     {64, 64}};
    for (const auto& [side, tile] : table) {
        EXPECT_EQ(TextureWaste(side), tile) << side;
    }
    EXPECT_EQ(NextPowerOfTwo(-5), 1);
    EXPECT_EQ(NextPowerOfTwo(1), 1);
    EXPECT_EQ(NextPowerOfTwo(65), 128);
    // The usual test n & (n - 1) gives 0 for zero as well, so zero has to be ruled out separately.
    EXPECT_FALSE(IsPowerOfTwo(0));
    EXPECT_FALSE(IsPowerOfTwo(-4));
    EXPECT_TRUE(IsPowerOfTwo(1024));
}

TEST(TextureSizeRuleTest, ChooseTextureSize) {
    struct Case {
        std::int32_t aspect, width, height;
        bool exact;
        std::uint32_t flags;
        std::int32_t outWidth, outHeight;
    };
    // With flag 1 a side is rounded up instead of tiled: 600 becomes 1024, and the aspect limit of
    // 8 then lifts the height from 64 to 1024 / 8 = 128. A width of 2000 is first held to the
    // maximum of 1024.
    const Case cases[] = {
        {8, 64, 64, false, 0, 64, 64},     {8, 65, 65, false, 0, 128, 128},    {8, 600, 64, false, 0, 64, 64},
        {8, 600, 64, false, 1, 1024, 128}, {8, 2000, 64, false, 0, 1024, 128}, {1, 256, 32, false, 0, 256, 256},
        {8, 24, 256, true, 0, 32, 256},    {8, 300, 200, false, 2, 64, 64},    {8, 1024, 1024, false, 0, 1024, 1024},
    };
    for (const Case& c : cases) {
        // Built anew in each round, because the aspect limit differs between cases; the old object
        // is gone before the next one sets the globals.
        TextureLimits limits(c.aspect);
        std::int32_t w = c.width;
        std::int32_t h = c.height;
        ChooseTextureSize(w, h, c.exact, c.flags);
        EXPECT_EQ(w, c.outWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.outHeight) << c.width << "x" << c.height;
    }
}

TEST(TextureTileGridTest, LayOutTiles) {
    TextureLimits limits(8);
    MemoryImage image;
    image.mWidth = 300;
    image.mHeight = 200;
    TextureTileGrid grid;
    grid.LayOutTiles(image);
    EXPECT_EQ(grid.mTileWidth, 256);
    EXPECT_EQ(grid.mTileHeight, 256);
    EXPECT_EQ(grid.mColumns, 2);
    EXPECT_EQ(grid.mRows, 1);
    ASSERT_EQ(grid.mTiles.size(), 2u);
    EXPECT_EQ(grid.mTiles[0].width, 256);
    EXPECT_EQ(grid.mTiles[1].width, 64);
    EXPECT_EQ(grid.mTiles[1].height, 256);
    // The extents are picture size over tile size, 300 / 256 and 200 / 256, so more than 1 means
    // more than one tile.
    EXPECT_FLOAT_EQ(grid.mUExtent, 1.171875f);
    EXPECT_FLOAT_EQ(grid.mVExtent, 0.78125f);

    // A 600-pixel side: nine 64-pixel tiles and a remainder of 24 in a 32-texel texture.
    image.mWidth = 600;
    image.mHeight = 64;
    grid.LayOutTiles(image);
    EXPECT_EQ(grid.mColumns, 10);
    EXPECT_EQ(grid.mTiles[9].width, 32);
    EXPECT_EQ(grid.mTiles[8].width, 64);

    float uLeft, vTop, uRight, vBottom;
    // Both sizes go in as the wanted piece and come back cut to the tile. The cut is at the
    // texture's edge, not the picture's: 10 picture columns remain from 590, yet w comes back as
    // 18.
    std::int32_t w = 100;
    std::int32_t h = 10;
    const TextureTile* tile = grid.GetTilePiece(590, 5, w, h, uLeft, vTop, uRight, vBottom);
    ASSERT_EQ(tile, &grid.mTiles[9]);
    EXPECT_EQ(w, 18); // from local 14 to the texture's 32
    EXPECT_FLOAT_EQ(uLeft, 14.0f / 32.0f);
    EXPECT_FLOAT_EQ(uRight, 1.0f);
    EXPECT_FLOAT_EQ(vTop, 5.0f / 64.0f);
}

// The format of an image's textures: opaque images 16-bit unless flag 8; palettes when
// offered; A4R4G4B4 when asked for or when A8R8G8B8 is missing.
TEST(TextureTileGridTest, ChooseFormat) {
    struct Case {
        std::uint32_t offered;
        bool trans, alpha, palettised;
        std::uint32_t flags;
        std::int32_t format;
    };
    // Offered and chosen formats use the same bits. An opaque picture takes 4 when it is offered
    // and falls back to 1 without it; a palettised one takes 8, or else 1, or 2 when flag 4 asks
    // for it.
    const Case cases[] = {
        {1 | 2 | 4 | 8, false, false, false, 0, 4}, {1 | 2 | 4 | 8, false, false, false, 8, 1},
        {1 | 2 | 4 | 8, true, false, false, 0, 1},  {1 | 2 | 4 | 8, false, true, true, 0, 8},
        {1 | 2 | 4, false, true, true, 0, 1},       {1 | 2 | 4, false, true, true, 4, 2},
        {2 | 4, true, false, false, 0, 2},          {1 | 2, false, false, false, 0, 1},
    };
    const std::uint32_t saved = gTextureFormatFlags;
    for (const Case& c : cases) {
        gTextureFormatFlags = c.offered;
        MemoryImage image;
        image.mHasTrans = c.trans;
        image.mHasAlpha = c.alpha;
        image.mTextureFlags = c.flags;
        if (c.palettised) {
            image.mPalette = std::make_unique<std::uint32_t[]>(256);
            image.mPaletteIndices = std::make_unique<std::uint8_t[]>(1);
        }
        EXPECT_EQ(TextureTileGrid::ChooseFormat(image), c.format) << c.offered << " " << c.flags;
    }
    // Reached even after a mismatch, since EXPECT_EQ goes on where an ASSERT would leave the
    // function with the global changed.
    gTextureFormatFlags = saved;
}

TEST(TextureTileGridTest, TexelConversions) {
    // Each channel keeps its high four bits: 80, F0, 12, 34 become 8, F, 1, 3.
    EXPECT_EQ(PixelToA4R4G4B4(0x80F01234u), 0x8F13u);
    EXPECT_EQ(A4R4G4B4ToPixel(0x8F00u), 0x80F00000u);
    EXPECT_EQ(PixelToR5G6B5(0xFFFFFFFFu), 0xFFFFu);
    // The lost low bits come back as zeros, not as copies of the high bits, so white returns as
    // F8, FC, F8.
    EXPECT_EQ(R5G6B5ToPixel(0xFFFFu), 0xFFF8FCF8u);
    EXPECT_EQ(R5G6B5ToPixel(PixelToR5G6B5(0xFF102030u)), 0xFF102030u & 0xFFF8FCF8u);
}

} // namespace Orvel::Test
