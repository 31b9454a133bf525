#pragma once

#include "engine/swtri/FixedMath.h"
#include "engine/swtri/RasterTexture.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Orvel {

// Per-pixel operations shared by every textured fill routine. Texel coordinates are 16.16
// texels; every tap is clamped to the texture's edges, so a coordinate past a row's end
// never reads into the next row and nothing outside the texels is ever read.

inline std::int32_t ClampTexelColumn(const RasterTexture& texture, std::int32_t column) {
    return std::clamp(column, 0, texture.width - 1);
}

inline std::int32_t ClampTexelRow(const RasterTexture& texture, std::int32_t row) {
    return std::clamp(row, 0, texture.height - 1);
}

// The texel under (u, v): texel c covers u from c up to c + 1.
inline std::uint32_t SampleNearest(const RasterTexture& texture, std::int32_t u, std::int32_t v) {
    const std::int32_t column = ClampTexelColumn(texture, u >> 16);
    const std::int32_t row = ClampTexelRow(texture, v >> 16);
    return texture.pixels[row * texture.width + column];
}

// SampleNearest for a point known to lie inside the texture.
inline std::uint32_t SampleNearestInside(const RasterTexture& texture, std::int32_t u, std::int32_t v) {
    return texture.pixels[(v >> 16) * texture.width + (u >> 16)];
}

// The alpha-weighted 2 x 2 sample around (u, v), texel centres at c + 0.5: the filtered
// alpha (0..255) in the top byte and the colour premultiplied by it over 256.
// kClamp false: the caller knows every tap lies inside the texture (u and v from 0.5 up to
// but not including the last texel's centre).
template <bool kClamp = true>
inline std::uint32_t SampleBilinear(const RasterTexture& texture, std::int32_t u, std::int32_t v) {
    // Half a texel back, in 64 bits so that coordinates near the int32 limits cannot wrap.
    const std::int64_t us = static_cast<std::int64_t>(u) - 0x8000;
    const std::int64_t vs = static_cast<std::int64_t>(v) - 0x8000;
    const std::int64_t fu = us & ~std::int64_t{0xFFFF};
    const std::int64_t fv = vs & ~std::int64_t{0xFFFF};
    const std::int64_t x0 = fu >> 16;
    const std::int64_t y0 = fv >> 16;
    const std::uint32_t* t0;
    const std::uint32_t* t1;
    std::int32_t c0, c1;
    if constexpr (kClamp) {
        const std::int32_t maxColumn = texture.width - 1;
        const std::int32_t maxRow = texture.height - 1;
        c0 = static_cast<std::int32_t>(std::clamp<std::int64_t>(x0, 0, maxColumn));
        c1 = static_cast<std::int32_t>(std::clamp<std::int64_t>(x0 + 1, 0, maxColumn));
        t0 = texture.pixels + static_cast<std::int32_t>(std::clamp<std::int64_t>(y0, 0, maxRow)) * texture.width;
        t1 = texture.pixels + static_cast<std::int32_t>(std::clamp<std::int64_t>(y0 + 1, 0, maxRow)) * texture.width;
    } else {
        c0 = static_cast<std::int32_t>(x0);
        c1 = c0 + 1;
        t0 = texture.pixels + static_cast<std::int32_t>(y0) * texture.width;
        t1 = t0 + texture.width;
    }
    const std::uint32_t t00 = t0[c0];
    const std::uint32_t t10 = t0[c1];
    const std::uint32_t t01 = t1[c0];
    const std::uint32_t t11 = t1[c1];

    // Odd fractions keep each factor and its complement below 0x10000.
    const std::uint32_t fx = (static_cast<std::uint32_t>(us - fu) & 0xFFFEu) + 1u;
    const std::uint32_t fy = (static_cast<std::uint32_t>(vs - fv) & 0xFFFEu) + 1u;
    const std::uint32_t w00 = ((0x10000u - fx) * (0x10000u - fy)) >> 16;
    const std::uint32_t w10 = (fx * (0x10000u - fy)) >> 16;
    const std::uint32_t w01 = ((0x10000u - fx) * fy) >> 16;
    const std::uint32_t w11 = (fx * fy) >> 16;
    const std::uint32_t a00 = ((t00 >> 24) * w00) >> 16;
    const std::uint32_t a10 = ((t10 >> 24) * w10) >> 16;
    const std::uint32_t a01 = ((t01 >> 24) * w01) >> 16;
    const std::uint32_t a11 = ((t11 >> 24) * w11) >> 16;

    const std::uint32_t alpha = a00 + a10 + a01 + a11;
    const std::uint32_t rb =
        ((t00 & 0xFF00FFu) * a00 + (t10 & 0xFF00FFu) * a10 + (t01 & 0xFF00FFu) * a01 + (t11 & 0xFF00FFu) * a11) >> 8;
    const std::uint32_t g =
        ((t00 & 0xFF00u) * a00 + (t10 & 0xFF00u) * a10 + (t01 & 0xFF00u) * a01 + (t11 & 0xFF00u) * a11) >> 8;
    return (alpha << 24) | (rb & 0xFF00FFu) | (g & 0xFF00u);
}

