/*
 * Turns texel walks, colour walks and pixel arrays into blended 32-bit pixels, one run of `count`
 * pixels per call. The Choose functions at the end map a filter, operation or blend mode plus a
 * KernelSet to a plain function pointer, trying the AVX2 or AVX-512 providers first where such a
 * form is wanted, then the SSE2 form here, then the plain loop. Pixels pass from a sampler or the
 * Gouraud fill through a combiner to a blend, or through the factor kernels to BlendWithFactors.
 * The kernels share no state, so what one hands the next lies in the caller's arrays. An SSE2 form
 * must round in the same places as its plain twin, because its tail pixels often go through the
 * scalar code.
 */
#include "engine/d3d/SpanKernels.h"

#include "engine/d3d/SpanKernelsAvx2.h"
#include "engine/d3d/SpanKernelsAvx512.h"
#include "engine/d3d/TexelCentreSpan.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Orvel {

namespace {

// --- Sampling ----------------------------------------------------------------------------

template <bool kWrap>
std::int32_t Address(std::int32_t texel, std::int32_t size) {
    // The mask is a true modulo only for power-of-two sizes, and it also brings negative texels
    // round: with size 8, -1 becomes 7 and 9 becomes 1.
    if constexpr (kWrap) {
        return texel & (size - 1);
    } else {
        // Needs a size of at least 1, since std::clamp requires its low bound not to exceed its
        // high one.
        return std::clamp(texel, 0, size - 1);
    }
}

template <bool kWrapU, bool kWrapV>
const std::uint32_t* SamplePoint(const SamplerTexture& texture, const TexelWalk& walk, std::uint32_t* out,
                                 std::int32_t count) {
    // One texel per pixel along a row, inside the texture: the row's texels themselves. The
    // steps may miss one texel by a rounding unit; it holds when the ends are count - 1
    // columns apart on one row, since steps between 0 and 2 texels then all move by one.
    if (walk.du > 0 && walk.du < 0x20000 && count > 0) {
        // The ends are worked out in 64 bits because (count - 1) * du can pass the 32-bit range.
        // With u = 0x8000, du = 0xFFFF and count = 4 the end is 0x37FFD, column 3, so a step one
        // unit short of a texel still counts as one texel per pixel.
        const std::int64_t uEnd = static_cast<std::int64_t>(walk.u) + static_cast<std::int64_t>(count - 1) * walk.du;
        const std::int64_t vEnd = static_cast<std::int64_t>(walk.v) + static_cast<std::int64_t>(count - 1) * walk.dv;
        const std::int32_t column = walk.u >> 16;
        const std::int32_t row = walk.v >> 16;
        // The whole run has to lie inside the texture, so neither wrapping nor clamping could
        // change a column and the test serves all four address modes.
        if ((uEnd >> 16) - column == count - 1 && (vEnd >> 16) == row && column >= 0 && row >= 0 &&
            row < texture.height && column + count <= texture.width) {
            // Nothing has been written to `out` on this path: the caller must read through the
            // returned pointer, and the pixels stay valid only as long as the texture's texels do.
            return texture.texels + static_cast<std::ptrdiff_t>(row) * texture.stride + column;
        }
    }
    std::int32_t u = walk.u;
    std::int32_t v = walk.v;
    for (std::int32_t i = 0; i < count; ++i) {
        // The arithmetic shift rounds towards minus infinity, so a coordinate just left of the
        // texture gives texel -1 rather than 0, and Address then wraps or clamps it.
        const std::int32_t column = Address<kWrapU>(u >> 16, texture.width);
        const std::int32_t row = Address<kWrapV>(v >> 16, texture.height);
        out[i] = texture.texels[row * texture.stride + column];
        u += walk.du;
        v += walk.dv;
    }
    return out;
}

// The four texels around (u, v) with texel centres at c + 0.5, and the 8-bit fractions.
template <bool kWrapU, bool kWrapV>
struct BilinearTaps {
    // The first digit is the column step and the second the row step: t10 is the right neighbour
    // of t00, t01 the one below it.
    std::uint32_t t00, t10, t01, t11;
    // Weights of the right column and the lower row, 0..255 out of 256. The value 256 does not
    // occur, as a full step moves x0 or y0 on instead.
    std::uint32_t fx, fy;

