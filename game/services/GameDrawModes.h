#pragma once

#include "engine/graphics/GraphicsState.h"

#include <cstdint>

namespace Orvel {

// The game's own draw modes besides kDrawNormal and kDrawAdditive: the second pass over a
// highlighted sprite, and a food's drop shadow.
inline constexpr std::int32_t kDrawHighlight = 5;
inline constexpr std::int32_t kDrawShadow = 4;

} // namespace Orvel