// Scales red, green and blue of a colour word by the factors r, g, b (0..255, over 256);
// the top byte of the result is 0.
inline std::uint32_t ScaleColor(std::uint32_t color, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return ((((color & 0xFF0000u) * r) >> 8) & 0xFF0000u) | ((((color & 0xFF00u) * g) >> 8) & 0xFF00u) |
           ((((color & 0xFFu) * b) >> 8) & 0xFFu);
}

// A modulation colour: four factors 0..255.
struct Modulation {
    std::uint32_t a = 255;
    std::uint32_t r = 255;
    std::uint32_t g = 255;
    std::uint32_t b = 255;
};

struct ModulatedSample {
    std::uint32_t alpha = 0; // pixel alpha
    std::uint32_t color = 0; // red, green, blue; top byte 0
};

// The pixel alpha and colour of a sample of source alpha `sourceAlpha` under the
// modulation colour. A bilinear sample stays premultiplied by the new alpha.
inline ModulatedSample ModulateSample(std::uint32_t sample, std::uint32_t sourceAlpha, const Modulation& m,
                                      bool premultiplied) {
    ModulatedSample out;
    out.alpha = (sourceAlpha * m.a) >> 8;
    out.color = ScaleColor(sample, m.r, m.g, m.b);
    if (premultiplied) {
        out.color = ScaleColor(out.color, m.a, m.a, m.a);
    }
    return out;
}

// Exact division of numerators below 2^17 by 1..256 through a multiply: m = ceil(2^32 / d)
// leaves an error below 2^-15, under the 1/d that could change the quotient.
struct CoverageReciprocals {
    std::array<std::uint64_t, 257> m{};
    constexpr CoverageReciprocals() {
        for (std::uint64_t d = 1; d <= 256; ++d) {
            m[d] = ((std::uint64_t{1} << 32) + d - 1) / d;
        }
    }
    constexpr std::uint32_t Divide(std::uint32_t n, std::uint32_t d) const {
        return static_cast<std::uint32_t>((n * m[d]) >> 32);
    }
};
inline constexpr CoverageReciprocals kCoverageReciprocals{};

// The composite over a pixel that is not opaque: per channel, with the division.
inline std::uint32_t CompositeOntoTranslucent(std::uint32_t color, std::uint32_t a, std::uint32_t dest,
                                              bool premultiplied) {
    const std::uint32_t da = dest >> 24;
    const std::uint32_t inv = 256u - a;
    const std::uint32_t den = 256u - ((inv * (256u - da)) >> 8);
    std::uint32_t out = (den - 1u) << 24;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const std::uint32_t x = (color >> shift) & 0xFFu;
        const std::uint32_t d = (dest >> shift) & 0xFFu;
        const std::uint32_t destTerm = (d * da) >> 8;
        const std::uint32_t sourceTerm = premultiplied ? x : (x * a) >> 8;
        const std::uint32_t q = kCoverageReciprocals.Divide(inv * destTerm + 256u * sourceTerm, den);
        out |= std::min(q, 255u) << shift;
    }
    return out;
}

