#pragma once

namespace Orvel::Platform {

// The widest pixel kernels a process may run. Every SIMD kernel has a plain C++ twin giving
// the same bits; AVX2 ones run only on a CPU that has it (the build targets baseline x86-64).
enum class KernelLevel { Plain, Sse2, Avx2 };

// Which pixel kernels run: the widest the CPU offers, lowered by the environment:
// ORVEL_KERNELS=plain|sse2|avx2 (never above what the CPU has), or ORVEL_PLAIN_KERNELS=1 for
// the plain twins. The environment is read once, at the first question, so one process never
// mixes two choices.
class KernelChoice {
public:
    [[nodiscard]] static KernelLevel Level();
    [[nodiscard]] static bool Plain() { return Level() == KernelLevel::Plain; }
    // What this CPU can run, whatever the environment says.
    [[nodiscard]] static KernelLevel Widest();
    // The level asked for by the two variables' values (null: unset), capped by `widest`.
    [[nodiscard]] static KernelLevel FromSettings(const char* kernels, const char* plainKernels, KernelLevel widest);
};

} // namespace Orvel::Platform
