#pragma once

#include "engine/swtri/RasterTexture.h"

#include <cstdint>

namespace Orvel {

// The blended nearest-texel span of the textured fill without modulation, in plain C++: the
// reference the SIMD twin is checked against, and what runs when the plain kernels are
// forced. Texel coordinates u and v (16.16, stepping by du and dv per pixel) stay inside the
// texture for the whole span. A texel of alpha up to 8 leaves the pixel, one from 240 up is
// written opaque, and the rest are mixed in.
class BlendSpanPlain {
public:
    // Onto ARGB pixels, composited over a pixel that keeps an alpha of its own.
    static void Argb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                     std::uint32_t v, std::uint32_t du, std::uint32_t dv);
    // Onto RGB pixels, whose top byte carries no alpha.
    static void Rgb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                    std::uint32_t v, std::uint32_t du, std::uint32_t dv);
};

} // namespace Orvel
