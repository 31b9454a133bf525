#include "engine/d3d/SpanKernelsAvx512.h"

#if defined(ORVEL_HAS_AVX512_KERNELS)
// Every header for the baseline first: only what follows the target switch is AVX-512 code.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw")
// GCC 12's AVX-512 intrinsics start their results from _mm512_undefined_epi32(), which it then
// reports as (maybe) used uninitialised: a false positive of the compiler's own header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace Orvel {

namespace {

// (a x (256 - f) + b x f) >> 8 in 16-bit lanes, as (a x 256 + (b - a) x f) >> 8: the sum lies
// in 0..65280, so the lanes' wrapping arithmetic gives it exactly.
[[gnu::always_inline]] inline __m512i Lerp16(__m512i a, __m512i b, __m512i f) {
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_slli_epi16(a, 8), _mm512_mullo_epi16(_mm512_sub_epi16(b, a), f)),
                             8);
}

// Sixteen pixels from their four texels and 8-bit weights each: across, then down, left in
// 16-bit lanes (pixels 0, 1 of each 128-bit quarter in `low`, 2, 3 in `high`). The byte unpacks
// work within quarters, so the weights spread the same way keep every pixel in its place.
struct WidePixels {
    __m512i low;
    __m512i high;
};

[[gnu::always_inline]] inline WidePixels Bilinear16Wide(__m512i t00, __m512i t10, __m512i t01, __m512i t11, __m512i fx,
                                                        __m512i fy) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i fx2 = _mm512_or_si512(fx, _mm512_slli_epi32(fx, 16));
    const __m512i fy2 = _mm512_or_si512(fy, _mm512_slli_epi32(fy, 16));
    const __m512i wxLow = _mm512_unpacklo_epi32(fx2, fx2);
    const __m512i wxHigh = _mm512_unpackhi_epi32(fx2, fx2);
    const __m512i wyLow = _mm512_unpacklo_epi32(fy2, fy2);
    const __m512i wyHigh = _mm512_unpackhi_epi32(fy2, fy2);
    const __m512i topLow = Lerp16(_mm512_unpacklo_epi8(t00, zero), _mm512_unpacklo_epi8(t10, zero), wxLow);
    const __m512i bottomLow = Lerp16(_mm512_unpacklo_epi8(t01, zero), _mm512_unpacklo_epi8(t11, zero), wxLow);
    const __m512i topHigh = Lerp16(_mm512_unpackhi_epi8(t00, zero), _mm512_unpackhi_epi8(t10, zero), wxHigh);
    const __m512i bottomHigh = Lerp16(_mm512_unpackhi_epi8(t01, zero), _mm512_unpackhi_epi8(t11, zero), wxHigh);
    return {Lerp16(topLow, bottomLow, wyLow), Lerp16(topHigh, bottomHigh, wyHigh)};
}

// The same packed back to sixteen pixels in their order (every lane holds 0..255).
__m512i Bilinear16(__m512i t00, __m512i t10, __m512i t01, __m512i t11, __m512i fx, __m512i fy) {
    const WidePixels wide = Bilinear16Wide(t00, t10, t01, t11, fx, fy);
    return _mm512_packus_epi16(wide.low, wide.high);
}

// x / 255 rounded, in 16-bit lanes (x up to 65535 - 255), as Div255.
[[gnu::always_inline]] inline __m512i Div255Lanes(__m512i x) {
    const __m512i t = _mm512_add_epi16(x, _mm512_set1_epi16(128));
    return _mm512_srli_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha in the four 16-bit lanes of its channels.
[[gnu::always_inline]] inline __m512i AlphaLanes(__m512i wide) {
    return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(wide, 0xFF), 0xFF);
}

// The texel pairs starting at sixteen texel indices, one 64-bit load each (pairs need not be
// 8-byte aligned), as two registers of eight pairs: pixels 0..7 and 8..15.
struct SixteenPairs {
    __m512i first;
    __m512i last;
};

[[gnu::always_inline]] inline SixteenPairs LoadPairs(const std::uint32_t* texels, __m512i at) {
    alignas(64) std::int32_t index[16];
    _mm512_store_si512(index, at);
    alignas(64) long long pairs[16];
    for (std::size_t k = 0; k < 16; ++k) {
        std::memcpy(&pairs[k], texels + index[k], sizeof pairs[k]);
    }
    return {_mm512_load_si512(pairs), _mm512_load_si512(pairs + 8)};
}

