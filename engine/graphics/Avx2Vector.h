#pragma once

#include "platform/KernelChoice.h"

#if defined(ORVEL_HAS_AVX2_KERNELS)
#include <immintrin.h>

#include <cstdint>

namespace Orvel {

// The operations of Sse2Vector on 256-bit AVX2 registers: eight 32-bit words to a register.
// The unpacks and packs work within each 128-bit half, as two SSE2 registers side by side.
// Include it only inside a region compiled for AVX2 (see BlitKernelsAvx2.cpp), after every
// header meant for the baseline: it runs only where the processor has AVX2.
struct Avx2Vector {
    using V = __m256i;
    static constexpr std::int32_t kWords = 8;

    static V Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    // The first n words (0 < n < kWords), the other lanes 0; nothing past them is touched.
    static V FirstWordsMask(std::int32_t n) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    }
    static V LoadFirst(const std::uint32_t* p, std::int32_t n) {
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), FirstWordsMask(n));
    }
    static void StoreFirst(std::uint32_t* p, V v, std::int32_t n) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), FirstWordsMask(n), v);
    }
    // Every second word from p: p[0], p[2], ..., p[14].
    static V EveryOther(const std::uint32_t* p) {
        const __m256 pairs =
            _mm256_shuffle_ps(_mm256_castsi256_ps(Load(p)), _mm256_castsi256_ps(Load(p + 8)), _MM_SHUFFLE(2, 0, 2, 0));
        return _mm256_permute4x64_epi64(_mm256_castps_si256(pairs), _MM_SHUFFLE(3, 1, 2, 0));
    }
    // Every fourth word from p: p[0], p[4], ..., p[28].
    static V EveryFourth(const std::uint32_t* p) {
        const V low = _mm256_unpacklo_epi32(Load(p), Load(p + 8));        // 0 8 1 9 | 4 12 5 13
        const V high = _mm256_unpacklo_epi32(Load(p + 16), Load(p + 24)); // 16 24 17 25 | 20 28 21 29
        return _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(low, high), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    }
    // yes where the mask's words are set, no where they are clear.
    static V Blend(V mask, V yes, V no) { return _mm256_blendv_epi8(no, yes, mask); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Set32(std::int32_t v) { return _mm256_set1_epi32(v); }
    static V Set16(std::int16_t v) { return _mm256_set1_epi16(v); }
    static V Set8(std::int8_t v) { return _mm256_set1_epi8(v); }
    // The 16-bit lanes of each pixel after unpacking: blue, green, red, alpha.
    static V Lanes(std::int16_t blue, std::int16_t green, std::int16_t red, std::int16_t alpha) {
        return _mm256_set_epi16(alpha, red, green, blue, alpha, red, green, blue, alpha, red, green, blue, alpha, red,
                                green, blue);
    }
    // True when every byte of the mask is set.
    static bool All(V mask) { return _mm256_movemask_epi8(mask) == -1; }

    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Sub8(V a, V b) { return _mm256_sub_epi8(a, b); }
    static V AddSaturate8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V SubSaturate8(V a, V b) { return _mm256_subs_epu8(a, b); }
    static V Max8(V a, V b) { return _mm256_max_epu8(a, b); }
    static V MulLow16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V MulHigh16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    template <int kBits>
    static V ShiftRight32(V a) {
        return _mm256_srli_epi32(a, kBits);
    }
    template <int kBits>
    static V ShiftRightSigned32(V a) {
        return _mm256_srai_epi32(a, kBits);
    }
    template <int kBits>
    static V ShiftLeft32(V a) {
        return _mm256_slli_epi32(a, kBits);
    }
    template <int kBits>
    static V ShiftRight16(V a) {
        return _mm256_srli_epi16(a, kBits);
    }
    template <int kBits>
    static V ShiftLeft16(V a) {
        return _mm256_slli_epi16(a, kBits);
    }
    static V Equal32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    static V Equal8(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    static V Greater32(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
    static V UnpackLow8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V UnpackHigh8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V UnpackLow16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackLow32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V UnpackHigh32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    static V PackSigned32(V a, V b) { return _mm256_packs_epi32(a, b); }
    static V PackUnsigned16(V a, V b) { return _mm256_packus_epi16(a, b); }
    // n / d rounded down (32-bit lanes, 0 <= n < 2^24, 0 < d): the division of floats is
    // correctly rounded, and a quotient short of a whole number is short by at least 1 / d.
    static V Quotient(V n, V d) {
        return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d)));
    }
};

} // namespace Orvel

#endif
