#pragma once

#include "engine/swtri/FixedMath.h"
#include "engine/swtri/RasterTexture.h"

#include "platform/KernelChoice.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ORVEL_BILINEAR16_SSE2 1
#endif

namespace Orvel {

// Texel reads of the fill routines for 16-bit targets. They neither clamp nor wrap per
// axis: a texel position addresses the texel array as row * width + column, a column past
// the row's end reads on in the next row, and only an index outside the array reads as 0
// (black, alpha 0). So no coordinate can read outside the texels.

// The texel under (u, v), with u and v as unsigned words (a negative coordinate is a very
// large column or row).
inline std::uint32_t FetchTexel(const RasterTexture& texture, std::uint32_t u, std::uint32_t v) {
    const std::uint32_t index = (v >> 16) * static_cast<std::uint32_t>(texture.width) + (u >> 16);
    return index < static_cast<std::uint32_t>(texture.texelCount) ? texture.pixels[index] : 0u;
}

// The texel at a signed index of any size, 0 outside the array.
inline std::uint32_t TexelAtIndex(const RasterTexture& texture, std::int64_t index) {
    return (index >= 0 && index < texture.texelCount) ? texture.pixels[index] : 0u;
}

// FetchTexel for a position known to lie inside the texture.
inline std::uint32_t FetchTexelInside(const RasterTexture& texture, std::uint32_t u, std::uint32_t v) {
    return texture.pixels[(v >> 16) * static_cast<std::uint32_t>(texture.width) + (u >> 16)];
}

// The alpha-weighted 2 x 2 sample at (u, v), texel centres at c + 0.5: the filtered alpha
// (0..255) in the top byte and red, green and blue premultiplied by it (each at most the
// alpha). Every step truncates. The tap index is formed in 64 bits, so large textures and
// far coordinates cannot overflow it. kGuarded false: the caller knows that all four taps
// lie inside the texture (u and v from half a texel to half a texel before the far edge).
template <bool kGuarded = true>
inline std::uint32_t SampleBilinearByIndex(const RasterTexture& texture, std::int32_t u, std::int32_t v) {
    const std::int64_t su = static_cast<std::int64_t>(u) - 0x8000;
    const std::int64_t sv = static_cast<std::int64_t>(v) - 0x8000;
    const std::int64_t fu = su & ~std::int64_t{0xFFFF}; // floor, also below zero
    const std::int64_t fv = sv & ~std::int64_t{0xFFFF};
    const std::int64_t index = (fv >> 16) * texture.width + (fu >> 16);
    std::uint32_t t00, t10, t01, t11;
    if constexpr (kGuarded) {
        t00 = TexelAtIndex(texture, index);
        t10 = TexelAtIndex(texture, index + 1);
        t01 = TexelAtIndex(texture, index + texture.width);
        t11 = TexelAtIndex(texture, index + texture.width + 1);
    } else {
        const std::uint32_t* const row = texture.pixels + index;
        t00 = row[0];
        t10 = row[1];
        t01 = row[texture.width];
        t11 = row[texture.width + 1];
    }

    // Odd fractions keep each factor and its complement within 1..65535, so no product
    // below leaves 32 bits.
    const std::uint32_t wx = (static_cast<std::uint32_t>(su - fu) & 0xFFFEu) + 1u;
    const std::uint32_t wy = (static_cast<std::uint32_t>(sv - fv) & 0xFFFEu) + 1u;
    const std::uint32_t area00 = ((0x10000u - wx) * (0x10000u - wy)) >> 16;
    const std::uint32_t area10 = ((0x10000u - wy) * wx) >> 16;
    const std::uint32_t area01 = ((0x10000u - wx) * wy) >> 16;
    const std::uint32_t area11 = (wx * wy) >> 16;
    const std::uint32_t w00 = ((t00 >> 24) * area00) >> 16;
    const std::uint32_t w10 = ((t10 >> 24) * area10) >> 16;
    const std::uint32_t w01 = ((t01 >> 24) * area01) >> 16;
    const std::uint32_t w11 = ((t11 >> 24) * area11) >> 16;

    // The tap weights sum to at most 255, so red and blue sum side by side in one word.
    const std::uint32_t alpha = w00 + w10 + w01 + w11;
    const std::uint32_t rb =
        ((t00 & 0xFF00FFu) * w00 + (t10 & 0xFF00FFu) * w10 + (t01 & 0xFF00FFu) * w01 + (t11 & 0xFF00FFu) * w11) >> 8;
    const std::uint32_t g =
        ((t00 & 0xFF00u) * w00 + (t10 & 0xFF00u) * w10 + (t01 & 0xFF00u) * w01 + (t11 & 0xFF00u) * w11) >> 8;
    return (alpha << 24) | (rb & 0xFF00FFu) | (g & 0xFF00u);
}

// Bilinear samples along a span: out[i] is SampleBilinearByIndex at (u + i * du, v + i * dv)
// in 32-bit wrapping steps, as the span steps its interpolants. The plain form is the
// reference; the other gives the same words, eight at a time with SSE2 unless
// ORVEL_PLAIN_KERNELS is defined: every weight is a 16 x 16-bit product's high half, and
// every channel sum stays below 65536 because the tap weights sum to at most 255.
template <bool kGuarded = true>
inline void SampleBilinearRunPlain(const RasterTexture& texture, std::uint32_t u, std::uint32_t v, std::uint32_t du,
                                   std::uint32_t dv, std::uint32_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, u += du, v += dv) {
        out[i] = SampleBilinearByIndex<kGuarded>(texture, static_cast<std::int32_t>(u), static_cast<std::int32_t>(v));
    }
}

