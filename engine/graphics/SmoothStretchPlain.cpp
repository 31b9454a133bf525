/*
 * Resamples one row of packed pixels into four-channel cells, then blends finished cells over a
 * destination row. ShrinkRow scatters each source pixel into two cells, while EnlargeRow gathers
 * two source pixels into each cell. ComposeCells takes cells that are already complete, and
 * ComposeMixedRow first joins two rows vertically; both hand their channels to ComposePixel. Cells
 * run blue, green, red, alpha, and pixel j sits in cell j + 1, so these offsets must stay in step.
 */
#include "engine/graphics/SmoothStretchPlain.h"

#include <algorithm>

namespace Orvel {

namespace {

std::uint32_t Channel(std::uint32_t word, int c) {
    return (word >> (8 * c)) & 0xFF;
}

} // namespace

void SmoothStretchPlain::ShrinkRow(const std::uint32_t* row, const SmoothColumns& columns, std::uint32_t* cells) {
    // The loop only adds, so the row has to start at zero. A source pixel writes cell a and its
    // right neighbour, which must therefore lie inside the stride.
    std::fill_n(cells, columns.Stride(), 0u);
    for (std::int32_t i = 0; i < columns.sourceCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::uint32_t word = row[i];
        const std::uint32_t weightA = columns.weights[at * 2];
        const std::uint32_t weightB = columns.weights[at * 2 + 1];
        std::uint32_t* const cell = cells + static_cast<std::size_t>(columns.columns[at]) * 4;
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t value = Channel(word, c);
            cell[c] += value * weightA;
            cell[4 + c] += value * weightB;
        }
    }
}

void SmoothStretchPlain::EnlargeRow(const std::uint32_t* row, const SmoothColumns& columns, std::uint32_t* cells) {
    for (std::int32_t i = 0; i < columns.width; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::uint32_t p = row[columns.columns[at * 2]];
        const std::uint32_t q = row[columns.columns[at * 2 + 1]];
        const std::uint32_t u = columns.weights[at];
        std::uint32_t* const cell = cells + (at + 1) * 4;
        for (int c = 0; c < 4; ++c) {
            // The weights total 257, so a full channel gives 255 * 257 = 65535, the largest 16-bit
            // value; mixing two such rows with total weight 256 then returns (65535 * 256) >> 16 =
            // 255.
            cell[c] = Channel(p, c) * u + Channel(q, c) * (257 - u);
        }
    }
}

std::uint32_t SmoothStretchPlain::ComposePixel(std::uint32_t d, std::uint32_t blue, std::uint32_t green,
                                               std::uint32_t red, std::uint32_t alpha) {
    const std::uint32_t da = d >> 24;
    // With alpha and inv totalling 256, the two shifted products of a channel cannot exceed 255
    // together, so they do not carry into the next byte. For da = 100 and alpha = 128, na is 100 +
    // 19840 / 255 = 177.
    const std::uint32_t inv = 256 - alpha;
    const std::uint32_t na = da + (255 - da) * alpha / 255;
    const std::uint32_t b = (((d & 0xFF) * inv) >> 8) + ((blue * alpha) >> 8);
    const std::uint32_t g = ((((d >> 8) & 0xFF) * inv) >> 8) + ((green * alpha) >> 8);
    const std::uint32_t r = ((((d >> 16) & 0xFF) * inv) >> 8) + ((red * alpha) >> 8);
    return (na << 24) | (r << 16) | (g << 8) | b;
}

void SmoothStretchPlain::ComposeCells(std::uint32_t* out, const std::uint32_t* cells, std::int32_t width) {
    // The cap keeps alpha within the 0 to 255 that ComposePixel needs for 256 - alpha.
    auto value = [&](std::size_t at) { return std::min(cells[at] >> 16, 255u); };
    for (std::int32_t j = 0; j < width; ++j) {
        const std::size_t at = static_cast<std::size_t>(j + 1) * 4;
        const std::uint32_t a = value(at + 3);
        if (a != 0) {
            out[j] = ComposePixel(out[j], value(at), value(at + 1), value(at + 2), a);
        }
    }
}

template <typename Cell>
void SmoothStretchPlain::ComposeMixedRow(std::uint32_t* out, const Cell* upper, const Cell* lower, std::uint32_t u,
                                         std::int32_t width) {
    for (std::int32_t j = 0; j < width; ++j) {
        const std::size_t at = static_cast<std::size_t>(j + 1) * 4;
        auto value = [&](std::size_t c) {
            const std::uint32_t mixed =
                static_cast<std::uint32_t>(upper[at + c]) * u + static_cast<std::uint32_t>(lower[at + c]) * (256 - u);
            return std::min(mixed >> 16, 255u);
        };
        const std::uint32_t alpha = value(3);
        if (alpha != 0) {
            out[j] = ComposePixel(out[j], value(0), value(1), value(2), alpha);
        }
    }
}

// The template body lives here, so callers elsewhere can link only with these two cell types.
template void SmoothStretchPlain::ComposeMixedRow<std::uint16_t>(std::uint32_t*, const std::uint16_t*,
                                                                 const std::uint16_t*, std::uint32_t, std::int32_t);
template void SmoothStretchPlain::ComposeMixedRow<std::uint32_t>(std::uint32_t*, const std::uint32_t*,
                                                                 const std::uint32_t*, std::uint32_t, std::int32_t);

} // namespace Orvel
