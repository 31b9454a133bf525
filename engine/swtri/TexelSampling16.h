#pragma once

#include "engine/swtri/FixedMath.h"
#include "engine/swtri/RasterTexture.h"

#include <cstdint>

namespace Orvel {

// Texel reads of the fill routines for 16-bit targets. They neither clamp nor wrap per
// axis: a texel position addresses the texel array as row * width + column, a column past
// the row's end reads on in the next row, and only an index outside the array reads as 0
// (black, alpha 0). So no coordinate can read outside the texels.

// The texel under (u, v), with u and v as unsigned words (a negative coordinate is a very
// large column or row).
inline std::uint32_t FetchTexel(const RasterTexture& texture, std::uint32_t u, std::uint32_t v) {
    const std::uint32_t index = (v >> 16) * static_cast<std::uint32_t>(texture.width) + (u >> 16);
    return index < static_cast<std::uint32_t>(texture.texelCount) ? texture.pixels[index] : 0u;
}

// The texel at a signed index of any size, 0 outside the array.
inline std::uint32_t TexelAtIndex(const RasterTexture& texture, std::int64_t index) {
    return (index >= 0 && index < texture.texelCount) ? texture.pixels[index] : 0u;
}

// FetchTexel for a position known to lie inside the texture.
inline std::uint32_t FetchTexelInside(const RasterTexture& texture, std::uint32_t u, std::uint32_t v) {
    return texture.pixels[(v >> 16) * static_cast<std::uint32_t>(texture.width) + (u >> 16)];
}

// The alpha-weighted 2 x 2 sample at (u, v), texel centres at c + 0.5: the filtered alpha
// (0..255) in the top byte and red, green and blue premultiplied by it (each at most the
// alpha). Every step truncates. The tap index is formed in 64 bits, so large textures and
// far coordinates cannot overflow it. kGuarded false: the caller knows that all four taps
// lie inside the texture (u and v from half a texel to half a texel before the far edge).
template <bool kGuarded = true>
inline std::uint32_t SampleBilinearByIndex(const RasterTexture& texture, std::int32_t u, std::int32_t v) {
    const std::int64_t su = static_cast<std::int64_t>(u) - 0x8000;
    const std::int64_t sv = static_cast<std::int64_t>(v) - 0x8000;
    const std::int64_t fu = su & ~std::int64_t{0xFFFF}; // floor, also below zero
    const std::int64_t fv = sv & ~std::int64_t{0xFFFF};
    const std::int64_t index = (fv >> 16) * texture.width + (fu >> 16);
    std::uint32_t t00, t10, t01, t11;
    if constexpr (kGuarded) {
        t00 = TexelAtIndex(texture, index);
        t10 = TexelAtIndex(texture, index + 1);
        t01 = TexelAtIndex(texture, index + texture.width);
        t11 = TexelAtIndex(texture, index + texture.width + 1);
    } else {
        const std::uint32_t* const row = texture.pixels + index;
        t00 = row[0];
        t10 = row[1];
        t01 = row[texture.width];
        t11 = row[texture.width + 1];
    }

    // Odd fractions keep each factor and its complement within 1..65535, so no product
    // below leaves 32 bits.
    const std::uint32_t wx = (static_cast<std::uint32_t>(su - fu) & 0xFFFEu) + 1u;
    const std::uint32_t wy = (static_cast<std::uint32_t>(sv - fv) & 0xFFFEu) + 1u;
    const std::uint32_t area00 = ((0x10000u - wx) * (0x10000u - wy)) >> 16;
    const std::uint32_t area10 = ((0x10000u - wy) * wx) >> 16;
    const std::uint32_t area01 = ((0x10000u - wx) * wy) >> 16;
    const std::uint32_t area11 = (wx * wy) >> 16;
    const std::uint32_t w00 = ((t00 >> 24) * area00) >> 16;
    const std::uint32_t w10 = ((t10 >> 24) * area10) >> 16;
    const std::uint32_t w01 = ((t01 >> 24) * area01) >> 16;
    const std::uint32_t w11 = ((t11 >> 24) * area11) >> 16;

    // The tap weights sum to at most 255, so red and blue sum side by side in one word.
    const std::uint32_t alpha = w00 + w10 + w01 + w11;
    const std::uint32_t rb =
        ((t00 & 0xFF00FFu) * w00 + (t10 & 0xFF00FFu) * w10 + (t01 & 0xFF00FFu) * w01 + (t11 & 0xFF00FFu) * w11) >> 8;
    const std::uint32_t g =
        ((t00 & 0xFF00u) * w00 + (t10 & 0xFF00u) * w10 + (t01 & 0xFF00u) * w01 + (t11 & 0xFF00u) * w11) >> 8;
    return (alpha << 24) | (rb & 0xFF00FFu) | (g & 0xFF00u);
}

} // namespace Orvel
