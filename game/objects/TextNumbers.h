#pragma once

#include <cstdint>
#include <string_view>

namespace Orvel {

// The C runtime's atoi on data text: leading white space, an optional sign, then decimal
// digits up to the first other character; 0 when there are none. Values beyond 32 bits
// clamp instead of overflowing.
std::int32_t TextToInt(std::string_view text);

// The C runtime's atof on data text (strtod rules, read up to the first unusable character);
// 0 when nothing can be read.
float TextToFloat(std::string_view text);

} // namespace Orvel
