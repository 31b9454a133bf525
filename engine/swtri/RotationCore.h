#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Orvel {

// The core of the rotated bilinear blits, shared by the memory image and the surface image:
// the mapping of destination pixels back into the source rectangle in 16.16 fixed point,
// the clipping of each row to the pixels whose centre the rotated source covers, and the
// 2 x 2 taps with their bilinear weights. What a sample does to the destination pixel is the
// caller's pixel operation.
//
// Mapping, for angle a, centre (cx, cy) relative to the source rectangle and placement
// (x, y): the source point (u, v) lands on X = x + cx + (u - cx) cos a + (v - cy) sin a,
// Y = y + cy - (u - cx) sin a + (v - cy) cos a. Destination pixel (X, Y) is drawn when the
// inverse of its centre lies inside the source rectangle, and samples there: the whole
// rectangle is drawn, its outer half-texels with the edges clamped, and a half turn about
// the centre shows every column and row.

// The four source words around a sample and their bilinear weights (0..65535, from odd
// 16-bit fractions so that no weight product overflows 32 bits).
// Source words of a rotated draw, relative to the source rectangle: 32-bit pixels, or
// palette indices looked up in their palette.
struct RotationDirectWords {
    const std::uint32_t* origin;
    std::int32_t stride;
    std::uint32_t operator()(std::int32_t column, std::int32_t row) const { return origin[row * stride + column]; }
};

struct RotationPaletteWords {
    const std::uint32_t* palette;
    const std::uint8_t* origin;
    std::int32_t stride;
    std::uint32_t operator()(std::int32_t column, std::int32_t row) const {
        return palette[origin[row * stride + column]];
    }
};

struct RotationTaps {
    std::uint32_t p00 = 0, p10 = 0, p01 = 0, p11 = 0;
    std::uint32_t w00 = 0, w10 = 0, w01 = 0, w11 = 0;
};

// The destination area a rotated blit walks, in destination pixels.
struct RotationBox {
    double mX = 0.0;
    double mY = 0.0;
    double mWidth = 0.0;
    double mHeight = 0.0;
};

struct RotationGeometry {
    double angle = 0.0;
    float x = 0.0f; // placement
    float y = 0.0f;
    float centerX = 0.0f; // relative to the source rectangle
    float centerY = 0.0f;
    std::int32_t width = 0; // source rectangle size
    std::int32_t height = 0;
    RotationBox box; // destination area to walk, already clipped
    // The left edge of the area a draw over the whole target walks (unset: the box's): each row's
    // samples are stepped from its first column, so a box cut further by a clip gives the whole
    // draw's samples.
    std::optional<double> wholeLeft;
};

namespace RotationCoreDetail {

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}

// Narrows [first, last] to the steps k with lo <= start + k * step < hi.
inline void ClipSteps(std::int64_t start, std::int64_t step, std::int64_t lo, std::int64_t hi, std::int64_t& first,
                      std::int64_t& last) {
    if (step == 0) {
        if (start < lo || start >= hi) {
            last = first - 1;
        }
        return;
    }
    if (step > 0) {
        first = std::max(first, CeilDiv(lo - start, step));
        last = std::min(last, FloorDiv(hi - 1 - start, step));
    } else {
        first = std::max(first, CeilDiv(hi - 1 - start, step));
        last = std::min(last, FloorDiv(lo - start, step));
    }
}

} // namespace RotationCoreDetail

