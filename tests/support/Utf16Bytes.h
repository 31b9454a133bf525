#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel::Test {

// The text as UTF-16LE bytes, as the text and font files hold it; with the byte order mark first
// when asked.
inline std::vector<std::uint8_t> Utf16LeBytes(const std::u16string& text, bool withMark = false) {
    std::vector<std::uint8_t> bytes;
    if (withMark) {
        bytes = {0xFF, 0xFE};
    }
    for (const char16_t ch : text) {
        bytes.push_back(static_cast<std::uint8_t>(ch & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(ch >> 8));
    }
    return bytes;
}

} // namespace Orvel::Test