    BilinearTaps(const SamplerTexture& texture, std::int32_t u, std::int32_t v) {
        // Taking off half a texel makes the integer part name the left texel and the fraction the
        // distance from its centre. For u = 0x1C000 (1.75), us is 0x14000, so x0 = 1 and fx = 64:
        // three quarters of texel 1 and one quarter of texel 2. For u = 0, x0 is -1 and fx is 128.
        const std::int32_t us = u - 0x8000;
        const std::int32_t vs = v - 0x8000;
        const std::int32_t x0 = us >> 16;
        const std::int32_t y0 = vs >> 16;
        fx = static_cast<std::uint32_t>(us >> 8) & 0xFFu;
        fy = static_cast<std::uint32_t>(vs >> 8) & 0xFFu;
        // Both columns are addressed on their own, so at an edge the pair either spans the seam
        // (last and first column when wrapping) or falls on the same texel twice when clamping.
        // The rows below follow the same rule.
        const std::int32_t c0 = Address<kWrapU>(x0, texture.width);
        const std::int32_t c1 = Address<kWrapU>(x0 + 1, texture.width);
        const std::uint32_t* r0 = texture.texels + Address<kWrapV>(y0, texture.height) * texture.stride;
        const std::uint32_t* r1 = texture.texels + Address<kWrapV>(y0 + 1, texture.height) * texture.stride;
        t00 = r0[c0];
        t10 = r0[c1];
        t01 = r1[c0];
        t11 = r1[c1];
    }
};

// Each channel: first across, then down, each step (p x (256 - f) + q x f) >> 8, so that
// every sum stays below 65536 and the SSE2 form computes the very same numbers.
template <bool kWrapU, bool kWrapV>
const std::uint32_t* SampleLinearPlain(const SamplerTexture& texture, const TexelWalk& walk, std::uint32_t* out,
                                       std::int32_t count) {
    std::int32_t u = walk.u;
    std::int32_t v = walk.v;
    for (std::int32_t i = 0; i < count; ++i) {
        const BilinearTaps<kWrapU, kWrapV> taps(texture, u, v);
        std::uint32_t result = 0;
        // One channel byte per turn. With texels 100 and 200 and fx = 64, the top row gives (100 x
        // 192 + 200 x 64) >> 8 = 125. The shift drops the remainder, and equal texels come out
        // unchanged because their weights add up to 256.
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t top =
                (((taps.t00 >> shift) & 0xFFu) * (256u - taps.fx) + ((taps.t10 >> shift) & 0xFFu) * taps.fx) >> 8;
            const std::uint32_t bottom =
                (((taps.t01 >> shift) & 0xFFu) * (256u - taps.fx) + ((taps.t11 >> shift) & 0xFFu) * taps.fx) >> 8;
            result |= ((top * (256u - taps.fy) + bottom * taps.fy) >> 8) << shift;
        }
        out[i] = result;
        u += walk.du;
        v += walk.dv;
    }
    return out;
}

#if defined(__SSE2__)
// (a x (256 - f) + b x f) >> 8 in 16-bit lanes, computed as (a x 256 + (b - a) x f) >> 8: the
// sum lies in 0..65280, so the lanes' wrapping arithmetic gives it exactly.
__m128i Lerp16(__m128i a, __m128i b, __m128i f) {
    // Where b is below a the difference wraps, and the product and sum wrap back: a = 200, b =
    // 100, f = 64 gives 51200 - 6400 = 44800, and 44800 >> 8 = 175. The last shift must be the
    // logical one, since sums above 32767 would look negative to an arithmetic shift.
    return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), f)), 8);
}

// Per-pixel weights (one per 32-bit lane) spread over their pixel's four channel lanes, for
// the low and the high pixel pair of a byte unpack.
struct SpreadWeights {
    __m128i low;
    __m128i high;

    // Each weight must fit in the low 16 bits of its lane, or the OR would mix it with its own
    // copy. The copy fills both halves of the lane, and unpacking the result with itself doubles
    // that to four 16-bit lanes: pixels 0 and 1 land in `low`, 2 and 3 in `high`, the order in
    // which the byte unpacks lay out the texels.
    explicit SpreadWeights(__m128i weights) {
        const __m128i both = _mm_or_si128(weights, _mm_slli_epi32(weights, 16));
        low = _mm_unpacklo_epi32(both, both);
        high = _mm_unpackhi_epi32(both, both);
    }
};

