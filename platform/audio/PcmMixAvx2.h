#pragma once

#include "platform/KernelChoice.h"

#include <cstddef>
#include <cstdint>

namespace Orvel::Platform {

// The interpolating run of MixPcmRun for 16-bit sounds in AVX2, four output frames at a time;
// each adds the same values as its plain twin (MixPcmRun<Signed16Mono/Stereo, true>). They
// mix the whole fours of count and return how many frames they mixed; the caller mixes the
// rest. As for the plain run, the frame after each one read must exist. Call them only where
// the processor has AVX2 (KernelChoice::Avx2()).
class PcmMixAvx2 {
public:
#if defined(ORVEL_HAS_AVX2_KERNELS)
    static std::size_t Signed16Mono(const std::uint8_t* data, std::uint64_t position, std::uint64_t step,
                                    std::size_t count, std::int32_t* out, std::int32_t gainLeft,
                                    std::int32_t gainRight);
    static std::size_t Signed16Stereo(const std::uint8_t* data, std::uint64_t position, std::uint64_t step,
                                      std::size_t count, std::int32_t* out, std::int32_t gainLeft,
                                      std::int32_t gainRight);
#endif
};

} // namespace Orvel::Platform