#if defined(ORVEL_BILINEAR16_SSE2)
namespace Bilinear16Detail {

// Alpha, red, green and blue of eight texels in 16-bit lanes.
struct Channels8 {
    __m128i a, r, g, b;
};

inline Channels8 Split(__m128i low, __m128i high) {
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    // Every lane holds 0..255 before the pack, so the signed saturation never clips.
    return {_mm_packs_epi32(_mm_srli_epi32(low, 24), _mm_srli_epi32(high, 24)),
            _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(low, 16), byteMask),
                            _mm_and_si128(_mm_srli_epi32(high, 16), byteMask)),
            _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(low, 8), byteMask),
                            _mm_and_si128(_mm_srli_epi32(high, 8), byteMask)),
            _mm_packs_epi32(_mm_and_si128(low, byteMask), _mm_and_si128(high, byteMask))};
}

inline Channels8 Split(const std::uint32_t* texels) {
    return Split(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels)),
                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 4)));
}

// Eight samples from their taps' channels and 16-bit fractions (1..65535, odd).
inline void FilterEight(const Channels8& c00, const Channels8& c10, const Channels8& c01, const Channels8& c11,
                        __m128i wx, __m128i wy, std::uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i cx = _mm_sub_epi16(zero, wx); // 65536 - wx
    const __m128i cy = _mm_sub_epi16(zero, wy);
    const __m128i w00 = _mm_mulhi_epu16(c00.a, _mm_mulhi_epu16(cx, cy));
    const __m128i w10 = _mm_mulhi_epu16(c10.a, _mm_mulhi_epu16(cy, wx));
    const __m128i w01 = _mm_mulhi_epu16(c01.a, _mm_mulhi_epu16(cx, wy));
    const __m128i w11 = _mm_mulhi_epu16(c11.a, _mm_mulhi_epu16(wx, wy));
    const __m128i alpha = _mm_add_epi16(_mm_add_epi16(w00, w10), _mm_add_epi16(w01, w11));
    auto sum = [&](__m128i s00, __m128i s10, __m128i s01, __m128i s11) {
        const __m128i total = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s00, w00), _mm_mullo_epi16(s10, w10)),
                                            _mm_add_epi16(_mm_mullo_epi16(s01, w01), _mm_mullo_epi16(s11, w11)));
        return _mm_srli_epi16(total, 8);
    };
    const __m128i red = sum(c00.r, c10.r, c01.r, c11.r);
    const __m128i green = sum(c00.g, c10.g, c01.g, c11.g);
    const __m128i blue = sum(c00.b, c10.b, c01.b, c11.b);
    // Words alpha << 24 | red << 16 | green << 8 | blue.
    const __m128i ar = _mm_or_si128(_mm_slli_epi16(alpha, 8), red);
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(green, 8), blue);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(gb, ar));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(gb, ar));
}

inline void FilterEight(const std::uint32_t* t00, const std::uint32_t* t10, const std::uint32_t* t01,
                        const std::uint32_t* t11, const std::uint16_t* fx, const std::uint16_t* fy,
                        std::uint32_t* out) {
    FilterEight(Split(t00), Split(t10), Split(t01), Split(t11), _mm_loadu_si128(reinterpret_cast<const __m128i*>(fx)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(fy)), out);
}

