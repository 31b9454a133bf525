#pragma once

#include "engine/graphics/FloatPoint.h"

#include <cstdint>

namespace Orvel {

// The game's logical screen in pixels. Layouts, picture positions and hit boxes are in these
// units; the data's main layout asks the application for the same size.
inline constexpr std::int32_t kGameScreenWidth = 1024;
inline constexpr std::int32_t kGameScreenHeight = 768;
// The same size as a scene view's extent.
inline constexpr FloatPoint kGameScreenSize{static_cast<float>(kGameScreenWidth),
                                            static_cast<float>(kGameScreenHeight)};

} // namespace Orvel
