/*
 * Picks the copy routine on each call: the AVX2 one where it is compiled in and KernelChoice
 * allows it, else the byte loop, which gives the same bytes for any count.
 */
#include "platform/MaskedCopy.h"

#include "platform/KernelChoice.h"
#include "platform/MaskedCopyAvx2.h"

namespace Orvel::Platform {

void MaskedCopy::Copy(const std::uint8_t* from, std::uint8_t* to, const std::size_t count, const std::uint8_t mask) {
#if defined(ORVEL_HAS_AVX2_KERNELS)
    if (KernelChoice::Avx2()) {
        MaskedCopyAvx2::Copy(from, to, count, mask);
        return;
    }
#endif
    Plain(from, to, count, mask);
}

void MaskedCopy::Plain(const std::uint8_t* from, std::uint8_t* to, const std::size_t count, const std::uint8_t mask) {
    for (std::size_t i = 0; i < count; ++i)
        to[i] = static_cast<std::uint8_t>(from[i] ^ mask);
}

} // namespace Orvel::Platform