// The composite over an opaque pixel (coverage 256): each channel is the source term plus
// (256 - a) / 256 of the destination term, two channels per product with no carry.
inline std::uint32_t CompositeOverOpaque(std::uint32_t color, std::uint32_t a, std::uint32_t dest, bool premultiplied) {
    const std::uint32_t inv = 256u - a;
    const std::uint32_t dRB = (((dest & 0xFF00FFu) * 255u) >> 8) & 0xFF00FFu;
    const std::uint32_t dG = (((dest & 0xFF00u) * 255u) >> 8) & 0xFF00u;
    const std::uint32_t tRB = ((dRB * inv) >> 8) & 0xFF00FFu;
    const std::uint32_t tG = ((dG * inv) >> 8) & 0xFF00u;
    std::uint32_t sRB = color & 0xFF00FFu;
    std::uint32_t sG = color & 0xFF00u;
    if (!premultiplied) {
        sRB = ((sRB * a) >> 8) & 0xFF00FFu;
        sG = ((sG * a) >> 8) & 0xFF00u;
    }
    return 0xFF000000u | (sRB + tRB) | (sG + tG);
}

// Composite of a colour of pixel alpha a (below 240) over an ARGB pixel that keeps its own
// alpha. A pixel alpha of 0 leaves the destination as it is (it would otherwise lose one
// step of alpha, or divide by zero over a transparent pixel), and a quotient that the
// truncations push to 256 is stored as 255.
inline std::uint32_t CompositeOntoArgb(std::uint32_t color, std::uint32_t a, std::uint32_t dest, bool premultiplied) {
    if (a == 0) {
        return dest;
    }
    if ((dest >> 24) != 255u) [[unlikely]] {
        return CompositeOntoTranslucent(color, a, dest, premultiplied);
    }
    return CompositeOverOpaque(color, a, dest, premultiplied);
}

// Mix of a colour of pixel alpha a (below 240) into an RGB pixel whose top byte carries
// no alpha: weights a and 255 - a over 256, two channels per product, top byte 0xFF.
inline std::uint32_t MixOntoRgb(std::uint32_t color, std::uint32_t a, std::uint32_t dest, bool premultiplied) {
    std::uint32_t source = color & 0xFFFFFFu;
    if (!premultiplied) {
        source = ((((color & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) | ((((color & 0xFF00u) * a) >> 8) & 0xFF00u);
    }
    const std::uint32_t ia = 255u - a;
    const std::uint32_t destTerm =
        ((((dest & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu) | ((((dest & 0xFF00u) * ia) >> 8) & 0xFF00u);
    return (source + destTerm) | 0xFF000000u;
}

// Additive step: each channel of the destination plus the colour weighted by the pixel
// alpha (a straight colour times (a + 1) / 256, a premultiplied one as it is), saturated
// at 255. An ARGB pixel keeps its alpha; an RGB pixel gets the top byte 0xFF.
inline std::uint32_t AddOnto(std::uint32_t color, std::uint32_t a, std::uint32_t dest, bool premultiplied,
                             bool rgbTarget) {
    std::uint32_t out = rgbTarget ? 0xFF000000u : (dest & 0xFF000000u);
    for (int shift = 16; shift >= 0; shift -= 8) {
        const std::uint32_t x = (color >> shift) & 0xFFu;
        const std::uint32_t amount = premultiplied ? x : (x * (a + 1u)) >> 8;
        const std::uint32_t sum = ((dest >> shift) & 0xFFu) + amount;
        out |= std::min(sum, 255u) << shift;
    }
    return out;
}

} // namespace Orvel
