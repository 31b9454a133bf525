#pragma once

#include "engine/swtri/Pixel16Format.h"
#include "engine/swtri/TexelBlendRun.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ORVEL_TEXEL_BLEND16_SSE2 1
#endif

namespace Orvel {

#if defined(ORVEL_TEXEL_BLEND16_SSE2)
namespace TexelBlend16Detail {

// Eight texels over eight pixels, in 16-bit lanes. Every product (a channel times an alpha
// below 256, a field times k below 32) fits 16 bits, and each shift truncates as the plain
// step does.
template <class Format, bool kPremultiplied>
inline void BlendEight(const std::uint32_t* texels, std::uint16_t* dst) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 4));
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    // Every lane holds 0..255 before the pack, so the signed saturation never clips.
    const __m128i alpha = _mm_packs_epi32(_mm_srli_epi32(low, 24), _mm_srli_epi32(high, 24));
    const __m128i red = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(low, 16), byteMask),
                                        _mm_and_si128(_mm_srli_epi32(high, 16), byteMask));
    const __m128i green = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(low, 8), byteMask),
                                          _mm_and_si128(_mm_srli_epi32(high, 8), byteMask));
    const __m128i blue = _mm_packs_epi32(_mm_and_si128(low, byteMask), _mm_and_si128(high, byteMask));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));

    // Each field is formed in its place: a right shift by n and a left shift by m are one
    // shift and a mask, and a field times k over 32 is the high half of the field times
    // k << 11 (fields and products all below 65536, so every step truncates as the plain one).
    constexpr int kGreenDrop = 8 - Format::kGreenBits;
    const __m128i redMask = _mm_set1_epi16(static_cast<std::int16_t>(0x1F << Format::kRedShift));
    const __m128i greenMask = _mm_set1_epi16(static_cast<std::int16_t>(((1 << Format::kGreenBits) - 1) << 5));
    const __m128i blueMask = _mm_set1_epi16(0x1F);
    const __m128i opaque = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_slli_epi16(red, Format::kRedShift - 3), redMask),
                                                     _mm_and_si128(_mm_slli_epi16(green, 5 - kGreenDrop), greenMask)),
                                        _mm_srli_epi16(blue, 3));

    __m128i source = opaque;
    if constexpr (!kPremultiplied) {
        // (c x alpha) >> 8 >> 3 is (c x alpha) >> 11.
        const __m128i sourceRed =
            _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(red, alpha), 11 - Format::kRedShift), redMask);
        const __m128i sourceGreen =
            _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(green, alpha), 3 + kGreenDrop), greenMask);
        const __m128i sourceBlue = _mm_srli_epi16(_mm_mullo_epi16(blue, alpha), 11);
        source = _mm_or_si128(_mm_or_si128(sourceRed, sourceGreen), sourceBlue);
    }

    const __m128i k = _mm_srli_epi16(_mm_sub_epi16(_mm_set1_epi16(255), alpha), 3);
    const __m128i k11 = _mm_slli_epi16(k, 11);
    const __m128i scaled =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(d, redMask), k11), redMask),
                                  _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(d, greenMask), k11), greenMask)),
                     _mm_mulhi_epu16(_mm_and_si128(d, blueMask), k11));
    const __m128i blended = _mm_add_epi16(source, scaled);

    const __m128i isOpaque = _mm_cmpgt_epi16(alpha, _mm_set1_epi16(239));
    const __m128i isSkipped = _mm_cmplt_epi16(alpha, _mm_set1_epi16(9));
    const __m128i drawn = _mm_or_si128(_mm_and_si128(isOpaque, opaque), _mm_andnot_si128(isOpaque, blended));
    const __m128i out = _mm_or_si128(_mm_and_si128(isSkipped, d), _mm_andnot_si128(isSkipped, drawn));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
}

} // namespace TexelBlend16Detail
#endif

// The blended steps onto a 16-bit pixel (BlendTexelRun policies; Format is Rgb565 or Rgb555),
// eight at a time with SSE2. Between the thresholds a straight texel (the nearest one) blends
// its colour at its alpha with the 5-bit inverse alpha; a premultiplied sample (the bilinear
// one: red, green and blue already weighted by the alpha) adds the destination scaled by the
// 5-bit inverse alpha, as OverPremultiplied.
template <class Format, bool kPremultiplied>
struct TexelOnto16 {
    using Pixel = std::uint16_t;

    static Pixel Opaque(std::uint32_t sample) { return static_cast<Pixel>(Format::Pack(sample)); }

    static Pixel Blend(std::uint32_t sample, std::uint32_t alpha, Pixel dest) {
        if constexpr (kPremultiplied) {
            return OverPremultiplied<Format>(sample, alpha, dest);
        } else {
            return Blend16<Format>(sample, alpha, dest);
        }
    }

#if defined(ORVEL_TEXEL_BLEND16_SSE2)
    static constexpr std::size_t kLanes = 8;
    static void BlendLanes(const std::uint32_t* samples, Pixel* dst) {
        TexelBlend16Detail::BlendEight<Format, kPremultiplied>(samples, dst);
    }
#else
    static constexpr std::size_t kLanes = 1;
#endif
};

template <class Format>
using StraightTexelOnto16 = TexelOnto16<Format, false>;
template <class Format>
using PremultipliedOnto16 = TexelOnto16<Format, true>;

} // namespace Orvel
