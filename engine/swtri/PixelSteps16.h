#pragma once

#include "engine/swtri/Pixel16Format.h"
#include "engine/swtri/RasterColor.h"
#include "engine/swtri/RasterTexture.h"
#include "engine/swtri/RotationCore.h"
#include "engine/swtri/SpanWalk.h"
#include "engine/swtri/TexelBlend16.h"
#include "engine/swtri/TexelSampling.h"
#include "engine/swtri/TexelSampling16.h"

#include <algorithm>
#include <cstdint>

namespace Orvel {

// Pixel policies of FillTriangle for RGB565 and RGB555 destinations (Format is Rgb565 or
// Rgb555). All per-pixel work is on unsigned 32-bit words with truncating shifts. These
// members were made for 16-bit screens and keep their own thresholds: a source alpha of
// 240 or more is stored straight, below that it is blended with the 5-bit inverse alpha,
// and an alpha of 0 that is blended still scales the destination by 31/32.

// The integer part (0..255) of an interpolated 16.16 colour channel. Rounding at a
// triangle's edge can take a channel just below 0: that counts as 0, not as a full value.
inline std::uint32_t ChannelFactor(std::uint32_t interpolant) {
    return static_cast<std::int32_t>(interpolant) < 0 ? 0u : interpolant >> 16;
}

// The interpolated channel held at 0 or above, still in 16.16.
inline std::uint32_t NonNegative(std::uint32_t interpolant) {
    return static_cast<std::int32_t>(interpolant) < 0 ? 0u : interpolant;
}

// Untextured fill with the interpolated vertex colour, optionally times the tint (applied
// to the vertices once per triangle). Alpha above 240.0 stores the colour, above 8.0 blends,
// 8.0 or less (and below zero) leaves the pixel.
template <class Format, bool kTint>
struct GouraudStep16 {
    using DestinationPixel = std::uint16_t;
    static constexpr bool kVertexColour = true;
    static constexpr bool kTextured = false;
    static constexpr bool kTintVertices = kTint;

    GouraudStep16(const RasterTexture*, const RasterColor*) {}

    void Pixel(std::uint16_t* dst, const std::uint32_t* k) const {
        const std::int32_t a = static_cast<std::int32_t>(k[0]);
        if (a <= 0x80000) {
            return;
        }
        const std::uint32_t r = NonNegative(k[1]);
        const std::uint32_t g = NonNegative(k[2]);
        const std::uint32_t b = NonNegative(k[3]);
        if (a > 0xF00000) {
            *dst =
                static_cast<std::uint16_t>(Format::Pack((r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | ((b >> 16) & 0xFFu)));
            return;
        }
        const std::uint32_t alpha = static_cast<std::uint32_t>(a) >> 16;
        const std::uint32_t rb = ((((r & 0xFF0000u) | (b >> 16)) * alpha) >> 8) & 0xFF00FFu;
        const std::uint32_t gg = (((g & 0xFF0000u) * alpha) >> 16) & 0xFF00u;
        *dst = OverPremultiplied<Format>(rb | gg, alpha, *dst);
    }
};

// Textured fill. Nearest: one texel; with kBlend its alpha is the source alpha (8 or less
// leaves the pixel), without it the source alpha is 255. Bilinear: the alpha-weighted 2 x 2
// sample, premultiplied (without kBlend its alpha counts as 255 while the colour stays
// weighted). The modulator is the tint or the interpolated vertex colour; with both, the
// tint was applied to the vertices and the vertex colour modulates.
template <class Format, bool kBlend, bool kVertexColourFlag, bool kTint, bool kBilinear>
struct TexturedStep16 {
    using DestinationPixel = std::uint16_t;
    static constexpr bool kVertexColour = kVertexColourFlag;
    static constexpr bool kTextured = true;
    static constexpr bool kTintVertices = kVertexColourFlag && kTint;
    static constexpr bool kModulated = kVertexColourFlag || kTint;

    // Copied, so that stores to the destination cannot make the loop reload the fields.
    const RasterTexture texture;
    Modulation tint;

    TexturedStep16(const RasterTexture* textureRecord, const RasterColor* color) : texture(*textureRecord) {
        if constexpr (kTint && !kVertexColourFlag) {
            tint = {static_cast<std::uint32_t>(color->a), static_cast<std::uint32_t>(color->r),
                    static_cast<std::uint32_t>(color->g), static_cast<std::uint32_t>(color->b)};
        }
    }