// Walks every destination pixel of the box that the rotated source covers, calling
// pixelOp(X, Y, taps). Source is read as source(column, row) within the rectangle.
template <class Source, class PixelOp>
void RotateBilinear(const RotationGeometry& g, const Source& source, PixelOp&& pixelOp) {
    using namespace RotationCoreDetail;
    // Sample positions step in 32-bit 16.16, which holds sources up to 16384 pixels a side.
    constexpr std::int32_t kMaxSide = 16384;
    if (g.width <= 0 || g.height <= 0 || g.width > kMaxSide || g.height > kMaxSide || !(g.box.mWidth > 0.0) ||
        !(g.box.mHeight > 0.0)) {
        return;
    }
    const double c = std::cos(g.angle);
    const double s = std::sin(g.angle);
    const std::int64_t stepX = static_cast<std::int64_t>(c * 65536.0);
    const std::int64_t stepY = static_cast<std::int64_t>(s * 65536.0);

    // Pixels whose centre lies in the box.
    const std::int64_t firstColumn = static_cast<std::int64_t>(std::ceil(g.box.mX - 0.5));
    const std::int64_t endColumn = static_cast<std::int64_t>(std::ceil(g.box.mX + g.box.mWidth - 0.5));
    const std::int64_t firstRow = static_cast<std::int64_t>(std::ceil(g.box.mY - 0.5));
    const std::int64_t endRow = static_cast<std::int64_t>(std::ceil(g.box.mY + g.box.mHeight - 0.5));

    const std::int64_t loX = -0x8000;
    const std::int64_t hiX = static_cast<std::int64_t>(g.width) * 65536 - 0x8000;
    const std::int64_t loY = -0x8000;
    const std::int64_t hiY = static_cast<std::int64_t>(g.height) * 65536 - 0x8000;

    const std::int64_t walkColumn =
        g.wholeLeft ? std::min(static_cast<std::int64_t>(std::ceil(*g.wholeLeft - 0.5)), firstColumn) : firstColumn;
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        // Pixel centres map to texel-centre coordinates (texel c at c + 0.5 in the source).
        const double dx = static_cast<double>(walkColumn) + 0.5 - g.centerX - g.x;
        const double dy = static_cast<double>(row) + 0.5 - g.centerY - g.y;
        const double u = (dx * c - dy * s + g.centerX - 0.5) * 65536.0;
        const double v = (dy * c + dx * s + g.centerY - 0.5) * 65536.0;
        // Rows far outside the source cannot draw; keep the arithmetic in range.
        if (!(std::fabs(u) < 1e15) || !(std::fabs(v) < 1e15)) {
            continue;
        }
        const std::int64_t sx = static_cast<std::int64_t>(u);
        const std::int64_t sy = static_cast<std::int64_t>(v);
        std::int64_t first = firstColumn - walkColumn;
        std::int64_t last = endColumn - walkColumn - 1;
        ClipSteps(sx, stepX, loX, hiX, first, last);
        ClipSteps(sy, stepY, loY, hiY, first, last);
        if (first > last) {
            continue;
        }
        // Inside the span both coordinates lie within the source, so 32 bits hold them.
        std::int32_t px = static_cast<std::int32_t>(sx + first * stepX);
        std::int32_t py = static_cast<std::int32_t>(sy + first * stepY);
        const std::int32_t ax = static_cast<std::int32_t>(stepX);
        const std::int32_t ay = static_cast<std::int32_t>(stepY);
        for (std::int64_t k = first; k <= last; ++k, px += ax, py += ay) {
            const std::int32_t x0 = px >> 16;
            const std::int32_t y0 = py >> 16;
            const std::int32_t c0 = std::max(x0, 0);
            const std::int32_t c1 = std::min(x0 + 1, g.width - 1);
            const std::int32_t r0 = std::max(y0, 0);
            const std::int32_t r1 = std::min(y0 + 1, g.height - 1);
            const std::uint32_t fx = (static_cast<std::uint32_t>(px) & 0xFFFEu) | 1u;
            const std::uint32_t fy = (static_cast<std::uint32_t>(py) & 0xFFFEu) | 1u;
            RotationTaps taps;
            taps.p00 = source(c0, r0);
            taps.p10 = source(c1, r0);
            taps.p01 = source(c0, r1);
            taps.p11 = source(c1, r1);
            taps.w00 = ((0x10000u - fx) * (0x10000u - fy)) >> 16;
            taps.w10 = ((0x10000u - fy) * fx) >> 16;
            taps.w01 = ((0x10000u - fx) * fy) >> 16;
            taps.w11 = (fx * fy) >> 16;
            pixelOp(static_cast<std::int32_t>(walkColumn + k), static_cast<std::int32_t>(row), taps);
        }
    }
}

} // namespace Orvel
