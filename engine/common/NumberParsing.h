#pragma once

#include <string_view>

namespace Orvel {

// Strict parsing: an optional leading '-', then digits; "0x"/"0X" after a first '0'
// switches to hexadecimal. At least one digit is needed. Any other character gives
// false and a value of 0. Overflow wraps in 32 bits.
bool ParseInteger(std::string_view text, int& value);
bool ParseIntegerWide(std::u16string_view text, int& value);

// An optional leading '-', digits, an optional '.' and more digits; no exponent. At
// least one digit is needed. Anything else gives false and a value of 0.
bool ParseDecimal(std::string_view text, double& value);
bool ParseDecimalWide(std::u16string_view text, double& value);

} // namespace Orvel
