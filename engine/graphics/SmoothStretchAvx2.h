#pragma once

#include "platform/KernelChoice.h"

#include <cstdint>

namespace Orvel {

// The smooth stretch's mixing kernel in AVX2, for 16-bit cells; it gives the same words as
// its twins in SmoothStretchPlain and SmoothStretchSse2. Call it only where the processor has
// AVX2 (Platform::KernelChoice::Widest()).
class SmoothStretchAvx2 {
public:
#if defined(ORVEL_HAS_AVX2_KERNELS)
    // SmoothStretchPlain::ComposeMixedRow on 16-bit cells, four pixels at a time.
    static void ComposeMixedRow16(std::uint32_t* out, const std::uint16_t* upper, const std::uint16_t* lower,
                                  std::uint32_t u, std::int32_t width);
#endif
};

} // namespace Orvel
