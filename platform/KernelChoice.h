#pragma once

#include <string_view>

// x86 builds with GCC or Clang carry AVX2 kernels beside the SSE2 ones, chosen at run time,
// and on x86-64 AVX-512 ones for the kernels that gain from them.
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ORVEL_HAS_AVX2_KERNELS 1
#endif
#if defined(ORVEL_HAS_AVX2_KERNELS) && defined(__x86_64__)
#define ORVEL_HAS_AVX512_KERNELS 1
#endif

namespace Orvel::Platform {

// The SIMD kernel sets (pixels and sound mixing), narrowest first. Avx512 (F, BW and DQ) runs
// the AVX2 kernels wherever a kernel has no AVX-512 form.
enum class KernelSet { Plain, Sse2, Avx2, Avx512 };

// Which kernels run: the widest set the processor runs, unless the environment narrows
// it. ORVEL_KERNELS=plain|sse2|avx2 names the set (a set the processor lacks falls back to
// the widest it has); ORVEL_PLAIN_KERNELS=1 forces the plain C++ twins as before. The
// environment is read once, at the first question, so one process never mixes the sets.
class KernelChoice {
public:
    [[nodiscard]] static KernelSet Chosen();
    // True when the plain twins run.
    [[nodiscard]] static bool Plain() { return Chosen() == KernelSet::Plain; }
    // True when the AVX2 kernels run (the AVX-512 set included).
    [[nodiscard]] static bool Avx2() { return Chosen() >= KernelSet::Avx2; }
    // True when the AVX-512 kernels run.
    [[nodiscard]] static bool Avx512() { return Chosen() == KernelSet::Avx512; }
    // The widest set this processor (and build) can run, whatever the environment says.
    [[nodiscard]] static KernelSet Widest();
    // The set the two variables' values choose on a processor whose widest set is `widest`
    // (an unset variable is empty); an unknown name or a set the processor lacks gives
    // `widest`, logged to the diagnostics channel.
    [[nodiscard]] static KernelSet FromSettings(std::string_view plainKernels, std::string_view kernels,
                                                KernelSet widest);
};

} // namespace Orvel::Platform
