/*
 * Sets the top byte of eight pixels at a time and leaves the last zero to seven to the plain loop,
 * which keeps both kernels equal for every row length.
 */
#include "platform/ddraw/OpaqueCopyAvx2.h"

#if defined(ORVEL_HAS_AVX2_KERNELS)
// Every header for the baseline first: only what follows the target switch is AVX2 code.
#include "platform/ddraw/OpaqueCopy.h"

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace Orvel::Platform {

void OpaqueCopyAvx2::Copy(std::span<const std::uint8_t> from, std::span<std::uint32_t> to) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    constexpr std::size_t kStep = 8;
    const std::size_t count = to.size();
    std::size_t i = 0;
    // With 19 pixels the steps start at 0 and 8 and the loop ends at 16, since 24 would pass the
    // end.
    for (; i + kStep <= count; i += kStep) {
        const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from.data() + i * 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to.data() + i), _mm256_or_si256(words, alpha));
    }
    // The index counts pixels while the source counts bytes: after 16 pixels the tail starts at
    // byte 64.
    OpaqueCopy::Plain(from.subspan(i * 4), to.subspan(i));
}

} // namespace Orvel::Platform

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
