#include "platform/KernelChoice.h"

#include "platform/Diagnostics.h"

#include <cstdlib>
#include <string_view>

namespace Orvel::Platform {

bool KernelChoice::Plain() {
    static const bool plain = [] {
        const char* const value = std::getenv("ORVEL_PLAIN_KERNELS");
        const bool chosen = value != nullptr && std::string_view(value) == "1";
        if (chosen) {
            Diagnostics::Log("plain pixel kernels forced by ORVEL_PLAIN_KERNELS");
        }
        return chosen;
    }();
    return plain;
}

} // namespace Orvel::Platform
