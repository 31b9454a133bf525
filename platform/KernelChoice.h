#pragma once

namespace Orvel::Platform {

// Which pixel kernels run: the SIMD kernels, or their plain C++ twins when the environment
// variable ORVEL_PLAIN_KERNELS is "1". The variable is read once, at the first question, so
// one process never mixes the two.
class KernelChoice {
public:
    [[nodiscard]] static bool Plain();
};

} // namespace Orvel::Platform
