#pragma once

#include "platform/KernelChoice.h"

#include <cstdint>
#include <span>

namespace Orvel::Platform {

// OpaqueCopy::Plain in AVX2, eight pixels a step. Call it only where the processor has AVX2
// (KernelChoice::Avx2()).
class OpaqueCopyAvx2 {
public:
#if defined(ORVEL_HAS_AVX2_KERNELS)
    static void Copy(std::span<const std::uint8_t> from, std::span<std::uint32_t> to);
#endif
};

} // namespace Orvel::Platform