    Modulation ModulationAt(const std::uint32_t* k) const {
        if constexpr (kVertexColourFlag) {
            return {ChannelFactor(k[0]), ChannelFactor(k[1]), ChannelFactor(k[2]), ChannelFactor(k[3])};
        } else {
            return tint;
        }
    }

    // A whole span: the pixels whose texel positions lie inside the texture read without the
    // index guard, those before and after them with it.
    void Span(std::uint16_t* dst, std::int64_t count, std::uint32_t* k, const std::uint32_t* dk) const {
        const std::int64_t margin = kBilinear ? 0x8000 : 0;
        const std::int64_t uHi =
            std::min<std::int64_t>((static_cast<std::int64_t>(texture.width) << 16) - margin, INT32_MAX);
        const std::int64_t vHi =
            std::min<std::int64_t>((static_cast<std::int64_t>(texture.height) << 16) - margin, INT32_MAX);
        std::int64_t first = 0;
        std::int64_t last = count - 1;
        RotationCoreDetail::ClipSteps(static_cast<std::int32_t>(k[4]), static_cast<std::int32_t>(dk[4]), margin, uHi,
                                      first, last);
        RotationCoreDetail::ClipSteps(static_cast<std::int32_t>(k[5]), static_cast<std::int32_t>(dk[5]), margin, vHi,
                                      first, last);
        if (first > last) {
            Run<true>(dst, count, k, dk);
            return;
        }
        if (first > 0) {
            Run<true>(dst, first, k, dk);
        }
        Run<false>(dst + first, last + 1 - first, k, dk);
        if (last + 1 < count) {
            Run<true>(dst + last + 1, count - last - 1, k, dk);
        }
    }

    // Steps private copies of the record and the interpolants whose addresses never escape,
    // so that destination stores cannot force reloads.
    template <bool kGuarded>
    void Run(std::uint16_t* dst, std::int64_t count, std::uint32_t* k, const std::uint32_t* dk) const {
        if constexpr (kBlend && !kModulated && !kBilinear) {
            RunBlendedTexels<kGuarded>(dst, count, k, dk);
            return;
        } else if constexpr (kBilinear) {
            RunFiltered<kGuarded>(dst, count, k, dk);
            return;
        }
        constexpr int kFirst = kVertexColourFlag ? 0 : 4;
        const TexturedStep16 local = *this;
        WalkSpan<kFirst>(count, k, dk, [&local, dst](std::int64_t n, const std::uint32_t* at) {
            local.Pixel<kGuarded>(dst + n, at);
        });
    }

    // True when pixel n of the span reads texel (u >> 16) + n of row v >> 16, for every n:
    // u - n x 65536 and v move monotonically, so their texel stays the same along the span
    // when it is the same at both ends. Positions inside the texture (no wrap).
    static bool OneTexelAPixel(std::uint32_t u, std::uint32_t v, std::uint32_t du, std::uint32_t dv,
                               std::int64_t count) {
        const std::int64_t last = count - 1;
        const std::int64_t u0 = static_cast<std::int32_t>(u);
        const std::int64_t v0 = static_cast<std::int32_t>(v);
        const std::int64_t uEnd = u0 + last * (static_cast<std::int64_t>(static_cast<std::int32_t>(du)) - 0x10000);
        const std::int64_t vEnd = v0 + last * static_cast<std::int32_t>(dv);
        return (uEnd >> 16) == (u0 >> 16) && (vEnd >> 16) == (v0 >> 16);
    }

    // The plain blended member: the span's texels are fetched in chunks and blended onto
    // the pixels together.
    template <bool kGuarded>
    void RunBlendedTexels(std::uint16_t* dst, std::int64_t count, std::uint32_t* k, const std::uint32_t* dk) const {
        constexpr std::int64_t kChunk = 64;
        const RasterTexture local = texture;
        std::uint32_t u = k[4];
        std::uint32_t v = k[5];
        const std::uint32_t du = dk[4];
        const std::uint32_t dv = dk[5];
        if (!kGuarded && OneTexelAPixel(u, v, du, dv, count)) {
            // The span reads a row's texels one after the other: they blend straight from the texture.
            BlendTexelRun<StraightTexelOnto16<Format>>(
                local.pixels + (v >> 16) * static_cast<std::uint32_t>(local.width) + (u >> 16), dst,
                static_cast<std::size_t>(count));
            k[4] = u + static_cast<std::uint32_t>(count) * du;
            k[5] = v + static_cast<std::uint32_t>(count) * dv;
            return;
        }
        std::uint32_t texels[kChunk];
        for (std::int64_t done = 0; done < count;) {
            const std::int64_t n = std::min(kChunk, count - done);
            for (std::int64_t i = 0; i < n; ++i, u += du, v += dv) {
                texels[i] = kGuarded ? FetchTexel(local, u, v) : FetchTexelInside(local, u, v);
            }
            BlendTexelRun<StraightTexelOnto16<Format>>(texels, dst + done, static_cast<std::size_t>(n));
            done += n;
        }
        k[4] = u;
        k[5] = v;
    }

