#pragma once

#include "platform/KernelChoice.h"

#include <cstddef>
#include <cstdint>

namespace Orvel::Platform {

// MaskedCopy::Plain in AVX2, 128 bytes a step: a large copy out of a mapped file waits on
// memory, and wide loads keep more of it in flight. Call it only where the processor has
// AVX2 (KernelChoice::Avx2()).
class MaskedCopyAvx2 {
public:
#if defined(ORVEL_HAS_AVX2_KERNELS)
    static void Copy(const std::uint8_t* from, std::uint8_t* to, std::size_t count, std::uint8_t mask);
#endif
};

} // namespace Orvel::Platform
