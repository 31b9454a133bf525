#pragma once

#include <cstdint>
#include <string>

namespace Orvel {

// The symbolic name of a DirectDraw, Direct3D or DirectSound result ("DDERR_SURFACELOST"),
// or its 32-bit pattern in lower-case hexadecimal without prefix when it has none.
std::string DirectXResultName(std::int32_t result);

} // namespace Orvel
