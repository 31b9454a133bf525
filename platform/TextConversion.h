#pragma once

#include <string>
#include <string_view>

namespace Orvel::Platform {

// UTF-8 <-> UTF-16 at the platform boundary (window title, clipboard, text input, file
// names). Broken input never fails: each bad sequence or lone surrogate becomes U+FFFD.
class TextConversion {
public:
    static std::u16string Utf8ToUtf16(std::string_view utf8);
    static std::string Utf16ToUtf8(std::u16string_view utf16);
};

} // namespace Orvel::Platform