// Four pixels from their four texels and weights each: across, then down.
__m128i Bilinear4(__m128i t00, __m128i t10, __m128i t01, __m128i t11, __m128i fx, __m128i fy) {
    // Unpacking against zero widens each byte to 16 bits, which Lerp16 needs for its products.
    const __m128i zero = _mm_setzero_si128();
    const SpreadWeights wx(fx);
    const SpreadWeights wy(fy);
    const __m128i topLow = Lerp16(_mm_unpacklo_epi8(t00, zero), _mm_unpacklo_epi8(t10, zero), wx.low);
    const __m128i bottomLow = Lerp16(_mm_unpacklo_epi8(t01, zero), _mm_unpacklo_epi8(t11, zero), wx.low);
    const __m128i topHigh = Lerp16(_mm_unpackhi_epi8(t00, zero), _mm_unpackhi_epi8(t10, zero), wx.high);
    const __m128i bottomHigh = Lerp16(_mm_unpackhi_epi8(t01, zero), _mm_unpackhi_epi8(t11, zero), wx.high);
    // Every lane is at most 255 by now, so the saturating pack only narrows and changes no value.
    return _mm_packus_epi16(Lerp16(topLow, bottomLow, wy.low), Lerp16(topHigh, bottomHigh, wy.high));
}

// Turns four separate tap sets into the vector form's layout: each vector collects one field, with
// pixel 0 in the lowest lane. The pointer to member lets one lambda gather all six fields.
template <class Taps>
__m128i Bilinear4(const Taps& p0, const Taps& p1, const Taps& p2, const Taps& p3) {
    auto lanes = [&](std::uint32_t Taps::*field) {
        return _mm_setr_epi32(static_cast<int>(p0.*field), static_cast<int>(p1.*field), static_cast<int>(p2.*field),
                              static_cast<int>(p3.*field));
    };
    return Bilinear4(lanes(&Taps::t00), lanes(&Taps::t10), lanes(&Taps::t01), lanes(&Taps::t11), lanes(&Taps::fx),
                     lanes(&Taps::fy));
}

// An image at its own size inside the texture: every pixel's taps are neighbours in two rows
// with the same weights, so four pixels take four plain loads.
inline const std::uint32_t* SampleOneTexelStepsSse2(const OneTexelSteps& steps, std::uint32_t* out,
                                                    std::int32_t count) {
    const __m128i fx = _mm_set1_epi32(static_cast<int>(steps.fx));
    const __m128i fy = _mm_set1_epi32(static_cast<int>(steps.fy));
    const std::uint32_t* const top = steps.top + steps.column;
    const std::uint32_t* const bottom = steps.bottom + steps.column;
    auto load = [](const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    std::int32_t i = 0;
    // A full step reads texels i to i + 4 of both rows, five for four pixels, because the right
    // taps are the same rows loaded one texel further on.
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         Bilinear4(load(top + i), load(top + i + 1), load(bottom + i), load(bottom + i + 1), fx, fy));
    }
    if (i < count) {
        // The last pixels' taps end at the span's last right tap: read no further.
        const auto taps = static_cast<std::size_t>(count - i + 1);
        // One to three pixels are left here and they need one tap more than that, two to four.
        // Five entries are needed since the load from `upper + 1` covers entries 1 to 4. With
        // count = 6, i is 4 and texels 4, 5 and 6 are copied; the zeros behind them only reach
        // lanes that are not copied out.
        alignas(16) std::uint32_t upper[5] = {};
        alignas(16) std::uint32_t lower[5] = {};
        std::copy_n(top + i, taps, upper);
        std::copy_n(bottom + i, taps, lower);
        alignas(16) std::uint32_t last[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(last),
                        Bilinear4(load(upper), load(upper + 1), load(lower), load(lower + 1), fx, fy));
        std::copy(last, last + (count - i), out + i);
    }
    return out;
}

// Four pixels per step in 16-bit lanes; the same numbers as the plain form. The last, partial
// step goes through a small buffer so no write passes `count`.
template <bool kWrapU, bool kWrapV>
const std::uint32_t* SampleLinearSse2(const SamplerTexture& texture, const TexelWalk& walk, std::uint32_t* out,
                                      std::int32_t count) {
    // The cheaper ways come first: a span that TexelCentreSpan can answer with a pointer, then
    // plain loads if all taps are inside the texture. A one-texel walk that gets neither goes on
    // to the general loop, where each tap is addressed by itself.
    if (const auto steps = FindOneTexelSteps<kWrapU, kWrapV>(texture, walk, count)) {
        if (const std::uint32_t* texels = TexelCentreSpan<kWrapU, kWrapV>(*steps, texture, out, count)) {
            return texels;
        }
        if (steps->inside) {
            return SampleOneTexelStepsSse2(*steps, out, count);
        }
    }
    // Unsigned arithmetic lets the coordinates wrap. The loop works out positions past the last
    // pixel, both in a partial step and in the final advance, where signed overflow would be
    // undefined.
    const auto du = static_cast<std::uint32_t>(walk.du);
    const auto dv = static_cast<std::uint32_t>(walk.dv);
    auto u = static_cast<std::uint32_t>(walk.u);
    auto v = static_cast<std::uint32_t>(walk.v);
    auto at = [&](std::uint32_t k) {
        return BilinearTaps<kWrapU, kWrapV>(texture, static_cast<std::int32_t>(u + k * du),
                                            static_cast<std::int32_t>(v + k * dv));
    };
    // A partial last step still samples four pixels. The surplus ones read inside the texture,
    // because Address wraps or clamps their taps, and are then left out of the copy.
    for (std::int32_t i = 0; i < count; i += 4) {
        const __m128i pixels = Bilinear4(at(0), at(1), at(2), at(3));
        if (i + 4 <= count) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), pixels);
        } else {
            alignas(16) std::uint32_t last[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(last), pixels);
            std::copy(last, last + (count - i), out + i);
        }
        u += 4 * du;
        v += 4 * dv;
    }
    return out;
}
#endif

