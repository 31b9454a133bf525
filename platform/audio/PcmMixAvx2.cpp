#include "platform/audio/PcmMixAvx2.h"

#if defined(ORVEL_HAS_AVX2_KERNELS)
// Every header for the baseline first: only what follows the target switch is AVX2 code.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace Orvel::Platform {

namespace {

// Four frames' 15-bit fractions (32-bit lanes) from their positions (32.32, one to each
// 64-bit lane).
__m128i Fractions(const __m256i positions) {
    const __m256i fraction =
        _mm256_permutevar8x32_epi32(_mm256_and_si256(_mm256_srli_epi64(positions, 17), _mm256_set1_epi64x(0x7FFF)),
                                    _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_castsi256_si128(fraction);
}

// Each frame's fraction in its left and right lanes.
__m256i FractionPairs(const __m128i fraction) {
    const __m256i wide = _mm256_cvtepu32_epi64(fraction);
    return _mm256_or_si256(wide, _mm256_slli_epi64(wide, 32));
}

// a + ((b - a) x fraction >> 15), scaled by the gains (>> 16), added to four output frames:
// `a` and `b` hold the frames read and the ones after, left and right lanes alternating.
void AddInterpolated(const __m256i a, const __m256i b, const __m256i fractions, const __m256i gains,
                     std::int32_t* out) {
    const __m256i value =
        _mm256_add_epi32(a, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(b, a), fractions), 15));
    const __m256i scaled = _mm256_srai_epi32(_mm256_mullo_epi32(value, gains), 16);
    auto* const where = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(where, _mm256_add_epi32(_mm256_loadu_si256(where), scaled));
}

// The mix over whole fours of frames; `pairs(indices, a, b)` gives the frames at the four
// indices and the ones after. The indices are read by scalar loads: a gather waits longer
// here than four loads do.
template <typename Pairs>
std::size_t MixFours(std::uint64_t position, const std::uint64_t step, const std::size_t count, std::int32_t* out,
                     const std::int32_t gainLeft, const std::int32_t gainRight, Pairs pairs) {
    const auto s = static_cast<long long>(step);
    __m256i positions =
        _mm256_add_epi64(_mm256_set1_epi64x(static_cast<long long>(position)), _mm256_setr_epi64x(0, s, 2 * s, 3 * s));
    const __m256i advance = _mm256_set1_epi64x(4 * s);
    const __m256i gains =
        _mm256_setr_epi32(gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight);
    const std::size_t fours = count / 4 * 4;
    for (std::size_t i = 0; i < fours; i += 4) {
        std::size_t indices[4];
        for (std::size_t& index : indices) {
            index = static_cast<std::size_t>(position >> 32);
            position += step;
        }
        __m256i a;
        __m256i b;
        pairs(indices, a, b);
        AddInterpolated(a, b, FractionPairs(Fractions(positions)), gains, out + 2 * i);
        positions = _mm256_add_epi64(positions, advance);
    }
    return fours;
}

template <typename Word>
Word ReadWord(const std::uint8_t* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace

std::size_t PcmMixAvx2::Signed16Mono(const std::uint8_t* data, std::uint64_t position, std::uint64_t step,
                                     std::size_t count, std::int32_t* out, std::int32_t gainLeft,
                                     std::int32_t gainRight) {
    return MixFours(position, step, count, out, gainLeft, gainRight,
                    [data](const std::size_t(&index)[4], __m256i& a, __m256i& b) {
                        // One 32-bit read per frame takes its sample and the next.
                        const __m256i both = _mm256_cvtepi16_epi32(_mm_setr_epi32(
                            ReadWord<std::int32_t>(data + 2 * index[0]), ReadWord<std::int32_t>(data + 2 * index[1]),
                            ReadWord<std::int32_t>(data + 2 * index[2]), ReadWord<std::int32_t>(data + 2 * index[3])));
                        a = _mm256_shuffle_epi32(both, _MM_SHUFFLE(2, 2, 0, 0));
                        b = _mm256_shuffle_epi32(both, _MM_SHUFFLE(3, 3, 1, 1));
                    });
}

std::size_t PcmMixAvx2::Signed16Stereo(const std::uint8_t* data, std::uint64_t position, std::uint64_t step,
                                       std::size_t count, std::int32_t* out, std::int32_t gainLeft,
                                       std::int32_t gainRight) {
    return MixFours(
        position, step, count, out, gainLeft, gainRight, [data](const std::size_t(&index)[4], __m256i& a, __m256i& b) {
            // One 64-bit read per frame takes its left and right samples and the next frame's.
            const __m256i both =
                _mm256_setr_epi64x(ReadWord<long long>(data + 4 * index[0]), ReadWord<long long>(data + 4 * index[1]),
                                   ReadWord<long long>(data + 4 * index[2]), ReadWord<long long>(data + 4 * index[3]));
            const __m256i split = _mm256_permutevar8x32_epi32(both, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
            a = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(split));
            b = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(split, 1));
        });
}

} // namespace Orvel::Platform

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