// Sixteen bilinear samples of a walk clamped across, from their weights and pair starts: the
// two texels of a pixel in a row are neighbours (the AVX2 pair form's taps and weights).
template <bool kWrapV>
class PairWalk {
public:
    PairWalk(const SamplerTexture& texture, const TexelWalk& walk)
        : mTexels(texture.texels), mStride(_mm512_set1_epi32(texture.stride)),
          mLastPair(_mm512_set1_epi32(texture.width - 2)), mHeight(texture.height),
          mStepU(_mm512_set1_epi32(static_cast<int>(16u * static_cast<std::uint32_t>(walk.du)))),
          mStepV(_mm512_set1_epi32(static_cast<int>(16u * static_cast<std::uint32_t>(walk.dv)))) {
        const __m512i steps = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        // Half a texel back, as the filter places its taps.
        mU = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.u) - 0x8000u)),
                              _mm512_mullo_epi32(steps, _mm512_set1_epi32(walk.du)));
        mV = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.v) - 0x8000u)),
                              _mm512_mullo_epi32(steps, _mm512_set1_epi32(walk.dv)));
    }

    // The next sixteen pixels, in 16-bit lanes.
    [[gnu::always_inline]] WidePixels Next() {
        const __m512i zero = _mm512_setzero_si512();
        const __m512i byte = _mm512_set1_epi32(0xFF);
        const __m512i x0 = _mm512_srai_epi32(mU, 16);
        const __m512i y0 = _mm512_srai_epi32(mV, 16);
        // Left of the first texel centre all the weight is on the first texel, right of the
        // last on the last one.
        __m512i fx = _mm512_and_si512(_mm512_srli_epi32(mU, 8), byte);
        fx = _mm512_mask_mov_epi32(fx, _mm512_cmplt_epi32_mask(x0, zero), zero);
        fx = _mm512_mask_mov_epi32(fx, _mm512_cmpgt_epi32_mask(x0, mLastPair), _mm512_set1_epi32(256));
        const __m512i fy = _mm512_and_si512(_mm512_srli_epi32(mV, 8), byte);
        const __m512i start = _mm512_min_epi32(_mm512_max_epi32(x0, zero), mLastPair);
        const __m512i top = _mm512_add_epi32(_mm512_mullo_epi32(Row(y0), mStride), start);
        const __m512i bottom =
            _mm512_add_epi32(_mm512_mullo_epi32(Row(_mm512_add_epi32(y0, _mm512_set1_epi32(1))), mStride), start);
        const auto [topFirst, topLast] = LoadPairs(mTexels, top);
        const auto [bottomFirst, bottomLast] = LoadPairs(mTexels, bottom);
        const __m512i lefts = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const __m512i rights = _mm512_add_epi32(lefts, _mm512_set1_epi32(1));
        mU = _mm512_add_epi32(mU, mStepU);
        mV = _mm512_add_epi32(mV, mStepV);
        return Bilinear16Wide(_mm512_permutex2var_epi32(topFirst, lefts, topLast),
                              _mm512_permutex2var_epi32(topFirst, rights, topLast),
                              _mm512_permutex2var_epi32(bottomFirst, lefts, bottomLast),
                              _mm512_permutex2var_epi32(bottomFirst, rights, bottomLast), fx, fy);
    }

private:
    [[gnu::always_inline]] __m512i Row(__m512i y) const {
        if constexpr (kWrapV) {
            return _mm512_and_si512(y, _mm512_set1_epi32(mHeight - 1));
        } else {
            return _mm512_min_epi32(_mm512_max_epi32(y, _mm512_setzero_si512()), _mm512_set1_epi32(mHeight - 1));
        }
    }

    const std::uint32_t* mTexels;
    __m512i mStride;
    __m512i mLastPair;
    std::int32_t mHeight;
    __m512i mStepU;
    __m512i mStepV;
    __m512i mU;
    __m512i mV;
};

// Sampled, tinted and added by alpha into the target: the tint's modulation and the add read the
// samples in their 16-bit lanes, as the plain kernels compute each channel; only the sum is packed.
template <bool kWrapV>
bool SampleTintedAlphaAddAvx512(const SamplerTexture& texture, const TexelWalk& walk, std::uint32_t tint,
                                std::uint32_t* target, std::int32_t count) {
    if (texture.width < 2) {
        return false;
    }
    PairWalk<kWrapV> samples(texture, walk);
    const __m512i tints = _mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int>(tint)), _mm512_setzero_si512());
    for (std::int32_t i = 0; i < count; i += 16) {
        const WidePixels s = samples.Next();
        const __m512i low = Div255Lanes(_mm512_mullo_epi16(s.low, tints));
        const __m512i high = Div255Lanes(_mm512_mullo_epi16(s.high, tints));
        const __m512i added = _mm512_packus_epi16(Div255Lanes(_mm512_mullo_epi16(low, AlphaLanes(low))),
                                                  Div255Lanes(_mm512_mullo_epi16(high, AlphaLanes(high))));
        const auto lanes = static_cast<__mmask16>(count - i >= 16 ? 0xFFFFu : (1u << (count - i)) - 1u);
        const __m512i d = _mm512_maskz_loadu_epi32(lanes, target + i);
        _mm512_mask_storeu_epi32(target + i, lanes, _mm512_adds_epu8(d, added));
    }
    return true;
}

} // namespace