    // The bilinear members: the span's samples are filtered in chunks, then each is
    // modulated and written with the colour interpolants of its pixel.
    template <bool kGuarded>
    void RunFiltered(std::uint16_t* dst, std::int64_t count, std::uint32_t* k, const std::uint32_t* dk) const {
        constexpr std::int64_t kChunk = 64;
        const TexturedStep16 local = *this;
        std::uint32_t at[6];
        for (int s = 0; s < 6; ++s) {
            at[s] = k[s];
        }
        std::uint32_t samples[kChunk];
        for (std::int64_t done = 0; done < count;) {
            const std::int64_t n = std::min(kChunk, count - done);
            SampleBilinearRun<kGuarded>(local.texture, at[4], at[5], dk[4], dk[5], samples,
                                        static_cast<std::size_t>(n));
            if constexpr (kBlend && !kModulated) {
                BlendTexelRun<PremultipliedOnto16<Format>>(samples, dst + done, static_cast<std::size_t>(n));
            }
            for (std::int64_t i = 0; i < n && (kModulated || !kBlend); ++i) {
                local.WriteFiltered(dst + done + i, samples[i], at);
                if constexpr (kVertexColourFlag) {
                    for (int s = 0; s < 4; ++s) {
                        at[s] += dk[s];
                    }
                }
            }
            at[4] += static_cast<std::uint32_t>(n) * dk[4];
            at[5] += static_cast<std::uint32_t>(n) * dk[5];
            done += n;
        }
        for (int s = 0; s < 6; ++s) {
            k[s] = at[s];
        }
    }

    template <bool kGuarded = true>
    void Pixel(std::uint16_t* dst, const std::uint32_t* k) const {
        if constexpr (kBilinear) {
            FilteredPixel<kGuarded>(dst, k);
        } else {
            NearestPixel<kGuarded>(dst, k);
        }
    }

    template <bool kGuarded>
    void NearestPixel(std::uint16_t* dst, const std::uint32_t* k) const {
        const std::uint32_t texel = kGuarded ? FetchTexel(texture, k[4], k[5]) : FetchTexelInside(texture, k[4], k[5]);
        std::uint32_t alpha = 255u;
        if constexpr (kBlend) {
            alpha = texel >> 24;
            if (alpha <= 8u) {
                return;
            }
        }
        std::uint32_t color = texel;
        if constexpr (kModulated) {
            const Modulation m = ModulationAt(k);
            alpha = (alpha * m.a) >> 8;
            color = ScaleColor(texel, m.r, m.g, m.b);
        }
        if (alpha >= 240u) {
            *dst = static_cast<std::uint16_t>(Format::Pack(color));
        } else {
            *dst = Blend16<Format>(color, alpha, *dst);
        }
    }

    template <bool kGuarded>
    void FilteredPixel(std::uint16_t* dst, const std::uint32_t* k) const {
        WriteFiltered(
            dst,
            SampleBilinearByIndex<kGuarded>(texture, static_cast<std::int32_t>(k[4]), static_cast<std::int32_t>(k[5])),
            k);
    }

    // A premultiplied bilinear sample, modulated, onto its pixel.
    void WriteFiltered(std::uint16_t* dst, std::uint32_t sample, const std::uint32_t* k) const {
        std::uint32_t alpha = kBlend ? sample >> 24 : 255u;
        if (alpha <= 8u) {
            return;
        }
        std::uint32_t color = sample & 0xFFFFFFu;
        if constexpr (kModulated) {
            const Modulation m = ModulationAt(k);
            alpha = (alpha * m.a) >> 8;
            color = ScaleColor(ScaleColor(color, m.r, m.g, m.b), m.a, m.a, m.a);
        }
        if (alpha >= 240u) {
            *dst = static_cast<std::uint16_t>(Format::Pack(color));
        } else {
            *dst = OverPremultiplied<Format>(color, alpha, *dst);
        }
    }
};

} // namespace Orvel
