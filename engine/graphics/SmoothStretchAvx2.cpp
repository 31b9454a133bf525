#include "engine/graphics/SmoothStretchAvx2.h"

#if defined(ORVEL_HAS_AVX2_KERNELS)
// Every header for the baseline first: only what follows the target switch is AVX2 code.
#include "engine/graphics/SmoothStretchSse2.h"

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace Orvel {

namespace {

// Each pixel's alpha lane spread over its four lanes.
__m256i SpreadAlpha(__m256i v) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
}

} // namespace

// The SSE2 kernel's steps on four pixels: cells below 65536 and weights up to 256 in 16-bit
// lanes, the 32-bit products rebuilt from their high and low halves.
void SmoothStretchAvx2::ComposeMixedRow16(std::uint32_t* out, const std::uint16_t* upper, const std::uint16_t* lower,
                                          std::uint32_t u, std::int32_t width) {
    if (u > 256) {
        SmoothStretchSse2::ComposeMixedRow(out, upper, lower, u, width);
        return;
    }
    const __m256i upperWeight = _mm256_set1_epi16(static_cast<std::int16_t>(u));
    const __m256i lowerWeight = _mm256_set1_epi16(static_cast<std::int16_t>(256 - u));
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i cap = _mm256_set1_epi16(255);
    const __m256i lanes256 = _mm256_set1_epi16(256);
    const __m256i lanes255 = _mm256_set1_epi16(255);
    const __m256i alphaLanes = _mm256_set1_epi64x(static_cast<std::int64_t>(0xFFFF000000000000u));
    std::int32_t j = 0;
    for (; j + 4 <= width; j += 4) {
        const std::size_t at = static_cast<std::size_t>(j + 1) * 4;
        const __m256i upperCells = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + at));
        const __m256i lowerCells = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + at));
        const __m256i low1 = _mm256_mullo_epi16(upperCells, upperWeight);
        const __m256i high1 = _mm256_mulhi_epu16(upperCells, upperWeight);
        const __m256i low2 = _mm256_mullo_epi16(lowerCells, lowerWeight);
        const __m256i high2 = _mm256_mulhi_epu16(lowerCells, lowerWeight);
        const __m256i lowSum = _mm256_add_epi16(low1, low2);
        const __m256i noCarry = _mm256_cmpeq_epi16(_mm256_adds_epu16(low1, low2), lowSum);
        const __m256i carry = _mm256_andnot_si256(noCarry, one);
        const __m256i cells = _mm256_min_epi16(_mm256_add_epi16(_mm256_add_epi16(high1, high2), carry), cap);
        const __m256i alpha = SpreadAlpha(cells);
        // Four destination pixels widened in order: two in each 128-bit half, as the cells.
        const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + j)));
        const __m256i destAlpha = SpreadAlpha(d);
        const __m256i mixed =
            _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(lanes256, alpha)), 8),
                             _mm256_srli_epi16(_mm256_mullo_epi16(cells, alpha), 8));
        // na = da + (255 - da) * a / 255, the division exact for x <= 65025 as
        // (x + 1 + (x >> 8)) >> 8.
        const __m256i x = _mm256_mullo_epi16(_mm256_sub_epi16(lanes255, destAlpha), alpha);
        const __m256i newAlpha = _mm256_add_epi16(
            destAlpha, _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8));
        // A cell of alpha 0 gives back d exactly, as skipping the pixel would.
        const __m256i result =
            _mm256_or_si256(_mm256_andnot_si256(alphaLanes, mixed), _mm256_and_si256(alphaLanes, newAlpha));
        // Packed per half (pixels 0 1 and 2 3 in the low 64 bits of each), then joined.
        const __m256i packed = _mm256_packus_epi16(result, result);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
    }
    if (j < width) {
        const std::size_t moved = static_cast<std::size_t>(j) * 4;
        SmoothStretchSse2::ComposeMixedRow(out + j, upper + moved, lower + moved, u, width - j);
    }
}

} // namespace Orvel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