// The taps and weights are those of the AVX2 along-row form: the sixteen pixels of a step read
// their taps among 32 neighbouring texels of each row (the first pixel's pair starts them, or
// they end at the row's end), loaded whole and picked in lanes.
const std::uint32_t* SampleLinearAlongRowAvx512(const SamplerTexture& texture, const TexelWalk& walk,
                                                std::uint32_t* out, std::int32_t count, bool wrapV) {
    const auto du = static_cast<std::uint32_t>(walk.du);
    const __m512i steps = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i us = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.u) - 0x8000u)),
                                  _mm512_mullo_epi32(steps, _mm512_set1_epi32(static_cast<int>(du))));
    const __m512i stepU = _mm512_set1_epi32(static_cast<int>(16u * du));
    const std::int32_t vs = static_cast<std::int32_t>(static_cast<std::uint32_t>(walk.v) - 0x8000u);
    const std::int32_t y0 = vs >> 16;
    const auto row = [&texture, wrapV](std::int32_t y) {
        return wrapV ? (y & (texture.height - 1)) : std::clamp(y, 0, texture.height - 1);
    };
    const std::uint32_t* const top = texture.texels + static_cast<std::ptrdiff_t>(row(y0)) * texture.stride;
    const std::uint32_t* const bottom = texture.texels + static_cast<std::ptrdiff_t>(row(y0 + 1)) * texture.stride;
    const __m512i fy = _mm512_set1_epi32((vs >> 8) & 0xFF);
    const __m512i lastPair = _mm512_set1_epi32(texture.width - 2);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i byte = _mm512_set1_epi32(0xFF);
    const __m512i whole = _mm512_set1_epi32(256);
    const std::int32_t lastBase = texture.width - 32;
    for (std::int32_t i = 0; i < count; i += 16) {
        const __m512i x0 = _mm512_srai_epi32(us, 16);
        __m512i fx = _mm512_and_si512(_mm512_srli_epi32(us, 8), byte);
        // Left of the first texel centre all the weight is on the first texel, right of the
        // last on the last one.
        fx = _mm512_mask_mov_epi32(fx, _mm512_cmplt_epi32_mask(x0, zero), zero);
        fx = _mm512_mask_mov_epi32(fx, _mm512_cmpgt_epi32_mask(x0, lastPair), whole);
        const __m512i start = _mm512_min_epi32(_mm512_max_epi32(x0, zero), lastPair);
        const std::int32_t base = std::min(_mm_cvtsi128_si32(_mm512_castsi512_si128(start)), lastBase);
        const __m512i at = _mm512_sub_epi32(start, _mm512_set1_epi32(base));
        const __m512i next = _mm512_add_epi32(at, one);
        const __m512i topLo = _mm512_loadu_si512(top + base);
        const __m512i topHi = _mm512_loadu_si512(top + base + 16);
        const __m512i bottomLo = _mm512_loadu_si512(bottom + base);
        const __m512i bottomHi = _mm512_loadu_si512(bottom + base + 16);
        const __m512i pixels =
            Bilinear16(_mm512_permutex2var_epi32(topLo, at, topHi), _mm512_permutex2var_epi32(topLo, next, topHi),
                       _mm512_permutex2var_epi32(bottomLo, at, bottomHi),
                       _mm512_permutex2var_epi32(bottomLo, next, bottomHi), fx, fy);
        if (count - i >= 16) {
            _mm512_storeu_si512(out + i, pixels);
        } else {
            _mm512_mask_storeu_epi32(out + i, static_cast<__mmask16>((1u << (count - i)) - 1u), pixels);
        }
        us = _mm512_add_epi32(us, stepU);
    }
    return out;
}

SampleTintedBlendKernel ChooseSampleTintedBlendKernelAvx512(BlendMode mode, bool wrapV) {
    if (mode != BlendMode::AlphaAdd) {
        return nullptr;
    }
    return wrapV ? SampleTintedAlphaAddAvx512<true> : SampleTintedAlphaAddAvx512<false>;
}

} // namespace Orvel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

#endif