// --- Diffuse -------------------------------------------------------------------------------

std::uint32_t ChannelByte(std::int32_t value) {
    // The upper bound is the largest 16.16 value with integer part 255, so the shift cannot spill
    // into the next channel: 256.5 gives 255 and -0.5 gives 0.
    return static_cast<std::uint32_t>(std::clamp(value, 0, 0xFFFFFF)) >> 16;
}

void GouraudPlain(const ColorWalk& walk, std::uint32_t* out, std::int32_t count) {
    // The running sums stay unclamped and only the stored byte is limited. A channel that climbs
    // past 255 and falls again therefore returns into range at the right pixel, which clamping the
    // sums themselves would shift.
    std::int32_t a = walk.a, r = walk.r, g = walk.g, b = walk.b;
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = (ChannelByte(a) << 24) | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
        a += walk.da;
        r += walk.dr;
        g += walk.dg;
        b += walk.db;
    }
}

// --- Combining -----------------------------------------------------------------------------

std::uint32_t ModulatePixel(std::uint32_t a, std::uint32_t b) {
    // 255 acts as exactly one, so a white operand leaves the other unchanged; 128 x 128 = 16384
    // gives 64.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= Div255(((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu)) << shift;
    }
    return out;
}

// Each channel is limited to 255 before it is shifted into place, so a sum such as 200 + 100
// cannot carry into the channel above.
std::uint32_t AddPixel(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= std::min(((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu), 255u) << shift;
    }
    return out;
}

// The operation is settled at compile time, which leaves no test in the pixel loop. Add is the
// final branch, so a new CombineOp would silently add until it gets a branch of its own.
template <CombineOp kOp>
std::uint32_t CombinePixel(std::uint32_t a, std::uint32_t b) {
    if constexpr (kOp == CombineOp::SelectArg1) {
        return a;
    } else if constexpr (kOp == CombineOp::SelectArg2) {
        return b;
    } else if constexpr (kOp == CombineOp::Modulate) {
        return ModulatePixel(a, b);
    } else {
        return AddPixel(a, b);
    }
}

template <CombineOp kOp>
void CombinePlain(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, std::int32_t count) {
    // Both inputs of a pixel are read before its output is written, so `out` may be the same array
    // as `a` or `b`.
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = CombinePixel<kOp>(a[i], b[i]);
    }
}

#if defined(__SSE2__)
// x / 255 rounded, in 16-bit lanes (x up to 65535 - 255).
__m128i Div255Lanes(__m128i x) {
    // The largest product, 65025, becomes 65153 after the rounding term and 65407 after the second
    // addition, still below 65536. Larger inputs need checking against that limit, because a
    // wrapped lane would give a small result.
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The low 16 bits that mullo keeps hold the full product of two bytes, at most 65025.
__m128i ModulateLanes(__m128i a, __m128i b) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Div255Lanes(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
    const __m128i hi = Div255Lanes(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
    return _mm_packus_epi16(lo, hi);
}

// Meant for Modulate and Add alone: the vector step treats every operation but Modulate as an add,
// whereas the tail follows kOp. ChooseCombineKernel asks for just these two.
template <CombineOp kOp>
void CombineSse2(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, std::int32_t count) {
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i r = kOp == CombineOp::Modulate ? ModulateLanes(va, vb) : _mm_adds_epu8(va, vb);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
    }
    // The last zero to three pixels go one by one, so nothing past `count` is read or written.
    for (; i < count; ++i) {
        out[i] = CombinePixel<kOp>(a[i], b[i]);
    }
}
#endif

// --- Blending ------------------------------------------------------------------------------

std::uint32_t BlendAlphaPixel(std::uint32_t s, std::uint32_t d) {
    // The weights sa and 255 - sa add up to 255, so the sum stays within 65025 and is rounded
    // once. With s = 200, sa = 128 and d = 100 it is 25600 + 12700 = 38300, which gives 150. The
    // alpha channel is mixed by the same rule. At sa = 255 the result is exactly s and at sa = 0
    // exactly d, which BlendSse2's shortcuts depend on.
    const std::uint32_t sa = s >> 24;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= Div255(((s >> shift) & 0xFFu) * sa + ((d >> shift) & 0xFFu) * (255u - sa)) << shift;
    }
    return out;
}

