#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Orvel {

// Which 8 x 8 tiles of a picture hold ink: a texel with colour (red, green or blue above 0) or
// with alpha above 0. A sample whose taps all lie in tiles without the ink a blend needs
// (transparent texels under an alpha blend, black ones under an additive blend) changes
// nothing, so a span walk can leave it out; the glows of the menus are mostly such texels.
class TexelOccupancy {
public:
    static constexpr std::uint8_t kColourInk = 1;
    static constexpr std::uint8_t kAlphaInk = 2;
    static constexpr std::int32_t kTileShift = 3;

    // Reads `width` x `height` texels, rows `stride` words apart.
    void Build(std::span<const std::uint32_t> texels, std::int32_t width, std::int32_t height, std::int32_t stride);

    // True when no tile that meets texel columns [left, right] and rows [top, bottom], both cut to
    // the picture, holds any ink of `inks`. Nothing built reads as ink everywhere.
    // Inline: the span ends of a draw ask it for every 16 pixels.
    [[nodiscard]] bool Blank(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                             std::uint8_t inks) const {
        if (mTiles.empty())
            return false;
        inks &= kColourInk | kAlphaInk;
        if (inks == 0)
            return true;
        left = std::clamp(left, 0, mWidth - 1) >> kTileShift;
        right = (std::clamp(right, 0, mWidth - 1) >> kTileShift) + 1;
        top = std::clamp(top, 0, mHeight - 1) >> kTileShift;
        bottom = (std::clamp(bottom, 0, mHeight - 1) >> kTileShift) + 1;
        const std::int32_t* sums = mSums[inks - 1u].data();
        const std::ptrdiff_t across = mColumns + 1;
        const auto at = [sums, across](std::int32_t y, std::int32_t x) { return sums[y * across + x]; };
        return at(bottom, right) - at(top, right) - at(bottom, left) + at(top, left) == 0;
    }

    // True when every tile holds some ink of `inks`, so that no box is blank of them (nothing
    // built reads as ink everywhere, as in Blank).
    [[nodiscard]] bool InkedEverywhere(std::uint8_t inks) const {
        if (mTiles.empty())
            return true;
        inks &= kColourInk | kAlphaInk;
        return inks != 0 && mSums[inks - 1u].back() == static_cast<std::int32_t>(mTiles.size());
    }

    // What its tables hold on the heap.
    [[nodiscard]] std::size_t HeapBytes() const {
        std::size_t bytes = mTiles.capacity();
        for (const std::vector<std::int32_t>& sums : mSums)
            bytes += sums.capacity() * sizeof(std::int32_t);
        return bytes;
    }

private:
    void BuildSums(std::int32_t rows);

    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mColumns = 0; // tiles across
    std::vector<std::uint8_t> mTiles;
    // For each ink mask 1..3, summed-area counts of the tiles holding any of its inks: entry
    // (y, x) counts the tiles above row y and left of column x, one row and column more than
    // the tiles. A box's count is four reads, whatever its size (span ends ask it often).
    std::array<std::vector<std::int32_t>, 3> mSums;
};

} // namespace Orvel
