/*
 * Reads numbers from text views, which need not end in a null character, and gives 0 where no
 * number is found.
 */
#include "game/objects/TextNumbers.h"

#include <cctype>
#include <cstdlib>
#include <limits>
#include <string>

namespace Orvel {

std::int32_t TextToInt(std::string_view text) {
    std::size_t i = 0;
    // isspace is undefined for negative values, hence the cast.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // 2147483648, the size of the smallest int. Clamping after each digit keeps the next step at
    // 21474836489 or less, far inside 64 bits.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<std::int32_t>(-value);
    // Only a negative number may use the full limit; a positive one stops at 2147483647.
    return static_cast<std::int32_t>(value == kLimit ? kLimit - 1 : value);
}

float TextToFloat(std::string_view text) {
    const std::string copy(text.substr(0, text.find('\0')));
    return static_cast<float>(std::strtod(copy.c_str(), nullptr));
}

} // namespace Orvel
