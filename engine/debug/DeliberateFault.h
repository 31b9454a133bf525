#pragma once

#include <string_view>

namespace Orvel {

// The faults the "-crash" option raises at once, so that the crash reporter can be seen
// at work: "" (a write through a bad pointer), "divide", "illegal", "breakpoint",
// "misaligned", "stack", "abort", "terminate". False for a kind it does not know.
bool RaiseDeliberateFault(std::string_view kind);

} // namespace Orvel
