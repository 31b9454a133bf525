/*
 * Converts text one code point at a time: each loop decodes and checks one, then appends it in the
 * other encoding. The Append helpers do no checking of their own, so the loops must hand them only
 * valid code points, or U+FFFD in place of a bad one. Both loops move forward on every pass, so
 * broken input cannot stall them.
 */
#include "platform/TextConversion.h"

#include <cstdint>

namespace Orvel::Platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t c) {
    // U+1F600 less 0x10000 is 0xF600: the upper bits, 0x3D, give D83D and the lower ten, 0x200,
    // give DE00.
    if (c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::u16string TextConversion::Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, since no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        int length = 0;
        char32_t c = 0;
        // Smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is refused as
        // overlong.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            out += static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        // Stops before the first byte that is not a continuation, so that byte is read again as a
        // lead: E2 82 41 gives one U+FFFD, then 'A'.
        int taken = 1;
        while (taken < length && i + static_cast<std::size_t>(taken) < utf8.size() &&
               (static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(taken)]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(taken)]) & 0x3F);
            ++taken;
        }
        if (taken != length || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            AppendUtf16(out, kReplacement);
        else
            AppendUtf16(out, c);
        i += static_cast<std::size_t>(taken);
    }
    return out;
}

std::string TextConversion::Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        // The bound check comes before the look at the next unit, so a high surrogate at the very
        // end falls through to the replacement.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace Orvel::Platform
