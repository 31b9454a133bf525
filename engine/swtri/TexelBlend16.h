#pragma once

#include "engine/swtri/Pixel16Format.h"

#include "platform/KernelChoice.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ORVEL_TEXEL_BLEND16_SSE2 1
#endif

namespace Orvel {

// The blended nearest-texel step on a run of pixels: each straight 0xAARRGGBB texel over its
// 16-bit pixel. A texel alpha of 8 or less leaves the pixel, 240 or more stores the packed
// colour, anything between blends the colour at that alpha with the 5-bit inverse alpha.
// BlendTexelsOnto16Plain is the reference; BlendTexelsOnto16 gives the same pixels, eight at
// a time with SSE2 unless the plain kernels are forced (Platform::KernelChoice).
template <class Format>
inline void BlendTexelsOnto16Plain(const std::uint32_t* texels, std::uint16_t* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t texel = texels[i];
        const std::uint32_t alpha = texel >> 24;
        if (alpha <= 8u) {
            continue;
        }
        dst[i] =
            alpha >= 240u ? static_cast<std::uint16_t>(Format::Pack(texel)) : Blend16<Format>(texel, alpha, dst[i]);
    }
}

// The same step for premultiplied samples (the bilinear ones: red, green and blue already
// weighted by the alpha in the top byte): 240 or more stores the packed colour, between 9
// and 239 adds the destination scaled by the 5-bit inverse alpha, as OverPremultiplied.
template <class Format>
inline void BlendPremultipliedOnto16Plain(const std::uint32_t* samples, std::uint16_t* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t sample = samples[i];
        const std::uint32_t alpha = sample >> 24;
        if (alpha <= 8u) {
            continue;
        }
        dst[i] = alpha >= 240u ? static_cast<std::uint16_t>(Format::Pack(sample))
                               : OverPremultiplied<Format>(sample, alpha, dst[i]);
    }
}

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

template <class Format>
inline void BlendTexelsOnto16(const std::uint32_t* texels, std::uint16_t* dst, std::size_t count) {
    std::size_t i = 0;
#if defined(ORVEL_TEXEL_BLEND16_SSE2)
    const bool wide = count >= 8 && !Platform::KernelChoice::Plain();
    for (; wide && i + 8 <= count; i += 8) {
        TexelBlend16Detail::BlendEight<Format, false>(texels + i, dst + i);
    }
#endif
    BlendTexelsOnto16Plain<Format>(texels + i, dst + i, count - i);
}

template <class Format>
inline void BlendPremultipliedOnto16(const std::uint32_t* samples, std::uint16_t* dst, std::size_t count) {
    std::size_t i = 0;
#if defined(ORVEL_TEXEL_BLEND16_SSE2)
    const bool wide = count >= 8 && !Platform::KernelChoice::Plain();
    for (; wide && i + 8 <= count; i += 8) {
        TexelBlend16Detail::BlendEight<Format, true>(samples + i, dst + i);
    }
#endif
    BlendPremultipliedOnto16Plain<Format>(samples + i, dst + i, count - i);
}

} // namespace Orvel
