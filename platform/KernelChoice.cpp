/*
 * Picks the SIMD kernel set for the process. Chosen hands two environment values and the
 * processor's widest set to FromSettings, which weighs them in order and logs whenever a setting
 * had a say. Widest, where it probes the processor, and Chosen keep their answers in local
 * statics, so the first call settles them.
 */
#include "platform/KernelChoice.h"

#include "platform/Diagnostics.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace Orvel::Platform {

namespace {

const char* Name(KernelSet set) {
    switch (set) {
        case KernelSet::Plain:
            return "plain";
        case KernelSet::Sse2:
            return "sse2";
        case KernelSet::Avx2:
            return "avx2";
        case KernelSet::Avx512:
            return "avx512";
    }
    return "plain";
}

} // namespace

KernelSet KernelChoice::Widest() {
#if defined(ORVEL_HAS_AVX2_KERNELS)
    static const KernelSet widest = [] {
#if defined(ORVEL_HAS_AVX512_KERNELS)
        // All three features are required; a processor lacking one goes on to the AVX2 test.
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512dq")) {
            return KernelSet::Avx512;
        }
#endif
        return __builtin_cpu_supports("avx2") ? KernelSet::Avx2 : KernelSet::Sse2;
    }();
    return widest;
#elif defined(__SSE2__)
    return KernelSet::Sse2;
#else
    return KernelSet::Plain;
#endif
}

KernelSet KernelChoice::FromSettings(std::string_view plainKernels, std::string_view kernels, KernelSet widest) {
    // Tested first, so it wins over the other variable. Just the exact text "1" counts; "true" is
    // ignored.
    if (plainKernels == "1") {
        Diagnostics::Log("plain pixel kernels forced by ORVEL_PLAIN_KERNELS");
        return KernelSet::Plain;
    }
    if (kernels.empty()) {
        return widest;
    }
    KernelSet wanted = widest;
    if (kernels == "plain") {
        wanted = KernelSet::Plain;
    } else if (kernels == "sse2") {
        wanted = KernelSet::Sse2;
    } else if (kernels == "avx2") {
        wanted = KernelSet::Avx2;
    } else if (kernels == "avx512") {
        wanted = KernelSet::Avx512;
    } else {
        Diagnostics::Log("ORVEL_KERNELS: unknown kernel set \"" + std::string(kernels) +
                         "\" (plain, sse2, avx2 or avx512); using " + Name(widest));
        return widest;
    }
    // Relies on the enum running from narrowest to widest: avx512 (3) asked for where avx2 (2) is
    // widest falls back to avx2.
    if (static_cast<int>(wanted) > static_cast<int>(widest)) {
        Diagnostics::Log(std::string("ORVEL_KERNELS: this processor cannot run ") + Name(wanted) + "; using " +
                         Name(widest));
        return widest;
    }
    Diagnostics::Log(std::string(Name(wanted)) + " pixel kernels chosen by ORVEL_KERNELS");
    return wanted;
}

KernelSet KernelChoice::Chosen() {
    static const KernelSet chosen = [] {
        auto variable = [](const char* name) {
            const char* const value = std::getenv(name);
            // A string_view must not be built from null, so an unset variable becomes an empty
            // one.
            return std::string_view(value != nullptr ? value : "");
        };
        return FromSettings(variable("ORVEL_PLAIN_KERNELS"), variable("ORVEL_KERNELS"), Widest());
    }();
    return chosen;
}

} // namespace Orvel::Platform
