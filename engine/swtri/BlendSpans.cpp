/*
 * Routes each blended span to the SSE2 or the plain kernel with its arguments unchanged, so
 * callers such as TexturedStep need not know which one runs. Both kernels take the same span type
 * and are interchangeable.
 */
#include "engine/swtri/BlendSpans.h"

#include "engine/swtri/BlendSpanPlain.h"
#include "engine/swtri/BlendSpanSse2.h"
#include "platform/KernelChoice.h"

namespace Orvel {

void BlendSpans::Argb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                      std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
#if defined(__SSE2__)
    // Asked once per span, not per pixel. Builds without SSE2 drop this branch and go straight to
    // the plain call.
    if (!Platform::KernelChoice::Plain()) {
        BlendSpanSse2::Argb(dst, count, texture, u, v, du, dv);
        return;
    }
#endif
    BlendSpanPlain::Argb(dst, count, texture, u, v, du, dv);
}

void BlendSpans::Rgb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                     std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
#if defined(__SSE2__)
    if (!Platform::KernelChoice::Plain()) {
        BlendSpanSse2::Rgb(dst, count, texture, u, v, du, dv);
        return;
    }
#endif
    BlendSpanPlain::Rgb(dst, count, texture, u, v, du, dv);
}

} // namespace Orvel
