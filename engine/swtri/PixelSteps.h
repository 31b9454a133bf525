#pragma once

#include "engine/swtri/BlendSpans.h"
#include "engine/swtri/RasterColor.h"
#include "engine/swtri/RasterTexture.h"
#include "engine/swtri/SpanWalk.h"
#include "engine/swtri/TexelBlendArgb.h"
#include "engine/swtri/TexelSampling.h"
#include "engine/swtri/TexelSampling16.h"

#include <algorithm>
#include <cstdint>

namespace Orvel {

// Pixel policies for FillTriangle. Each one is a compile-time combination of destination
// format, flags, sampling and draw mode, so the pixel loop of an instantiation tests none.

enum class RasterTarget { Argb, Rgb }; // format codes 0x8888 and 0x888

// An interpolated 16.16 colour channel held to 0..255.99: rounding at the triangle's edges
// can push a channel just below 0, which must not wrap round to a full value.
inline std::uint32_t ClampChannel(std::uint32_t value) {
    const std::int32_t v = static_cast<std::int32_t>(value);
    return static_cast<std::uint32_t>(std::clamp(v, 0, 0xFFFFFF));
}

// Untextured fill with the interpolated vertex colours, optionally times the tint (applied
// once to the vertices), onto ARGB or RGB pixels; alpha up to 8 leaves the pixel, above 240
// writes it opaque. The additive form adds the colour weighted by its alpha instead.
template <RasterTarget kTarget, bool kTint, bool kAdditive>
struct GouraudStep {
    using DestinationPixel = std::uint32_t;
    static constexpr bool kVertexColour = true;
    static constexpr bool kTextured = false;
    static constexpr bool kTintVertices = kTint;

    GouraudStep(const RasterTexture*, const RasterColor*) {}

