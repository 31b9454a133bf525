/*
 * Loads the menu game's layout from the "main" section of its INI file, while the plates and the
 * cook icon come from paths fixed in the class.
 */
#include "game/minigames/cMenuProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

void cMenuProto::ReadKeys(const std::string& file) {
    const auto read = [&file](const char* key) { return ReadIniFloat(file, "main", key); };
    x = read("x");
    y = read("y");
    stepY = read("step_y");
    offsetY = read("offset_y");
    starOffsetX = read("star_offset_x");
    normalScale = read("normal_scale");
    selectScale = read("select_scale");
    pressScale = read("press_scale");
    foodScale = read("food_scale");
    pressX = read("press_x");
    pressY = read("press_y");
    shadX = read("shad_x");
    shadY = read("shad_y");
    redPlate = Acquire(kRedPlate);
    yellowPlate = Acquire(kYellowPlate);
    greenPlate = Acquire(kGreenPlate);
    // The icon has two cel rows. Unlike the plates, it may be missing without the data being
    // refused.
    cookIcon = Acquire(kCookIcon, 2);
    if (redPlate == nullptr || greenPlate == nullptr || yellowPlate == nullptr)
        Refuse("the plates are missing");
}

} // namespace Orvel
