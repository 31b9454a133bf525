/*
 * Chooses the row kernel at run time, with the plain loop as the fallback.
 */
#include "platform/ddraw/OpaqueCopy.h"

#include "platform/KernelChoice.h"
#include "platform/ddraw/OpaqueCopyAvx2.h"

#include <cstddef>
#include <cstring>

namespace Orvel::Platform {

void OpaqueCopy::Copy(std::span<const std::uint8_t> from, std::span<std::uint32_t> to) {
#if defined(ORVEL_HAS_AVX2_KERNELS)
    if (KernelChoice::Avx2()) {
        OpaqueCopyAvx2::Copy(from, to);
        return;
    }
#endif
    Plain(from, to);
}

void OpaqueCopy::Plain(std::span<const std::uint8_t> from, std::span<std::uint32_t> to) {
    for (std::size_t i = 0; i < to.size(); ++i) {
        std::uint32_t word = 0;
        // The byte row need not be aligned for 32-bit reads, so the word is copied out; 0x00123456
        // is then stored as 0xFF123456.
        std::memcpy(&word, from.data() + i * sizeof(word), sizeof(word));
        to[i] = word | 0xFF000000u;
    }
}

} // namespace Orvel::Platform
