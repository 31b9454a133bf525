#pragma once

#include <cstdint>
#include <string_view>

namespace Orvel {

class Image;
class cGameData;

// The pictures of the tutorial's message box and arrows. Null pictures draw nothing and
// measure 0.
struct cTutorialImages {
    Image* cornerUpLeft = nullptr;
    Image* cornerUpRight = nullptr;
    Image* cornerDownRight = nullptr;
    Image* cornerDownLeft = nullptr;
    Image* midUp = nullptr;
    Image* midRight = nullptr;
    Image* midDown = nullptr;
    Image* midLeft = nullptr;
    Image* center = nullptr;
    Image* button = nullptr;    // 3 cels: normal, highlighted, pressed
    Image* arrows[4] = {};      // right, up, left, down
    Image* arrowBase = nullptr; // the text bubble of a text arrow
    Image* skipBox = nullptr;   // 2 rows: tips off, tips on
    Image* arrow = nullptr;     // the plain arrow

    // The pictures the game database loaded; all null without one.
    static cTutorialImages FromGameData(const cGameData* data);
};

std::int32_t CelWidth(const Image* image);
std::int32_t CelHeight(const Image* image);
// An INI integer clamped to +-100000, so that sums of screen positions and sizes stay in range.
std::int32_t ReadScreenCoordinate(std::string_view file, std::string_view section, std::string_view key);

} // namespace Orvel
