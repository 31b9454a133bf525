#pragma once

#include "engine/swtri/RasterTexture.h"

#include <cstdint>

namespace Orvel {

// A blended nearest-texel span of the textured fill without modulation: count pixels from dst
// on, texel coordinates u and v (16.16, stepping by du and dv per pixel) inside the texture for
// the whole span. A texel of alpha up to 8 leaves the pixel, one from 240 up is written opaque,
// and the rest are mixed in. Every kernel of the span has this type: the plain one, its SSE2
// twin, and the one that runs.
using BlendSpanFunction = void(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                               std::uint32_t v, std::uint32_t du, std::uint32_t dv);

// The blended span kernels that run: the SSE2 ones, or their plain twins where SSE2 is
// missing or the plain kernels are forced (Platform::KernelChoice).
class BlendSpans {
public:
    // Onto ARGB pixels, composited over a pixel that keeps an alpha of its own.
    static BlendSpanFunction Argb;
    // Onto RGB pixels, whose top byte carries no alpha.
    static BlendSpanFunction Rgb;
};

} // namespace Orvel