std::uint32_t BlendAlphaAddPixel(std::uint32_t s, std::uint32_t d) {
    // Here the target keeps its full weight, and the scaled source is rounded before the addition.
    // With s = 200, sa = 128 and d = 180 the source adds 100, and 280 is held at 255.
    const std::uint32_t sa = s >> 24;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= std::min(((d >> shift) & 0xFFu) + Div255(((s >> shift) & 0xFFu) * sa), 255u) << shift;
    }
    return out;
}

std::uint32_t BlendMultiply2xPixel(std::uint32_t s, std::uint32_t d) {
    // Doubling comes after the rounding, so each result is either even or 255: 128 x 128 gives 64
    // and then 128, while 200 x 200 gives 157 and then 255.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= std::min(2u * Div255(((s >> shift) & 0xFFu) * ((d >> shift) & 0xFFu)), 255u) << shift;
    }
    return out;
}

// The source goes first: the alpha modes take their weight from `s`, so swapping the arguments
// would weight by the target's alpha.
template <BlendMode kMode>
std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
    if constexpr (kMode == BlendMode::Replace) {
        return s;
    } else if constexpr (kMode == BlendMode::Alpha) {
        return BlendAlphaPixel(s, d);
    } else if constexpr (kMode == BlendMode::AlphaAdd) {
        return BlendAlphaAddPixel(s, d);
    } else if constexpr (kMode == BlendMode::Add) {
        return AddPixel(s, d);
    } else if constexpr (kMode == BlendMode::Multiply) {
        return ModulatePixel(s, d);
    } else {
        return BlendMultiply2xPixel(s, d);
    }
}

template <BlendMode kMode>
void BlendPlain(const std::uint32_t* source, std::uint32_t* target, std::int32_t count) {
    if constexpr (kMode == BlendMode::Replace) {
        // Needs a `count` of zero or more, as a negative one would become a huge size, and rows
        // that do not overlap, as memcpy demands.
        std::memcpy(target, source, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    } else {
        for (std::int32_t i = 0; i < count; ++i) {
            target[i] = BlendPixel<kMode>(source[i], target[i]);
        }
    }
}

#if defined(__SSE2__)
// The source alpha of each pixel in all four lanes of its 16-bit channels.
__m128i AlphaLanes(__m128i wide) {
    // Alpha is the top byte of a pixel and so the fourth of its 16-bit lanes. The selector 0xFF
    // repeats lane 3 across each half, one pixel per half.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
}

__m128i BlendAlphaHalf(__m128i s, __m128i d) {
    const __m128i sa = AlphaLanes(s);
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), sa);
    // The two products are added before the division, as in BlendAlphaPixel. Dividing each one
    // first would round twice and could differ from the plain form by one. The sum is at most
    // 65025, so the lanes do not wrap.
    return Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(s, sa), _mm_mullo_epi16(d, inv)));
}

// The final branch multiplies, so the callers must keep Replace and Multiply2x away from here:
// neither has a branch of its own.
template <BlendMode kMode>
__m128i BlendLanes(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (kMode == BlendMode::Alpha) {
        const __m128i lo = BlendAlphaHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = BlendAlphaHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        return _mm_packus_epi16(lo, hi);
    } else if constexpr (kMode == BlendMode::AlphaAdd) {
        const __m128i slo = _mm_unpacklo_epi8(s, zero);
        const __m128i shi = _mm_unpackhi_epi8(s, zero);
        const __m128i lo = Div255Lanes(_mm_mullo_epi16(slo, AlphaLanes(slo)));
        const __m128i hi = Div255Lanes(_mm_mullo_epi16(shi, AlphaLanes(shi)));
        // The saturating byte addition does the work of the scalar min with 255.
        return _mm_adds_epu8(d, _mm_packus_epi16(lo, hi));
    } else if constexpr (kMode == BlendMode::Add) {
        return _mm_adds_epu8(s, d);
    } else {
        return ModulateLanes(s, d);
    }
}

