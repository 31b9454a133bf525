/*
 * Walks a span one pixel at a time, samples a texel for each and lets its alpha decide whether the
 * pixel is kept, overwritten or mixed. One template serves both destinations; its flag is settled
 * at compile time, so the RGB loop carries no test of destination alpha.
 */
#include "engine/swtri/BlendSpanPlain.h"

#include "engine/swtri/TexelSampling.h"

namespace Orvel {

namespace {

template <bool kArgb>
void Blend(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u, std::uint32_t v,
           std::uint32_t du, std::uint32_t dv) {
    // Unsigned coordinates wrap, so a negative step works too: du = 0xFFFF0000 moves one texel
    // back.
    for (std::int64_t n = 0; n < count; ++n, u += du, v += dv) {
        const std::uint32_t sample =
            SampleNearestInside(texture, static_cast<std::int32_t>(u), static_cast<std::int32_t>(v));
        const std::uint32_t alpha = sample >> 24;
        const std::uint32_t color = sample & 0xFFFFFFu;
        const std::uint32_t d = dst[n];
        std::uint32_t mixed;
        if constexpr (kArgb) {
            if ((d >> 24) != 255u) {
                if (alpha > 8u) {
                    dst[n] = alpha >= 240u ? (color | 0xFF000000u) : CompositeOntoTranslucent(color, alpha, d, false);
                }
                // The continue still runs the loop's step, so u and v keep pace with n.
                continue;
            }
            mixed = CompositeOverOpaque(color, alpha, d, false);
        } else {
            mixed = MixOntoRgb(color, alpha, d, false);
        }
        if (alpha > 8u) {
            // Alpha 8 keeps the pixel, 9 to 239 store the mix, and 240 stores the colour with a
            // top byte of 0xFF.
            dst[n] = alpha >= 240u ? (color | 0xFF000000u) : mixed;
        }
    }
}

} // namespace

void BlendSpanPlain::Argb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                          std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
    Blend<true>(dst, count, texture, u, v, du, dv);
}

void BlendSpanPlain::Rgb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                         std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
    Blend<false>(dst, count, texture, u, v, du, dv);
}

} // namespace Orvel
