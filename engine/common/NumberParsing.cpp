/*
 * Turns narrow and wide text into integers and decimals through one template per kind, so both
 * character widths follow the same rules. The result is gathered in a local and stored only after
 * the whole text has passed, which keeps the 0 set at the start for every failure.
 */
#include "engine/common/NumberParsing.h"

#include <cstdint>

namespace Orvel {

namespace {

template <class Char>
bool ParseIntegerText(std::basic_string_view<Char> text, int& value) {
    value = 0;
    if (text.empty()) {
        return false;
    }
    std::size_t i = 0;
    const bool negative = text[0] == Char('-');
    if (negative) {
        i = 1;
    }
    // Unsigned so that overflow wraps instead of being undefined.
    std::uint32_t result = 0;
    std::uint32_t base = 10;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const Char c = text[i];
        // 16 is below neither base, so a character that is no digit goes on to the 'x' test or to
        // the failure.
        std::uint32_t digit = 16;
        if (c >= Char('0') && c <= Char('9')) {
            digit = static_cast<std::uint32_t>(c - Char('0'));
        } else if (base == 16 && c >= Char('A') && c <= Char('F')) {
            digit = static_cast<std::uint32_t>(c - Char('A')) + 10;
        } else if (base == 16 && c >= Char('a') && c <= Char('f')) {
            digit = static_cast<std::uint32_t>(c - Char('a')) + 10;
        }
        if (digit < base) {
            result = result * base + digit;
            ++digits;
        } else if ((c == Char('x') || c == Char('X')) && i == 1 && result == 0 && base == 10) {
            // Later digits count in base 16, so "0x1F" gives 1 * 16 + 15 = 31. A second 'x' fails
            // because the base is no longer 10.
            base = 16;
            digits = 0; // "0x" alone is no number
        } else {
            return false;
        }
    }
    if (digits == 0) {
        return false;
    }
    // Negating while still unsigned makes "-2147483648" come out right, as 2147483648 is its own
    // negative in 32 bits.
    value = static_cast<int>(negative ? 0u - result : result);
    return true;
}

template <class Char>
bool ParseDecimalText(std::basic_string_view<Char> text, double& value) {
    value = 0;
    if (text.empty()) {
        return false;
    }
    std::size_t i = 0;
    const bool negative = text[0] == Char('-');
    if (negative) {
        i = 1;
    }
    double result = 0;
    int digits = 0;
    for (; i < text.size() && text[i] != Char('.'); ++i) {
        const Char c = text[i];
        if (c < Char('0') || c > Char('9')) {
            return false;
        }
        result = result * 10 + static_cast<double>(c - Char('0'));
        ++digits;
    }
    // Stopping before the end means a '.' was found; i still points at it, and the inner loop
    // steps over it first.
    if (i < text.size()) {
        double scale = 0.1;
        for (++i; i < text.size(); ++i) {
            const Char c = text[i];
            if (c < Char('0') || c > Char('9')) {
                return false;
            }
            // Each digit weighs a tenth of the one before: "2.25" adds 2 * 0.1 and 5 * 0.01 to 2.
            result += static_cast<double>(c - Char('0')) * scale;
            scale /= 10;
            ++digits;
        }
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-"
    // fail.
    if (digits == 0) {
        return false;
    }
    value = negative ? -result : result;
    return true;
}

} // namespace

bool ParseInteger(std::string_view text, int& value) {
    return ParseIntegerText(text, value);
}

bool ParseIntegerWide(std::u16string_view text, int& value) {
    return ParseIntegerText(text, value);
}

bool ParseDecimal(std::string_view text, double& value) {
    return ParseDecimalText(text, value);
}

bool ParseDecimalWide(std::u16string_view text, double& value) {
    return ParseDecimalText(text, value);
}

} // namespace Orvel