template <BlendMode kMode>
void BlendSse2(const std::uint32_t* source, std::uint32_t* target, std::int32_t count) {
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i* at = reinterpret_cast<__m128i*>(target + i);
        if constexpr (kMode == BlendMode::Alpha) {
            // Runs of opaque or empty sources are common in sprites: copy or keep them.
            const __m128i alpha = _mm_srli_epi32(s, 24);
            // The mask holds one bit per byte, so 0xFFFF means that all four pixels are opaque. A
            // mixed group takes the full blend below, which gives the same bits for its opaque and
            // empty pixels.
            const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
            if (opaque == 0xFFFF) {
                _mm_storeu_si128(at, s);
                continue;
            }
            // With four zero alphas the blend would return the target as it is, so the target is
            // neither read nor written.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) {
                continue;
            }
        }
        _mm_storeu_si128(at, BlendLanes<kMode>(s, _mm_loadu_si128(at)));
    }
    for (; i < count; ++i) {
        target[i] = BlendPixel<kMode>(source[i], target[i]);
    }
}
#endif

// --- Tinted blending -------------------------------------------------------------------------

template <BlendMode kMode>
void TintedBlendPlain(const std::uint32_t* source, std::uint32_t tint, std::uint32_t* target, std::int32_t count) {
    // The tint scales the source's alpha as well as its colour, and does so before the blend: an
    // opaque texel under a tint alpha of 128 blends with weight 128. The product is rounded to
    // bytes first, the same as running a modulate and then a blend.
    for (std::int32_t i = 0; i < count; ++i) {
        target[i] = BlendPixel<kMode>(ModulatePixel(source[i], tint), target[i]);
    }
}

#if defined(__SSE2__)
template <BlendMode kMode>
void TintedBlendSse2(const std::uint32_t* source, std::uint32_t tint, std::uint32_t* target, std::int32_t count) {
    const __m128i tints = _mm_set1_epi32(static_cast<int>(tint));
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // Tinting has to come before the alpha tests below. They must see the alpha that the blend
        // would use, since an opaque texel under a half-transparent tint is no longer opaque.
        const __m128i s = ModulateLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), tints);
        __m128i* at = reinterpret_cast<__m128i*>(target + i);
        // The old target plays no part in Replace, so it is not loaded.
        if constexpr (kMode == BlendMode::Replace) {
            _mm_storeu_si128(at, s);
            continue;
        } else {
            if constexpr (kMode == BlendMode::Alpha) {
                const __m128i alpha = _mm_srli_epi32(s, 24);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
                    _mm_storeu_si128(at, s);
                    continue;
                }
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) {
                    continue;
                }
            }
            _mm_storeu_si128(at, BlendLanes<kMode>(s, _mm_loadu_si128(at)));
        }
    }
    for (; i < count; ++i) {
        target[i] = BlendPixel<kMode>(ModulatePixel(source[i], tint), target[i]);
    }
}
#endif

// --- Generic blend factors -----------------------------------------------------------------

std::uint32_t Replicate(std::uint32_t byte) {
    // The argument must fit in a byte, or the copies would carry into each other: 0x80 becomes
    // 0x80808080.
    return byte * 0x01010101u;
}

template <std::uint32_t kFactor>
void Factor(const std::uint32_t* source, const std::uint32_t* target, std::uint32_t* out, std::int32_t count) {
    // A factor is a pixel of four weights in which 255 stands for one, so 0xFFFFFFFF leaves a
    // colour unchanged in BlendWithFactors. Inverting a whole pixel with ~ gives 255 - c in each
    // byte, with no borrow between channels. Numbers beyond 9 all end in the last branch, and
    // ChooseFactorKernel limits them to 10.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t s = source[i];
        const std::uint32_t d = target[i];
        std::uint32_t f = 0;
        if constexpr (kFactor == 1)
            f = 0;
        else if constexpr (kFactor == 2)
            f = 0xFFFFFFFFu;
        else if constexpr (kFactor == 3)
            f = s;
        else if constexpr (kFactor == 4)
            f = ~s;
        else if constexpr (kFactor == 5)
            f = Replicate(s >> 24);
        else if constexpr (kFactor == 6)
            f = Replicate(255u - (s >> 24));
        else if constexpr (kFactor == 7)
            f = Replicate(d >> 24);
        else if constexpr (kFactor == 8)
            f = Replicate(255u - (d >> 24));
        else if constexpr (kFactor == 9)
            f = d;
        else
            f = ~d;
        out[i] = f;
    }
}

// --- Reversed rows ------------------------------------------------------------------------

void ReversePlain(const std::uint32_t* source, std::uint32_t* out, std::int32_t count) {
    // The arrays must not overlap: reversing in place would read texels in the second half that
    // have already been overwritten.
    for (std::int32_t i = 0; i < count; ++i)
        out[i] = source[count - 1 - i];
}

