/*
 * XORs bytes in three stages that share one index: 128-byte steps, then 32-byte steps, then the
 * plain loop for the rest, so no load or store reaches past count.
 */
#include "platform/MaskedCopyAvx2.h"

#if defined(ORVEL_HAS_AVX2_KERNELS)
// Every header for the baseline first: only what follows the target switch is AVX2 code.
#include "platform/MaskedCopy.h"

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

void MaskedCopyAvx2::Copy(const std::uint8_t* from, std::uint8_t* to, const std::size_t count,
                          const std::uint8_t mask) {
    const __m256i masks = _mm256_set1_epi8(static_cast<char>(mask));
    constexpr std::size_t kStep = 128;
    std::size_t i = 0;
    // With count 200 this loop runs once (i = 128), the next one twice (i = 192), and the plain
    // loop takes the last 8 bytes.
    for (; i + kStep <= count; i += kStep) {
        // All four loads first, so they wait on memory together.
        __m256i words[4];
        // Unaligned loads and stores, as neither pointer has to sit on a 32-byte boundary.
        for (std::size_t k = 0; k < 4; ++k)
            words[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32 * k));
        for (std::size_t k = 0; k < 4; ++k)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32 * k), _mm256_xor_si256(words[k], masks));
    }
    for (; i + 32 <= count; i += 32) {
        const __m256i word = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_xor_si256(word, masks));
    }
    MaskedCopy::Plain(from + i, to + i, count - i, mask);
}

} // namespace Orvel::Platform

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
