#pragma once

#include "engine/swtri/TexelBlendRun.h"
#include "engine/swtri/TexelSampling.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ORVEL_TEXEL_BLEND_ARGB_SSE2 1
#endif

namespace Orvel {

template <bool kArgb>
struct PremultipliedOnto32;

#if defined(ORVEL_TEXEL_BLEND_ARGB_SSE2)
namespace TexelBlendArgbDetail {

// One half (two pixels) of the blend in 16-bit lanes: the sample plus the destination
// weighted by the inverse alpha. ARGB over an opaque pixel: (d x 255 >> 8) x (256 - a) >> 8;
// RGB: d x (255 - a) >> 8. Every product stays below 65536 and each shift truncates as the
// plain step does; a channel's sum stays below 256 because the sample's channel is below its
// alpha (the alpha lane may pass 255: the pack saturates it and the store sets it opaque).
template <bool kArgb>
inline __m128i BlendHalf(__m128i sample, __m128i dest) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sample, 0xFF), 0xFF);
    __m128i weighted;
    if constexpr (kArgb) {
        const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(dest, _mm_set1_epi16(255)), 8);
        weighted = _mm_mullo_epi16(scaled, _mm_sub_epi16(_mm_set1_epi16(256), alpha));
    } else {
        weighted = _mm_mullo_epi16(dest, _mm_sub_epi16(_mm_set1_epi16(255), alpha));
    }
    return _mm_add_epi16(sample, _mm_srli_epi16(weighted, 8));
}

template <bool kArgb>
inline void BlendFour(const std::uint32_t* samples, std::uint32_t* dst) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i opaqueByte = _mm_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
    if constexpr (kArgb) {
        // Pixels that are not opaque take the division: the plain step for the four.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, opaqueByte), opaqueByte)) != 0xFFFF) {
            BlendTexelRunPlain<PremultipliedOnto32<kArgb>>(samples, dst, 4);
            return;
        }
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i blended =
        _mm_or_si128(_mm_packus_epi16(BlendHalf<kArgb>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                      BlendHalf<kArgb>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero))),
                     opaqueByte);
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const __m128i stored = _mm_cmpgt_epi32(alpha, _mm_set1_epi32(239));
    const __m128i skipped = _mm_cmplt_epi32(alpha, _mm_set1_epi32(9));
    const __m128i drawn =
        _mm_or_si128(_mm_and_si128(stored, _mm_or_si128(s, opaqueByte)), _mm_andnot_si128(stored, blended));
    const __m128i out = _mm_or_si128(_mm_and_si128(skipped, d), _mm_andnot_si128(skipped, drawn));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
}

} // namespace TexelBlendArgbDetail
#endif

// The blended, unmodulated bilinear step of the 32-bit targets (a BlendTexelRun policy): each
// premultiplied sample (as SampleBilinear makes them: every channel below its alpha) onto its
// pixel. Between the thresholds an ARGB pixel gets the composite (with the division where the
// pixel is not opaque) and an RGB pixel the mix; four at a time with SSE2.
template <bool kArgb>
struct PremultipliedOnto32 {
    using Pixel = std::uint32_t;

    static Pixel Opaque(std::uint32_t sample) { return sample | 0xFF000000u; }

    static Pixel Blend(std::uint32_t sample, std::uint32_t alpha, Pixel dest) {
        const std::uint32_t color = sample & 0xFFFFFFu;
        if constexpr (kArgb) {
            return (dest >> 24) != 255u ? CompositeOntoTranslucent(color, alpha, dest, true)
                                        : CompositeOverOpaque(color, alpha, dest, true);
        } else {
            return MixOntoRgb(color, alpha, dest, true);
        }
    }

#if defined(ORVEL_TEXEL_BLEND_ARGB_SSE2)
    static constexpr std::size_t kLanes = 4;
    static void BlendLanes(const std::uint32_t* samples, Pixel* dst) {
        TexelBlendArgbDetail::BlendFour<kArgb>(samples, dst);
    }
#else
    static constexpr std::size_t kLanes = 1;
#endif
};

} // namespace Orvel
