/*
 * Fills the set of tutorial pictures from the game data and offers helpers that measure pictures
 * and read coordinates. Layout code can work with an incomplete set, because a missing picture
 * stays null and measures 0.
 */
#include "game/level/cTutorialImages.h"

#include <algorithm>

#include "engine/graphics/Image.h"
#include "game/services/GameHelpers.h"
#include "game/world/cGameData.h"

namespace Orvel {

cTutorialImages cTutorialImages::FromGameData(const cGameData* data) {
    cTutorialImages images;
    if (data == nullptr)
        return images;
    // Only pointers are copied into the result, not the pictures.
    const auto get = [data](GameImage role) { return data->GetImage(role); };
    images.cornerUpLeft = get(GameImage::TutorialCornerUpLeft);
    images.cornerUpRight = get(GameImage::TutorialCornerUpRight);
    images.cornerDownRight = get(GameImage::TutorialCornerDownRight);
    images.cornerDownLeft = get(GameImage::TutorialCornerDownLeft);
    images.midUp = get(GameImage::TutorialMidUp);
    images.midRight = get(GameImage::TutorialMidRight);
    images.midDown = get(GameImage::TutorialMidDown);
    images.midLeft = get(GameImage::TutorialMidLeft);
    images.center = get(GameImage::TutorialCenter);
    images.button = get(GameImage::TutorialButton);
    // The order must match cTutorialArrow's kRight, kUp, kLeft and kDown, which index this array
    // directly.
    images.arrows[0] = get(GameImage::TutorialArrowRight);
    images.arrows[1] = get(GameImage::TutorialArrowUp);
    images.arrows[2] = get(GameImage::TutorialArrowLeft);
    images.arrows[3] = get(GameImage::TutorialArrowDown);
    images.arrowBase = get(GameImage::TutorialArrowBase);
    images.skipBox = get(GameImage::TutorialSkipBox);
    images.arrow = get(GameImage::TutorialArrow);
    return images;
}

std::int32_t CelWidth(const Image* image) {
    // A 0 lets callers add up sizes without testing each picture, but drawing still needs its own
    // null check.
    return image != nullptr ? image->GetCelWidth() : 0;
}

std::int32_t CelHeight(const Image* image) {
    return image != nullptr ? image->GetCelHeight() : 0;
}

std::int32_t ReadScreenCoordinate(std::string_view file, std::string_view section, std::string_view key) {
    // A value of 250000 becomes 100000, and -250000 becomes -100000.
    return std::clamp(ReadIniInt(file, section, key), -100000, 100000);
}

} // namespace Orvel
