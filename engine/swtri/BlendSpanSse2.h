#pragma once

#include "engine/swtri/RasterTexture.h"

#include <cstdint>

namespace Orvel {

// BlendSpanPlain in SSE2, four pixels at a time: the texels are fetched one by one and mixed
// together. Four ARGB pixels of which one is not opaque go to the plain twin.
class BlendSpanSse2 {
public:
#if defined(__SSE2__)
    static void Argb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                     std::uint32_t v, std::uint32_t du, std::uint32_t dv);
    static void Rgb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                    std::uint32_t v, std::uint32_t du, std::uint32_t dv);
#endif
};

} // namespace Orvel
