#pragma once

namespace Orvel {

// Formats a wide printf-style text and writes it, narrowed, to the diagnostics channel (the
// debugger output of this platform). The format carries its own line end.
void TraceToDebugger(const char16_t* format, ...);

} // namespace Orvel
