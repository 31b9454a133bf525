#pragma once

#include "platform/KernelChoice.h"

#if defined(ORVEL_HAS_AVX512_KERNELS)
#include <immintrin.h>

#include <cstdint>

namespace Orvel {

// The operations of Sse2Vector on 512-bit AVX-512 registers (F, BW and DQ): sixteen 32-bit
// words to a register. Comparisons give whole lanes of ones as the narrower types do, and the
// unpacks and packs work within each 128-bit quarter. Include it only inside a region compiled
// for AVX-512 (see BlitKernelsAvx512.cpp), after every header meant for the baseline.
struct Avx512Vector {
    using V = __m512i;
    static constexpr std::int32_t kWords = 16;

    static V Load(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
    static void Store(std::uint32_t* p, V v) { _mm512_storeu_si512(p, v); }
    // The first n words (0 < n < kWords), the other lanes 0; nothing past them is touched.
    static __mmask16 FirstWords(std::int32_t n) { return static_cast<__mmask16>((1u << n) - 1u); }
    static V LoadFirst(const std::uint32_t* p, std::int32_t n) { return _mm512_maskz_loadu_epi32(FirstWords(n), p); }
    static void StoreFirst(std::uint32_t* p, V v, std::int32_t n) { _mm512_mask_storeu_epi32(p, FirstWords(n), v); }
    // Every second word from p: p[0], p[2], ..., p[30].
    static V EveryOther(const std::uint32_t* p) {
        const V even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        return _mm512_permutex2var_epi32(Load(p), even, Load(p + 16));
    }
    // Every fourth word from p: p[0], p[4], ..., p[60].
    static V EveryFourth(const std::uint32_t* p) {
        const V fourth = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 0, 4, 8, 12, 16, 20, 24, 28);
        const V low = _mm512_permutex2var_epi32(Load(p), fourth, Load(p + 16));
        const V high = _mm512_permutex2var_epi32(Load(p + 32), fourth, Load(p + 48));
        return _mm512_inserti64x4(low, _mm512_castsi512_si256(high), 1);
    }
    // yes where the mask's bits are set, no where they are clear: one ternary-logic op.
    static V Blend(V mask, V yes, V no) { return _mm512_ternarylogic_epi32(mask, yes, no, 0xCA); }
    static V Zero() { return _mm512_setzero_si512(); }
    static V Set32(std::int32_t v) { return _mm512_set1_epi32(v); }
    static V Set16(std::int16_t v) { return _mm512_set1_epi16(v); }
    static V Set8(std::int8_t v) { return _mm512_set1_epi8(v); }
    // The 16-bit lanes of each pixel after unpacking: blue, green, red, alpha.
    static V Lanes(std::int16_t blue, std::int16_t green, std::int16_t red, std::int16_t alpha) {
        auto lane = [](std::int16_t v, int at) {
            return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)) << at;
        };
        return _mm512_set1_epi64(
            static_cast<long long>(lane(blue, 0) | lane(green, 16) | lane(red, 32) | lane(alpha, 48)));
    }
    // True when every byte of the mask is set.
    static bool All(V mask) { return _mm512_movepi8_mask(mask) == ~__mmask64{0}; }

    static V And(V a, V b) { return _mm512_and_si512(a, b); }
    static V Or(V a, V b) { return _mm512_or_si512(a, b); }
    static V AndNot(V a, V b) { return _mm512_andnot_si512(a, b); }
    static V Add32(V a, V b) { return _mm512_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm512_sub_epi32(a, b); }
    static V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
    static V Sub8(V a, V b) { return _mm512_sub_epi8(a, b); }
    static V AddSaturate8(V a, V b) { return _mm512_adds_epu8(a, b); }
    static V SubSaturate8(V a, V b) { return _mm512_subs_epu8(a, b); }
    static V Max8(V a, V b) { return _mm512_max_epu8(a, b); }
    static V MulLow16(V a, V b) { return _mm512_mullo_epi16(a, b); }
    static V MulHigh16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
    template <int kBits>
    static V ShiftRight32(V a) {
        return _mm512_srli_epi32(a, kBits);
    }
    template <int kBits>
    static V ShiftRightSigned32(V a) {
        return _mm512_srai_epi32(a, kBits);
    }
    template <int kBits>
    static V ShiftLeft32(V a) {
        return _mm512_slli_epi32(a, kBits);
    }
    template <int kBits>
    static V ShiftRight16(V a) {
        return _mm512_srli_epi16(a, kBits);
    }
    template <int kBits>
    static V ShiftLeft16(V a) {
        return _mm512_slli_epi16(a, kBits);
    }
    static V Equal32(V a, V b) { return _mm512_movm_epi32(_mm512_cmpeq_epi32_mask(a, b)); }
    static V Equal8(V a, V b) { return _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(a, b)); }
    static V Greater32(V a, V b) { return _mm512_movm_epi32(_mm512_cmpgt_epi32_mask(a, b)); }
    static V UnpackLow8(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
    static V UnpackHigh8(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
    static V UnpackLow16(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
    static V UnpackLow32(V a, V b) { return _mm512_unpacklo_epi32(a, b); }
    static V UnpackHigh32(V a, V b) { return _mm512_unpackhi_epi32(a, b); }
    static V PackSigned32(V a, V b) { return _mm512_packs_epi32(a, b); }
    static V PackUnsigned16(V a, V b) { return _mm512_packus_epi16(a, b); }
    // n / d rounded down (32-bit lanes, 0 <= n < 2^24, 0 < d): the division of floats is
    // correctly rounded, and a quotient short of a whole number is short by at least 1 / d.
    static V Quotient(V n, V d) {
        return _mm512_cvttps_epi32(_mm512_div_ps(_mm512_cvtepi32_ps(n), _mm512_cvtepi32_ps(d)));
    }
};

} // namespace Orvel

#endif
