/*
 * Fills a walk point from ini keys sharing a prefix, with the x key deciding whether the point
 * exists.
 */
#include "game/world/cWayPoint.h"

#include "game/services/GameHelpers.h"

#include <string>

namespace Orvel {

bool ReadWayPoint(cWayPoint& point, std::string_view file, std::string_view section, std::string_view prefix) {
    const std::string base(prefix);
    // The text is tested, not the number, so a point at x = 0 still counts as present.
    if (ReadIniString(file, section, base + "_x").empty())
        return false;
    point.x = ReadIniFloat(file, section, base + "_x");
    point.y = ReadIniFloat(file, section, base + "_y");
    point.level = ReadIniInt(file, section, base + "_level");
    point.window = static_cast<std::uint8_t>(ReadIniInt(file, section, base + "_window"));
    point.noDraw = static_cast<std::uint8_t>(ReadIniInt(file, section, base + "_no_draw"));
    return true;
}

} // namespace Orvel
