#pragma once

#include <cstdint>
#include <string_view>

namespace Orvel {

// One point of a walk: a character passing it takes its drawing level, and its window and
// no-draw flags say whether it is drawn behind a window or not at all there.
struct cWayPoint {
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t level = 0;
    std::uint8_t window = 0;
    std::uint8_t noDraw = 0;
    std::uint8_t flags = 0;
};

// Reads "<prefix>_x", "_y", "_level", "_window", "_no_draw"; false, with nothing read, when the
// x key is missing.
bool ReadWayPoint(cWayPoint& point, std::string_view file, std::string_view section, std::string_view prefix);

} // namespace Orvel