#if defined(__SSE2__)
// Four texels at a time from the row's end, their order turned in the register.
void ReverseSse2(const std::uint32_t* source, std::uint32_t* out, std::int32_t count) {
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // With count = 6 the one vector step reads source 2 to 5 into out 0 to 3, and the tail
        // then takes source 1 and 0. The shuffle puts lane 3 first.
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + count - 4 - i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi32(four, _MM_SHUFFLE(0, 1, 2, 3)));
    }
    for (; i < count; ++i)
        out[i] = source[count - 1 - i];
}
#endif

// The kernel a family gives for a blend mode: `pick` takes the mode as its template argument.
template <typename Pick>
auto ForBlendMode(BlendMode mode, Pick pick) {
    // Every case is compiled whichever mode is asked for, so `pick` must be valid for all six
    // modes and return one type. That is why the lambdas passed in spell out their return type.
    switch (mode) {
        case BlendMode::Replace:
            return pick.template operator()<BlendMode::Replace>();
        case BlendMode::Alpha:
            return pick.template operator()<BlendMode::Alpha>();
        case BlendMode::AlphaAdd:
            return pick.template operator()<BlendMode::AlphaAdd>();
        case BlendMode::Add:
            return pick.template operator()<BlendMode::Add>();
        case BlendMode::Multiply:
            return pick.template operator()<BlendMode::Multiply>();
        case BlendMode::Multiply2x:
            return pick.template operator()<BlendMode::Multiply2x>();
    }
    // A value outside the enumeration falls back to Replace, so the caller still gets a kernel
    // that can be called.
    return pick.template operator()<BlendMode::Replace>();
}

} // namespace

// Point sampling has a single form and ignores the level. The comparisons with Avx2 rely on
// KernelSet listing its sets from narrow to wide.
SampleKernel ChooseSampleKernel(SampleFilter filter, bool wrapU, bool wrapV, KernelSet level) {
    if (filter == SampleFilter::Point) {
        if (wrapU)
            return wrapV ? SamplePoint<true, true> : SamplePoint<true, false>;
        return wrapV ? SamplePoint<false, true> : SamplePoint<false, false>;
    }
    if (level >= KernelSet::Avx2) {
        // A null answer is not an error: the choice goes on to the SSE2 or plain sampler.
        if (const SampleKernel wide = ChooseSampleKernelAvx2(filter, wrapU, wrapV, level == KernelSet::Avx512)) {
            return wide;
        }
    }
#if defined(__SSE2__)
    if (level != KernelSet::Plain) {
        if (wrapU)
            return wrapV ? SampleLinearSse2<true, true> : SampleLinearSse2<true, false>;
        return wrapV ? SampleLinearSse2<false, true> : SampleLinearSse2<false, false>;
    }
#endif
    if (wrapU)
        return wrapV ? SampleLinearPlain<true, true> : SampleLinearPlain<true, false>;
    return wrapV ? SampleLinearPlain<false, true> : SampleLinearPlain<false, false>;
}

// One form serves all levels, so the parameter is left unnamed.
GouraudKernel ChooseGouraudKernel(KernelSet) {
    return GouraudPlain;
}

CombineKernel ChooseCombineKernel(CombineOp op, KernelSet level) {
    const bool plain = level == KernelSet::Plain;
    switch (op) {
        // The two selecting operations just copy one input and use the plain loop at every level.
        case CombineOp::SelectArg1:
            return CombinePlain<CombineOp::SelectArg1>;
        case CombineOp::SelectArg2:
            return CombinePlain<CombineOp::SelectArg2>;
        case CombineOp::Modulate:
#if defined(__SSE2__)
            if (!plain)
                return CombineSse2<CombineOp::Modulate>;
#endif
            return CombinePlain<CombineOp::Modulate>;
        case CombineOp::Add:
#if defined(__SSE2__)
            if (!plain)
                return CombineSse2<CombineOp::Add>;
#endif
            return CombinePlain<CombineOp::Add>;
    }
    (void)plain;
    // Reached only by a value outside the enumeration, which then passes the first argument
    // through.
    return CombinePlain<CombineOp::SelectArg1>;
}

BlendKernel ChooseBlendKernel(BlendMode mode, KernelSet level) {
    if (level >= KernelSet::Avx2) {
        if (const BlendKernel wide = ChooseBlendKernelAvx2(mode)) {
            return wide;
        }
    }
    const bool sse2 = level != KernelSet::Plain;
    return ForBlendMode(mode, [sse2]<BlendMode kMode>() -> BlendKernel {
#if defined(__SSE2__)
        // Replace is a memcpy already and Multiply2x has no vector form here, so both take the
        // plain kernel. The compile-time test also keeps BlendLanes from being built for them,
        // where its last branch would multiply without doubling.
        if constexpr (kMode != BlendMode::Replace && kMode != BlendMode::Multiply2x) {
            if (sse2)
                return BlendSse2<kMode>;
        }
#endif
        (void)sse2;
        return BlendPlain<kMode>;
    });
}

