#pragma once

#include <string>

namespace Orvel::Test {

// How a one-digit day of the month is written: "05" or " 5" (the C runtime's asctime form).
enum class DayPadding { kZero, kSpace };

// Whether the text has the form "Www Mmm dd hh:mm:ss yyyy" ('A' upper, 'a' lower, '0' digit).
inline bool IsTimeText(const std::string& text, DayPadding padding = DayPadding::kZero) {
    std::string shape = "Aaa Aaa 00 00:00:00 0000";
    if (padding == DayPadding::kSpace && text.size() > 8 && text[8] == ' ')
        shape[8] = ' ';
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char s = shape[i];
        const char c = text[i];
        const bool ok = s == 'A'   ? (c >= 'A' && c <= 'Z')
                        : s == 'a' ? (c >= 'a' && c <= 'z')
                        : s == '0' ? (c >= '0' && c <= '9')
                                   : c == s;
        if (!ok)
            return false;
    }
    return true;
}

} // namespace Orvel::Test
