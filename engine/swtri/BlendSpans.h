#pragma once

#include "engine/swtri/RasterTexture.h"

#include <cstdint>

namespace Orvel {

// The blended span kernels that run: the SSE2 ones, or their plain twins where SSE2 is
// missing or the plain kernels are forced (Platform::KernelChoice). Arguments as
// BlendSpanPlain.
class BlendSpans {
public:
    static void Argb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                     std::uint32_t v, std::uint32_t du, std::uint32_t dv);
    static void Rgb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                    std::uint32_t v, std::uint32_t du, std::uint32_t dv);
};

} // namespace Orvel
