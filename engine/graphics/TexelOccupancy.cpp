/*
 * Reduces a picture to one byte per tile that tells which inks it holds, then turns those bytes
 * into summed-area tables. Build works in that order because BuildSums reads the finished tiles;
 * Blank and InkedEverywhere answer from the tables. Each Build replaces the earlier contents, and
 * too few texels for the stated size leave the tables empty.
 */
#include "engine/graphics/TexelOccupancy.h"

#include <algorithm>

namespace Orvel {

void TexelOccupancy::Build(std::span<const std::uint32_t> texels, std::int32_t width, std::int32_t height,
                           std::int32_t stride) {
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    mColumns = (mWidth + (1 << kTileShift) - 1) >> kTileShift;
    const std::int32_t rows = (mHeight + (1 << kTileShift) - 1) >> kTileShift;
    mTiles.assign(static_cast<std::size_t>(mColumns) * static_cast<std::size_t>(rows), 0);
    // The last row needs only its own width, not a full stride: 20 x 10 texels at stride 32 need 9
    // * 32 + 20 = 308 words.
    if (mWidth == 0 || mHeight == 0 || texels.size() < static_cast<std::size_t>(mHeight - 1) * stride + mWidth) {
        mWidth = 0;
        mHeight = 0;
        mTiles.clear();
        for (std::vector<std::int32_t>& sums : mSums)
            sums.clear();
        return;
    }
    for (std::int32_t y = 0; y < mHeight; ++y) {
        const std::uint32_t* row = texels.data() + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint8_t* tiles = mTiles.data() + static_cast<std::ptrdiff_t>(y >> kTileShift) * mColumns;
        for (std::int32_t x = 0; x < mWidth; x += 1 << kTileShift) {
            const std::int32_t end = std::min(x + (1 << kTileShift), mWidth);
            std::uint32_t any = 0;
            for (std::int32_t i = x; i < end; ++i)
                any |= row[i];
            const auto ink = static_cast<std::uint8_t>(((any & 0x00FFFFFFu) != 0 ? kColourInk : 0) |
                                                       ((any >> 24) != 0 ? kAlphaInk : 0));
            // Up to eight texel rows share a tile, so each adds its inks to those already found.
            tiles[x >> kTileShift] |= ink;
        }
    }
    BuildSums(rows);
}

void TexelOccupancy::BuildSums(std::int32_t rows) {
    const auto across = static_cast<std::size_t>(mColumns) + 1;
    for (std::uint8_t inks = 1; inks <= 3; ++inks) {
        std::vector<std::int32_t>& sums = mSums[inks - 1u];
        sums.assign(across * (static_cast<std::size_t>(rows) + 1), 0);
        for (std::int32_t y = 0; y < rows; ++y) {
            std::int32_t row = 0;
            for (std::int32_t x = 0; x < mColumns; ++x) {
                row += (mTiles[static_cast<std::size_t>(y) * mColumns + x] & inks) != 0 ? 1 : 0;
                // Row 0 and column 0 stay zero, so a box at the edge needs no special case. Tiles
                // inked 1, 0, 1 add 1, 1, 2 to the counts of the row above.
                sums[(y + 1) * across + x + 1] = sums[y * across + x + 1] + row;
            }
        }
    }
}

} // namespace Orvel
