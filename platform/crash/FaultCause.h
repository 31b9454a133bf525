#pragma once

#include <cstdint>

#include "platform/crash/FaultRecord.h"

namespace Orvel::Platform {

// Tells a fault's cause from the signal, its code, the address it names and the stack of
// the faulting thread. The signal codes are the kernel's (si_code).
FaultCause ClassifyFault(int signal, int signalCode, std::uint64_t faultAddress, std::uint64_t stackPointer,
                         const StackBounds& stack, bool terminating);

} // namespace Orvel::Platform
