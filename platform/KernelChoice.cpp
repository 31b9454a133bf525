#include "platform/KernelChoice.h"

#include "platform/Diagnostics.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace Orvel::Platform {

KernelLevel KernelChoice::Widest() {
#if defined(__x86_64__) || defined(__i386__)
    static const KernelLevel widest = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? KernelLevel::Avx2 : KernelLevel::Sse2;
    }();
    return widest;
#else
    return KernelLevel::Plain;
#endif
}

KernelLevel KernelChoice::FromSettings(const char* kernels, const char* plainKernels, KernelLevel widest) {
    if (plainKernels != nullptr && std::string_view(plainKernels) == "1") {
        return KernelLevel::Plain;
    }
    if (kernels == nullptr) {
        return widest;
    }
    const std::string_view asked(kernels);
    KernelLevel level = widest;
    if (asked == "plain") {
        level = KernelLevel::Plain;
    } else if (asked == "sse2") {
        level = KernelLevel::Sse2;
    } else if (asked == "avx2") {
        level = KernelLevel::Avx2;
    }
    return std::min(level, widest);
}

KernelLevel KernelChoice::Level() {
    static const KernelLevel level = [] {
        const char* const kernels = std::getenv("ORVEL_KERNELS");
        const char* const plainKernels = std::getenv("ORVEL_PLAIN_KERNELS");
        const KernelLevel chosen = FromSettings(kernels, plainKernels, Widest());
        if (chosen == KernelLevel::Plain && plainKernels != nullptr && std::string_view(plainKernels) == "1") {
            Diagnostics::Log("plain pixel kernels forced by ORVEL_PLAIN_KERNELS");
        } else if (kernels != nullptr) {
            static constexpr const char* kNames[] = {"plain", "sse2", "avx2"};
            Diagnostics::Log(std::string("pixel kernels: ") + kNames[static_cast<int>(chosen)] +
                             " (ORVEL_KERNELS=" + kernels + ")");
        }
        return chosen;
    }();
    return level;
}

} // namespace Orvel::Platform