// The odd 16-bit fractions (c - 0x8000) & 0xFFFE | 1 of eight coordinates c, c + d, ...
// c + 7d in 32-bit wrapping steps.
inline __m128i Fractions(std::uint32_t c, std::uint32_t d) {
    const __m128i first =
        _mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(c - 0x8000u)),
                      _mm_setr_epi32(0, static_cast<std::int32_t>(d), static_cast<std::int32_t>(2u * d),
                                     static_cast<std::int32_t>(3u * d)));
    const __m128i second = _mm_add_epi32(first, _mm_set1_epi32(static_cast<std::int32_t>(4u * d)));
    const __m128i odd = _mm_set1_epi32(1);
    const __m128i keep = _mm_set1_epi32(0xFFFE);
    // Sign-extended low halves pack to themselves.
    auto low = [&](__m128i x) {
        return _mm_srai_epi32(_mm_slli_epi32(_mm_or_si128(_mm_and_si128(x, keep), odd), 16), 16);
    };
    return _mm_packs_epi32(low(first), low(second));
}

// The four texels t0, t1 of pairs at p0..p3 (each pair two neighbouring words): t0 of each in
// the first result, t1 in the second.
inline void SplitPairs(__m128i p0, __m128i p1, __m128i p2, __m128i p3, __m128i& first, __m128i& second) {
    const __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(p0, p1));
    const __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(p2, p3));
    first = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    second = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

inline __m128i LoadPair(const std::uint32_t* at) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
}

// Eight samples whose taps all lie inside the texture: each row's two taps in one load.
inline void SampleEightInside(const RasterTexture& texture, std::uint32_t u, std::uint32_t v, std::uint32_t du,
                              std::uint32_t dv, std::uint32_t* out) {
    const std::ptrdiff_t width = texture.width;
    __m128i top[8], bottom[8];
    for (int j = 0; j < 8; ++j, u += du, v += dv) {
        const std::int32_t column = static_cast<std::int32_t>(u - 0x8000u) >> 16;
        const std::int32_t row = static_cast<std::int32_t>(v - 0x8000u) >> 16;
        const std::uint32_t* const at = texture.pixels + row * width + column;
        top[j] = LoadPair(at);
        bottom[j] = LoadPair(at + width);
    }
    __m128i t00a, t10a, t00b, t10b, t01a, t11a, t01b, t11b;
    SplitPairs(top[0], top[1], top[2], top[3], t00a, t10a);
    SplitPairs(top[4], top[5], top[6], top[7], t00b, t10b);
    SplitPairs(bottom[0], bottom[1], bottom[2], bottom[3], t01a, t11a);
    SplitPairs(bottom[4], bottom[5], bottom[6], bottom[7], t01b, t11b);
    FilterEight(Split(t00a, t00b), Split(t10a, t10b), Split(t01a, t01b), Split(t11a, t11b), Fractions(u - 8u * du, du),
                Fractions(v - 8u * dv, dv), out);
}

} // namespace Bilinear16Detail
#endif

template <bool kGuarded = true>
inline void SampleBilinearRun(const RasterTexture& texture, std::uint32_t u, std::uint32_t v, std::uint32_t du,
                              std::uint32_t dv, std::uint32_t* out, std::size_t count) {
    std::size_t i = 0;
#if defined(ORVEL_BILINEAR16_SSE2)
    const bool wide = count >= 8 && !Platform::KernelChoice::Plain();
    if constexpr (!kGuarded) {
        for (; wide && i + 8 <= count; i += 8, u += 8u * du, v += 8u * dv) {
            Bilinear16Detail::SampleEightInside(texture, u, v, du, dv, out + i);
        }
    } else {
        std::uint32_t t00[8], t10[8], t01[8], t11[8];
        std::uint16_t fx[8], fy[8];
        for (; wide && i + 8 <= count; i += 8) {
            for (std::size_t j = 0; j < 8; ++j, u += du, v += dv) {
                const std::int64_t su = static_cast<std::int64_t>(static_cast<std::int32_t>(u)) - 0x8000;
                const std::int64_t sv = static_cast<std::int64_t>(static_cast<std::int32_t>(v)) - 0x8000;
                const std::int64_t fu = su & ~std::int64_t{0xFFFF};
                const std::int64_t fv = sv & ~std::int64_t{0xFFFF};
                const std::int64_t index = (fv >> 16) * texture.width + (fu >> 16);
                t00[j] = TexelAtIndex(texture, index);
                t10[j] = TexelAtIndex(texture, index + 1);
                t01[j] = TexelAtIndex(texture, index + texture.width);
                t11[j] = TexelAtIndex(texture, index + texture.width + 1);
                fx[j] = static_cast<std::uint16_t>((static_cast<std::uint32_t>(su - fu) & 0xFFFEu) + 1u);
                fy[j] = static_cast<std::uint16_t>((static_cast<std::uint32_t>(sv - fv) & 0xFFFEu) + 1u);
            }
            Bilinear16Detail::FilterEight(t00, t10, t01, t11, fx, fy, out + i);
        }
    }
#endif
    SampleBilinearRunPlain<kGuarded>(texture, u, v, du, dv, out + i, count - i);
}

} // namespace Orvel
