#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

namespace Orvel {

// The vector operations the wide pixel kernels are written in, on 128-bit SSE2 registers:
// four 32-bit words to a register. Avx2Vector has the same operations on eight words; both
// work within 128-bit halves, so a kernel written once gives the same words with either.
struct Sse2Vector {
    using V = __m128i;
    static constexpr std::int32_t kWords = 4;

    static V Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    // The first n words (0 < n < kWords), the other lanes 0; nothing past them is touched.
    static V LoadFirst(const std::uint32_t* p, std::int32_t n) {
        const V first = n >= 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))
                               : _mm_cvtsi32_si128(static_cast<std::int32_t>(p[0]));
        return n == 3 ? _mm_unpacklo_epi64(first, _mm_cvtsi32_si128(static_cast<std::int32_t>(p[2]))) : first;
    }
    static void StoreFirst(std::uint32_t* p, V v, std::int32_t n) {
        if (n >= 2) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
        } else {
            p[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
        }
        if (n == 3) {
            p[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
        }
    }
    // Every second word from p: p[0], p[2], p[4], p[6].
    static V EveryOther(const std::uint32_t* p) {
        return _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(Load(p)), _mm_castsi128_ps(Load(p + 4)), _MM_SHUFFLE(2, 0, 2, 0)));
    }
    // Every fourth word from p: p[0], p[4], p[8], p[12].
    static V EveryFourth(const std::uint32_t* p) {
        return _mm_unpacklo_epi64(_mm_unpacklo_epi32(Load(p), Load(p + 4)),
                                  _mm_unpacklo_epi32(Load(p + 8), Load(p + 12)));
    }
    static V Zero() { return _mm_setzero_si128(); }
    static V Set32(std::int32_t v) { return _mm_set1_epi32(v); }
    static V Set16(std::int16_t v) { return _mm_set1_epi16(v); }
    static V Set8(std::int8_t v) { return _mm_set1_epi8(v); }
    // The 16-bit lanes of each pixel after unpacking: blue, green, red, alpha.
    static V Lanes(std::int16_t blue, std::int16_t green, std::int16_t red, std::int16_t alpha) {
        return _mm_set_epi16(alpha, red, green, blue, alpha, red, green, blue);
    }
    // True when every byte of the mask is set.
    static bool All(V mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }

    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
    static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Sub8(V a, V b) { return _mm_sub_epi8(a, b); }
    static V AddSaturate8(V a, V b) { return _mm_adds_epu8(a, b); }
    static V SubSaturate8(V a, V b) { return _mm_subs_epu8(a, b); }
    static V Max8(V a, V b) { return _mm_max_epu8(a, b); }
    static V MulLow16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V MulHigh16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    template <int kBits>
    static V ShiftRight32(V a) {
        return _mm_srli_epi32(a, kBits);
    }
    template <int kBits>
    static V ShiftRightSigned32(V a) {
        return _mm_srai_epi32(a, kBits);
    }
    template <int kBits>
    static V ShiftLeft32(V a) {
        return _mm_slli_epi32(a, kBits);
    }
    template <int kBits>
    static V ShiftRight16(V a) {
        return _mm_srli_epi16(a, kBits);
    }
    template <int kBits>
    static V ShiftLeft16(V a) {
        return _mm_slli_epi16(a, kBits);
    }
    static V Equal32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    static V Equal8(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V Greater32(V a, V b) { return _mm_cmpgt_epi32(a, b); }
    static V UnpackLow8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V UnpackHigh8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static V UnpackLow16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackLow32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V UnpackHigh32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    static V PackSigned32(V a, V b) { return _mm_packs_epi32(a, b); }
    static V PackUnsigned16(V a, V b) { return _mm_packus_epi16(a, b); }
    // n / d rounded down (32-bit lanes, 0 <= n < 2^24, 0 < d): the division of floats is
    // correctly rounded, and a quotient short of a whole number is short by at least 1 / d.
    static V Quotient(V n, V d) { return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(d))); }
};

} // namespace Orvel

#endif
