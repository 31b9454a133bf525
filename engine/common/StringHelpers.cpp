/*
 * Converts, trims, searches and formats strings, in bytes or 16-bit units. The functions hold no
 * shared state and return new values, so calls can come in any order. Widening turns each byte
 * into one unit while narrowing writes UTF-8, so a round trip keeps only ASCII: byte E9 widens to
 * 00E9 and comes back as C3 A9. Case and white-space tests go through the C runtime and follow its
 * current locale.
 */
#include "engine/common/StringHelpers.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cwctype>
#include <utility>

namespace Orvel {

std::string UpperCaseCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The runtime takes only unsigned char values or EOF, and a plain char above 0x7F may be
        // negative, hence the inner cast.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string LowerCaseCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::u16string UpperCaseCopyWide(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        // Surrogate halves are no characters of their own.
        if (c < 0xD800 || c > 0xDFFF) {
            const std::wint_t upper = std::towupper(static_cast<std::wint_t>(c));
            // A result beyond 16 bits would be cut to a different character, so such a unit stays
            // unchanged.
            if (upper <= 0xFFFF) {
                c = static_cast<char16_t>(upper);
            }
        }
    }
    return out;
}

std::u16string WidenBytes(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return out;
}

std::u16string WidenString(std::string_view text) {
    return WidenBytes(text);
}

std::string WideToNarrow(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF) {
            // The length test comes first, so a high half at the very end never reads past the
            // text.
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                // Drops what was already converted; callers get the same empty string as for empty
                // input.
                return {};
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return {};
        }
        // The ranges pick one to four bytes, six bits in each byte after the lead: 20AC becomes E2
        // 82 AC.
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

std::string NarrowString(std::u16string_view text) {
    return WideToNarrow(text);
}

std::u16string CopyWideString(std::u16string_view text) {
    return std::u16string(text);
}

std::string TrimWhitespace(std::string_view text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t first = 0;
    while (first < text.size() && isSpace(text[first])) {
        ++first;
    }
    std::size_t end = text.size();
    // Stopping at first keeps the length below from wrapping; text of nothing but white space
    // gives an empty string.
    while (end > first && isSpace(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(first, end - first));
}

int FindIgnoringCase(std::string_view text, std::string_view pattern) {
    // An empty text is refused here even for an empty pattern, which would otherwise match at 0.
    if (text.empty() || pattern.size() > text.size()) {
        return -1;
    }
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    for (std::size_t start = 0; start + pattern.size() <= text.size(); ++start) {
        std::size_t k = 0;
        while (k < pattern.size() && lower(text[start + k]) == lower(pattern[k])) {
            ++k;
        }
        if (k == pattern.size()) {
            return static_cast<int>(start);
        }
    }
    return -1;
}

std::u16string GroupDigitsWithCommas(int value) {
    const bool negative = value < 0;
    // 64-bit so that the most negative int has a magnitude.
    std::int64_t magnitude = negative ? -static_cast<std::int64_t>(value) : value;
    std::u16string reversed;
    int digits = 0;
    // Digits come out lowest first, so 1234567 builds 765,432,1 and is reversed at the end.
    // Testing after the body lets 0 still give one digit.
    do {
        if (digits > 0 && digits % 3 == 0) {
            reversed.push_back(u',');
        }
        reversed.push_back(static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (negative) {
        reversed.push_back(u'-');
    }
    return std::u16string(reversed.rbegin(), reversed.rend());
}

std::u16string DecodeXmlEntities(std::u16string_view text) {
    static constexpr std::array<std::pair<std::u16string_view, char16_t>, 7> kEntities{{
        {u"lt", u'<'},
        {u"amp", u'&'},
        {u"gt", u'>'},
        {u"quot", u'"'},
        {u"apos", u'\''},
        {u"nbsp", u' '},
        {u"cr", u'\n'},
    }};
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'&') {
            const std::size_t semicolon = text.find(u';', i + 1);
            if (semicolon != std::u16string_view::npos) {
                // An unknown name costs only its ampersand: in "&a &lt;" the name is "a &lt", so
                // scanning resumes at "a" and still decodes the later entity.
                const std::u16string_view name = text.substr(i + 1, semicolon - i - 1);
                bool decoded = false;
                for (const auto& [entity, replacement] : kEntities) {
                    if (name == entity) {
                        out.push_back(replacement);
                        // Resuming after the semicolon means output is not decoded twice:
                        // "&amp;lt;" gives "&lt;".
                        i = semicolon + 1;
                        decoded = true;
                        break;
                    }
                }
                if (decoded) {
                    continue;
                }
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

} // namespace Orvel
