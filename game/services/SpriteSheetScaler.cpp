/*
 * Resizes a sheet of stacked cels with bilinear filtering. The sample positions are worked out
 * once per axis, across the full width and down a single cel, and then reused for every cel. Each
 * target row blends pixels sideways first and then mixes two such rows, in integer arithmetic with
 * weights out of 256.
 */
#include "game/services/SpriteSheetScaler.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

// Where a target pixel's centre falls in the source, as a left or top neighbour and the weight
// of the next one in 1/256.
struct Tap {
    std::int32_t index = 0;
    std::int32_t weight = 0;
};

std::vector<Tap> Taps(std::int32_t sourceSize, std::int32_t targetSize) {
    std::vector<Tap> taps(static_cast<std::size_t>(targetSize));
    const double step = static_cast<double>(sourceSize) / targetSize;
    for (std::int32_t i = 0; i < targetSize; ++i) {
        // Pixel centres lie at half positions, hence the two halves. Going from 2 pixels to 4, the
        // positions are -0.25, 0.25, 0.75 and 1.25, clamped to 0 and 1 at the ends.
        const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(sourceSize - 1));
        // Stops one short of the last pixel so that index + 1 can be read. In the 2 to 4 case the
        // last tap is index 0 with weight 256, which yields pixel 1 in full. A single source pixel
        // gets weight 0, so no neighbour is read.
        const auto index = std::min(static_cast<std::int32_t>(at), std::max(sourceSize - 2, 0));
        const auto weight = static_cast<std::int32_t>(std::lround((at - index) * 256.0));
        taps[static_cast<std::size_t>(i)] = {index, sourceSize > 1 ? weight : 0};
    }
    return taps;
}

std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::int32_t weight) {
    std::uint32_t out = 0;
    for (std::int32_t shift = 0; shift < 32; shift += 8) {
        const auto ca = static_cast<std::int32_t>((a >> shift) & 0xFF);
        const auto cb = static_cast<std::int32_t>((b >> shift) & 0xFF);
        // The 128 rounds to nearest. Channels 0 and 255 at weight 64 give (16320 + 128) >> 8 = 64,
        // and the result cannot exceed 255, so no channel spills into the next.
        out |= static_cast<std::uint32_t>((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
    }
    return out;
}

} // namespace

ScaledSheet ScaleSpriteSheet(std::span<const std::uint32_t> pixels, std::int32_t width, std::int32_t height,
                             std::int32_t rows, float scale) {
    ScaledSheet sheet;
    // Written as a negated comparison so that a NaN scale is refused too.
    if (width <= 0 || height <= 0 || rows <= 0 || height % rows != 0 || !(scale > 0.0f) ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return sheet;
    const std::int32_t celHeight = height / rows;
    const auto targetWidth = static_cast<std::int32_t>(std::lround(width * static_cast<double>(scale)));
    const auto targetCel = static_cast<std::int32_t>(std::lround(celHeight * static_cast<double>(scale)));
    if (targetWidth <= 0 || targetCel <= 0)
        return sheet;
    sheet.width = targetWidth;
    sheet.celHeight = targetCel;
    // Built from the rounded cel height so that every cel is equally tall: three cels of 5 rows at
    // 1.5 give 3 x 8 = 24, not the 23 of rounding 22.5.
    sheet.height = targetCel * rows;
    sheet.pixels.resize(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height));
    const std::vector<Tap> across = Taps(width, targetWidth);
    const std::vector<Tap> down = Taps(celHeight, targetCel);
    // One horizontal pass over the two source rows a target row reads, then the vertical blend.
    std::vector<std::uint32_t> upper(static_cast<std::size_t>(targetWidth));
    std::vector<std::uint32_t> lower(static_cast<std::size_t>(targetWidth));
    const auto resampleRow = [&](std::int32_t sourceRow, std::vector<std::uint32_t>& out) {
        const std::uint32_t* row = pixels.data() + static_cast<std::ptrdiff_t>(sourceRow) * width;
        for (std::int32_t x = 0; x < targetWidth; ++x) {
            const Tap tap = across[static_cast<std::size_t>(x)];
            const std::uint32_t left = row[tap.index];
            out[static_cast<std::size_t>(x)] = tap.weight == 0 ? left : Blend(left, row[tap.index + 1], tap.weight);
        }
    };
    for (std::int32_t cel = 0; cel < rows; ++cel) {
        for (std::int32_t y = 0; y < targetCel; ++y) {
            const Tap tap = down[static_cast<std::size_t>(y)];
            const std::int32_t top = cel * celHeight + tap.index;
            resampleRow(top, upper);
            std::uint32_t* out = sheet.pixels.data() + static_cast<std::ptrdiff_t>(cel * targetCel + y) * targetWidth;
            // Besides saving work, this keeps a cel one row high from reading the row below it,
            // which belongs to the next cel or lies past the end.
            if (tap.weight == 0) {
                std::copy(upper.begin(), upper.end(), out);
                continue;
            }
            resampleRow(top + 1, lower);
            for (std::int32_t x = 0; x < targetWidth; ++x)
                out[x] = Blend(upper[static_cast<std::size_t>(x)], lower[static_cast<std::size_t>(x)], tap.weight);
        }
    }
    return sheet;
}

} // namespace Orvel
