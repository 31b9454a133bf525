#pragma once

#include <cstdarg>
#include <string>

namespace Orvel {

// printf-style formatting into a string of any length.
std::string FormatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string FormatStringArgs(const char* format, va_list args);

// The same with a 16-bit format and result. As in the wide printf family of the
// original platform, %s and %c take 16-bit text (const char16_t*, char16_t) and %S,
// %hs and %hc take narrow text; %ls and %ws are 16-bit too. Numbers and pointers
// format as in printf. %n writes nothing.
std::u16string FormatWideString(const char16_t* format, ...);
std::u16string FormatWideStringArgs(const char16_t* format, va_list args);

} // namespace Orvel
