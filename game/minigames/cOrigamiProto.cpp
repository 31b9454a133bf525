/*
 * Builds the step list of a figure game from numbered ini sections. ReadKeys loads the shared
 * pictures and the common offset, then hands section after section to ReadStep, which appends one
 * step with its click points. The checks run last, because they need the finished list.
 */
#include "game/minigames/cOrigamiProto.h"

#include "game/services/GameHelpers.h"

#include <algorithm>
#include <cctype>

namespace Orvel {

void cOrigamiProto::ReadKeys(const std::string& file) {
    path = file;
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    point = AcquireKey(file, "point", "point");
    select = AcquireKey(file, "point", "select");
    wrong = AcquireKey(file, "point", "wrong");
    markerX = ReadIniFloat(file, "money", "x");
    markerY = ReadIniFloat(file, "money", "y");
    const IntPoint offset{ReadIniInt(file, "offset", "x"), ReadIniInt(file, "offset", "y")};
    // Without this a second read would append to the old steps.
    steps.clear();
    // Sections count up from "0" and the first one without an image ends the list, so sections 0,
    // 1 and 3 give two steps.
    for (std::int32_t i = 0;; ++i) {
        const std::string section = std::to_string(i);
        const std::string image = ReadIniString(file, section, "image");
        if (image.empty())
            break;
        ReadStep(file, section, offset, Acquire(image));
    }
    if (steps.empty())
        Refuse("it has no steps");
    // Points without a picture have no size: they could never be hit, only spoiled.
    const bool anyPoints =
        std::any_of(steps.begin(), steps.end(), [](const cOrigamiStep& step) { return !step.points.empty(); });
    if (anyPoints && point == nullptr)
        Refuse("its points have no picture");
}

void cOrigamiProto::ReadStep(const std::string& file, const std::string& section, IntPoint offset, Image* picture) {
    cOrigamiStep step;
    step.imageX = ReadIniInt(file, section, "image_x") + offset.mX;
    step.imageY = ReadIniInt(file, section, "image_y") + offset.mY;
    step.image = picture;
    for (std::int32_t j = 0;; ++j) {
        const std::int32_t x = ReadIniInt(file, section, "x" + std::to_string(j));
        const std::int32_t y = ReadIniInt(file, section, "y" + std::to_string(j));
        // The pair (0, 0) ends the points, so it cannot be a point itself; (0, 5) is kept.
        if (x == 0 && y == 0)
            break;
        step.points.push_back({x, y});
    }
    steps.push_back(std::move(step));
}

} // namespace Orvel