ReverseKernel ChooseReverseKernel(KernelSet level) {
    if (level >= KernelSet::Avx2) {
        if (const ReverseKernel wide = ChooseReverseKernelAvx2())
            return wide;
    }
#if defined(__SSE2__)
    if (level != KernelSet::Plain)
        return ReverseSse2;
#endif
    return ReversePlain;
}

// Callers have to test for null before the call, since numbers outside 1 to 10 give no kernel.
FactorKernel ChooseFactorKernel(std::uint32_t factor) {
    switch (factor) {
        case 1:
            return Factor<1>;
        case 2:
            return Factor<2>;
        case 3:
            return Factor<3>;
        case 4:
            return Factor<4>;
        case 5:
            return Factor<5>;
        case 6:
            return Factor<6>;
        case 7:
            return Factor<7>;
        case 8:
            return Factor<8>;
        case 9:
            return Factor<9>;
        case 10:
            return Factor<10>;
        default:
            return nullptr;
    }
}

void BlendWithFactors(const std::uint32_t* source, const std::uint32_t* sourceFactor, const std::uint32_t* targetFactor,
                      std::uint32_t* target, std::int32_t count) {
    // Both factor arrays must be filled beforehand, since `target` is overwritten here and some
    // factors are made from it. The two products are rounded separately, so factors 5 and 6 do not
    // always match BlendAlphaPixel: with s = 1, d = 2 and a source alpha of 100 this gives 0 + 1 =
    // 1, the other 2.
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t s = Div255(((source[i] >> shift) & 0xFFu) * ((sourceFactor[i] >> shift) & 0xFFu));
            const std::uint32_t d = Div255(((target[i] >> shift) & 0xFFu) * ((targetFactor[i] >> shift) & 0xFFu));
            out |= std::min(s + d, 255u) << shift;
        }
        target[i] = out;
    }
}

void MergeColorAndAlpha(const std::uint32_t* color, const std::uint32_t* alpha, std::uint32_t* out,
                        std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        // Each pixel is read before it is written, so `out` may be either input array.
        out[i] = (color[i] & 0x00FFFFFFu) | (alpha[i] & 0xFF000000u);
    }
}

SampleTintedBlendKernel ChooseSampleTintedBlendKernel(BlendMode mode, bool wrapU, bool wrapV, KernelSet level) {
    // Wrapping across has no fused form at any level, so the answer is null; wrapping down is
    // passed on to the providers.
    if (wrapU) {
        return nullptr;
    }
#if defined(ORVEL_HAS_AVX512_KERNELS)
    if (level == KernelSet::Avx512) {
        // This answer is final even when it is null: the AVX2 form is not tried for this level. In
        // a build without these kernels the same level takes the AVX2 branch below.
        return ChooseSampleTintedBlendKernelAvx512(mode, wrapV);
    }
#endif
    if (level >= KernelSet::Avx2) {
        return ChooseSampleTintedBlendKernelAvx2(mode, wrapV);
    }
    return nullptr;
}

SampleTintedBlendKernel ChooseAlongRowTintedBlendKernel(BlendMode mode, bool wrapU, bool wrapV, KernelSet level) {
    // The provider has no AVX-512 variant to choose, so both wide levels get the same kernel.
    if (wrapU || level < KernelSet::Avx2) {
        return nullptr;
    }
    return ChooseAlongRowTintedBlendKernelAvx2(mode, wrapV);
}

TintedBlendKernel ChooseTintedBlendKernel(BlendMode mode, KernelSet level) {
    if (level >= KernelSet::Avx2) {
        if (const TintedBlendKernel wide = ChooseTintedBlendKernelAvx2(mode)) {
            return wide;
        }
    }
    const bool sse2 = level != KernelSet::Plain;
    return ForBlendMode(mode, [sse2]<BlendMode kMode>() -> TintedBlendKernel {
#if defined(__SSE2__)
        // Replace does get a vector form here, unlike in ChooseBlendKernel, because the tint has
        // to be multiplied in and a memcpy cannot do that.
        if constexpr (kMode != BlendMode::Multiply2x) {
            if (sse2)
                return TintedBlendSse2<kMode>;
        }
#endif
        (void)sse2;
        return TintedBlendPlain<kMode>;
    });
}

} // namespace Orvel