    void Pixel(std::uint32_t* dst, const std::uint32_t* k) const {
        const std::uint32_t alpha = ClampChannel(k[0]);
        const std::uint32_t r = ClampChannel(k[1]);
        const std::uint32_t g = ClampChannel(k[2]);
        const std::uint32_t b = ClampChannel(k[3]);
        if constexpr (kAdditive) {
            const std::uint32_t color = (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | (b >> 16);
            *dst = AddOnto(color, alpha >> 16, *dst, false, kTarget == RasterTarget::Rgb);
        } else if (alpha > 0xF00000u) {
            *dst = 0xFF000000u | (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | ((b >> 16) & 0xFFu);
        } else if (alpha > 0x80000u) {
            const std::uint32_t sa = alpha >> 16;
            const std::uint32_t d = *dst;
            if constexpr (kTarget == RasterTarget::Argb) {
                const std::uint32_t da = d >> 24;
                const std::uint32_t outA = 0x100u - (((0x100u - sa) * (0x100u - da)) >> 8);
                const std::uint32_t sR = (r * sa) & 0xFF000000u;
                const std::uint32_t sG = ((g >> 8) * sa) & 0xFF0000u;
                const std::uint32_t sB = ((b >> 16) * sa) & 0xFF00u;
                const std::uint32_t dR = (((d & 0xFF0000u) * da) >> 8) & 0xFF0000u;
                const std::uint32_t dG = (((d & 0xFF00u) * da) >> 8) & 0xFF00u;
                const std::uint32_t dB = (((d & 0xFFu) * da) >> 8) & 0xFFu;
                const std::uint32_t inv = 0x100u - sa;
                const std::uint32_t outR = ((inv * dR + sR) / outA) & 0xFF0000u;
                const std::uint32_t outG = ((inv * dG + sG) / outA) & 0xFF00u;
                const std::uint32_t outB = ((inv * dB + sB) / outA) & 0xFFu;
                *dst = ((outA - 1u) << 24) | outR | outG | outB;
            } else {
                const std::uint32_t ia = 255u - sa;
                const std::uint32_t rb = ((((r & 0xFF0000u) | (b >> 16)) * sa) >> 8) & 0xFF00FFu;
                const std::uint32_t gg = (((g & 0xFF0000u) * sa) >> 16) & 0xFF00u;
                const std::uint32_t dRB = (((d & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu;
                const std::uint32_t dG = (((d & 0xFF00u) * ia) >> 8) & 0xFF00u;
                *dst = ((rb | gg) + (dRB | dG)) | 0xFF000000u;
            }
        }
    }
};

// Textured fill. kBlend takes the sample's own alpha as source alpha (up to 8 leaves the
// pixel); without it the source alpha is 255. The modulation colour is the tint, the
// interpolated vertex colour or their product. A bilinear sample is premultiplied.
template <RasterTarget kTarget, bool kBlend, bool kVertexColourFlag, bool kTint, bool kBilinear, bool kAdditive>
struct TexturedStep {
    using DestinationPixel = std::uint32_t;
    static constexpr bool kVertexColour = kVertexColourFlag;
    static constexpr bool kTextured = true;
    static constexpr bool kTintVertices = false;
    static constexpr bool kModulated = kVertexColourFlag || kTint;

    // Copied, so that stores to the destination cannot make the loop reload the fields.
    const RasterTexture texture;
    Modulation tint;

    TexturedStep(const RasterTexture* textureRecord, const RasterColor* color) : texture(*textureRecord) {
        if constexpr (kTint) {
            tint.a = static_cast<std::uint32_t>(std::clamp(color->a, 0, 255));
            tint.r = static_cast<std::uint32_t>(std::clamp(color->r, 0, 255));
            tint.g = static_cast<std::uint32_t>(std::clamp(color->g, 0, 255));
            tint.b = static_cast<std::uint32_t>(std::clamp(color->b, 0, 255));
        }
    }

    Modulation ModulationAt(const std::uint32_t* k) const {
        if constexpr (kVertexColourFlag && kTint) {
            return {(tint.a * ClampChannel(k[0])) >> 24, (tint.r * ClampChannel(k[1])) >> 24,
                    (tint.g * ClampChannel(k[2])) >> 24, (tint.b * ClampChannel(k[3])) >> 24};
        } else if constexpr (kVertexColourFlag) {
            return {ClampChannel(k[0]) >> 16, ClampChannel(k[1]) >> 16, ClampChannel(k[2]) >> 16,
                    ClampChannel(k[3]) >> 16};
        } else {
            return tint;
        }
    }

    // A whole span: where the texel coordinates of both ends lie inside the texture, every
    // pixel between does too, and the span samples without clamping.
    void Span(std::uint32_t* dst, std::int64_t count, std::uint32_t* k, const std::uint32_t* dk) const {
        const std::int64_t u0 = static_cast<std::int32_t>(k[4]);
        const std::int64_t v0 = static_cast<std::int32_t>(k[5]);
        const std::int64_t u1 = u0 + (count - 1) * static_cast<std::int32_t>(dk[4]);
        const std::int64_t v1 = v0 + (count - 1) * static_cast<std::int32_t>(dk[5]);
        const std::int64_t margin = kBilinear ? 0x8000 : 0;
        const std::int64_t uHi = (static_cast<std::int64_t>(texture.width) << 16) - margin;
        const std::int64_t vHi = (static_cast<std::int64_t>(texture.height) << 16) - margin;
        const bool inside = std::min(u0, u1) >= margin && std::max(u0, u1) < uHi && std::min(v0, v1) >= margin &&
                            std::max(v0, v1) < vHi;
        if (inside) {
            Run<false>(dst, count, k, dk);
        } else {
            Run<true>(dst, count, k, dk);
        }
    }

    template <bool kClamp>
    void Run(std::uint32_t* dst, std::int64_t count, std::uint32_t* k, const std::uint32_t* dk) const {
        constexpr int kFirst = kVertexColourFlag ? 0 : 4;
        if constexpr (!kClamp && kBlend && !kAdditive && !kModulated && !kBilinear) {
            // The blended nearest span of a plain texture: the span kernels.
            if constexpr (kTarget == RasterTarget::Argb) {
                BlendSpans::Argb(dst, count, texture, k[4], k[5], dk[4], dk[5]);
            } else {
                BlendSpans::Rgb(dst, count, texture, k[4], k[5], dk[4], dk[5]);
            }
            const auto steps = static_cast<std::uint32_t>(count);
            k[4] += steps * dk[4];
            k[5] += steps * dk[5];
            return;
        } else if constexpr (!kClamp && kBlend && !kAdditive && !kModulated && kBilinear) {
            RunFiltered(dst, count, k, dk);
            return;
        }
        // A private copy whose address never escapes: destination stores cannot alias it.
        const TexturedStep local = *this;
        WalkSpan<kFirst>(count, k, dk,
                         [&local, dst](std::int64_t n, const std::uint32_t* at) { local.Pixel<kClamp>(dst + n, at); });
    }

    // The blended bilinear span of a plain texture inside its edges: the samples are filtered
    // in chunks, then blended onto the pixels together (the same words as Pixel, a sample of
    // all four taps inside being the same without the clamp).
    void RunFiltered(std::uint32_t* dst, std::int64_t count, std::uint32_t* k, const std::uint32_t* dk) const {
        constexpr std::int64_t kChunk = 64;
        std::uint32_t samples[kChunk];
        std::uint32_t u = k[4];
        std::uint32_t v = k[5];
        for (std::int64_t done = 0; done < count;) {
            const std::int64_t n = std::min(kChunk, count - done);
            SampleBilinearRun<false>(texture, u, v, dk[4], dk[5], samples, static_cast<std::size_t>(n));
            BlendTexelRun<PremultipliedOnto32<kTarget == RasterTarget::Argb>>(samples, dst + done,
                                                                              static_cast<std::size_t>(n));
            u += static_cast<std::uint32_t>(n) * dk[4];
            v += static_cast<std::uint32_t>(n) * dk[5];
            done += n;
        }
        k[4] = u;
        k[5] = v;
    }

    template <bool kClamp = true>
    void Pixel(std::uint32_t* dst, const std::uint32_t* k) const {
        const std::int32_t u = static_cast<std::int32_t>(k[4]);
        const std::int32_t v = static_cast<std::int32_t>(k[5]);
        std::uint32_t sample;
        if constexpr (kBilinear) {
            sample = SampleBilinear<kClamp>(texture, u, v);
        } else if constexpr (kClamp) {
            sample = SampleNearest(texture, u, v);
        } else {
            sample = SampleNearestInside(texture, u, v);
        }
        std::uint32_t sourceAlpha = 255u;
        if constexpr (kBlend && kAdditive) {
            sourceAlpha = sample >> 24;
            if (sourceAlpha <= 8u) {
                return;
            }
        } else if constexpr (kBlend) {
            sourceAlpha = sample >> 24;
        }
        std::uint32_t alpha = sourceAlpha;
        std::uint32_t color = sample & 0xFFFFFFu;
        if constexpr (kModulated) {
            const ModulatedSample modulated = ModulateSample(sample, sourceAlpha, ModulationAt(k), kBilinear);
            alpha = modulated.alpha;
            color = modulated.color;
        }
        if constexpr (kBlend && !kAdditive) {
            // Texel alphas vary from pixel to pixel, so the three outcomes (leave, copy, mix)
            // are all computed and one is selected, rather than branched to.
            const std::uint32_t d = *dst;
            std::uint32_t mixed;
            if constexpr (kTarget == RasterTarget::Argb) {
                if ((d >> 24) != 255u) [[unlikely]] {
                    if (sourceAlpha > 8u && alpha != 0u) {
                        *dst = alpha >= 240u ? (color | 0xFF000000u)
                                             : CompositeOntoTranslucent(color, alpha, d, kBilinear);
                    }
                    return;
                }
                mixed = alpha == 0u ? d : CompositeOverOpaque(color, alpha, d, kBilinear);
            } else {
                mixed = MixOntoRgb(color, alpha, d, kBilinear);
            }
            const std::uint32_t drawn = alpha >= 240u ? (color | 0xFF000000u) : mixed;
            *dst = sourceAlpha <= 8u ? d : drawn;
        } else if constexpr (kAdditive) {
            *dst = AddOnto(color, alpha, *dst, kBilinear, kTarget == RasterTarget::Rgb);
        } else if (alpha >= 240u) {
            *dst = color | 0xFF000000u;
        } else if constexpr (kTarget == RasterTarget::Argb) {
            *dst = CompositeOntoArgb(color, alpha, *dst, kBilinear);
        } else {
            *dst = MixOntoRgb(color, alpha, *dst, kBilinear);
        }
    }
};

} // namespace Orvel
