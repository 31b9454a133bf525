#include "engine/display/TraceToDebugger.h"

#include "engine/common/StringFormatting.h"
#include "engine/common/StringHelpers.h"
#include "platform/Diagnostics.h"

#include <cstdarg>
#include <string>

namespace Orvel {

void TraceToDebugger(const char16_t* format, ...) {
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    const std::u16string text = FormatWideStringArgs(format, args);
    va_end(args);
    std::string narrow = WideToNarrow(text);
    // The channel writes whole lines; the caller's own line end is not doubled.
    if (!narrow.empty() && narrow.back() == '\n') {
        narrow.pop_back();
    }
    Platform::Diagnostics::Log(narrow);
}

} // namespace Orvel
