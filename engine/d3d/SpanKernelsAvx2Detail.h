#pragma once

#include "engine/d3d/SpanKernelsAvx2.h"

#include <cstdint>

#if defined(ORVEL_HAS_AVX2_KERNELS)
#include <immintrin.h>
#define ORVEL_AVX2 __attribute__((target("avx2")))

// The lane helpers the AVX2 span kernels share (SpanKernelsAvx2.cpp, AlongRowKernelsAvx2.cpp),
// each compiled for AVX2 by its own target attribute and called only where the CPU has it.
namespace Orvel::SpanAvx2Detail {

template <bool kWrap>
ORVEL_AVX2 inline __m256i AddressLanes(__m256i texel, std::int32_t size) {
    if constexpr (kWrap) {
        return _mm256_and_si256(texel, _mm256_set1_epi32(size - 1));
    } else {
        return _mm256_min_epi32(_mm256_max_epi32(texel, _mm256_setzero_si256()), _mm256_set1_epi32(size - 1));
    }
}

// (a x (256 - f) + b x f) >> 8 in 16-bit lanes, computed as (a x 256 + (b - a) x f) >> 8: the
// sum lies in 0..65280, so the lanes' wrapping arithmetic gives it exactly.
ORVEL_AVX2 inline __m256i Lerp16(__m256i a, __m256i b, __m256i f) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), f)),
                             8);
}

// Eight pixels from their four texels and 8-bit weights each: across, then down, left in 16-bit
// lanes. A byte unpack takes pixels 0, 1, 4, 5 (low) and 2, 3, 6, 7 (high); the weights are
// spread over their pixel's channel lanes in the same order.
struct WidePixels {
    __m256i low;
    __m256i high;
};

// The weights across and down spread over the channel lanes of the pixels a byte unpack's low and
// high half hold.
struct SpreadWeights {
    __m256i xLow;
    __m256i xHigh;
    __m256i yLow;
    __m256i yHigh;
};

ORVEL_AVX2 inline WidePixels Bilinear8Wide(__m256i t00, __m256i t10, __m256i t01, __m256i t11, const SpreadWeights& w) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i topLow = Lerp16(_mm256_unpacklo_epi8(t00, zero), _mm256_unpacklo_epi8(t10, zero), w.xLow);
    const __m256i bottomLow = Lerp16(_mm256_unpacklo_epi8(t01, zero), _mm256_unpacklo_epi8(t11, zero), w.xLow);
    const __m256i topHigh = Lerp16(_mm256_unpackhi_epi8(t00, zero), _mm256_unpackhi_epi8(t10, zero), w.xHigh);
    const __m256i bottomHigh = Lerp16(_mm256_unpackhi_epi8(t01, zero), _mm256_unpackhi_epi8(t11, zero), w.xHigh);
    return {Lerp16(topLow, bottomLow, w.yLow), Lerp16(topHigh, bottomHigh, w.yHigh)};
}

// Weights of eight pixels, one in each 32-bit lane (0..256), spread as the byte unpacks want them.
ORVEL_AVX2 inline WidePixels Bilinear8Wide(__m256i t00, __m256i t10, __m256i t01, __m256i t11, __m256i fx, __m256i fy) {
    const __m256i fx2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
    const __m256i fy2 = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
    return Bilinear8Wide(t00, t10, t01, t11,
                         {_mm256_unpacklo_epi32(fx2, fx2), _mm256_unpackhi_epi32(fx2, fx2),
                          _mm256_unpacklo_epi32(fy2, fy2), _mm256_unpackhi_epi32(fy2, fy2)});
}

// The same packed back to eight pixels in their order (every lane holds 0..255).
ORVEL_AVX2 inline __m256i Bilinear8(__m256i t00, __m256i t10, __m256i t01, __m256i t11, __m256i fx, __m256i fy) {
    const WidePixels wide = Bilinear8Wide(t00, t10, t01, t11, fx, fy);
    return _mm256_packus_epi16(wide.low, wide.high);
}

// The lanes of the first `count` (up to 8) pixels, for masked loads and stores.
ORVEL_AVX2 inline __m256i FirstLanes(std::int32_t count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Stores the first `count` (1..8) of eight pixels.
ORVEL_AVX2 inline void StorePixels(std::uint32_t* out, __m256i pixels, std::int32_t count) {
    if (count >= 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), pixels);
    } else {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), FirstLanes(count), pixels);
    }
}

// Words idx (0..15) of the sixteen in lo and hi.
ORVEL_AVX2 inline __m256i PickOfSixteen(__m256i lo, __m256i hi, __m256i idx) {
    const __m256i high = _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(7));
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, idx), _mm256_permutevar8x32_epi32(hi, idx), high);
}

// x / 255 rounded, in 16-bit lanes (x up to 65535 - 255), as Div255: with t = x + 128, t x 257 / 65536
// and (t + t / 256) / 256 differ by less than one 256th below the next whole number, so one high
// multiply gives Div255's floor in two steps fewer.
ORVEL_AVX2 inline __m256i Div255Lanes(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Each pixel's alpha in the four 16-bit lanes of its channels.
ORVEL_AVX2 inline __m256i AlphaLanes(__m256i wide) {
    const __m256i alphaWords = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6,
                                                7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(wide, alphaWords);
}

ORVEL_AVX2 inline __m256i BlendAlphaHalf(__m256i s, __m256i d) {
    const __m256i sa = AlphaLanes(s);
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), sa);
    return Div255Lanes(_mm256_add_epi16(_mm256_mullo_epi16(s, sa), _mm256_mullo_epi16(d, inverse)));
}

ORVEL_AVX2 inline __m256i ModulateLanes(__m256i a, __m256i b) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = Div255Lanes(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero)));
    const __m256i high = Div255Lanes(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero)));
    return _mm256_packus_epi16(low, high);
}

} // namespace Orvel::SpanAvx2Detail

#endif
