/*
 * Loads the flower display and a list of flower kinds of open length, read from numbered sections
 * until one names no picture.
 */
#include "game/minigames/cFlowersProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

void cFlowersProto::ReadKeys(const std::string& file) {
    displayX = ReadIniInt(file, "main", "x");
    displayY = ReadIniInt(file, "main", "y");
    display = AcquireKey(file, "main", "image");
    kinds.clear();
    for (std::int32_t i = 0;; ++i) {
        const std::string section = std::to_string(i);
        const std::string image = ReadIniString(file, section, "image");
        if (image.empty())
            break;
        cFlowerKind kind;
        // The file gives places relative to the display, so its position has to be read first: a
        // display at 200 and image_x 35 give 235.
        kind.x = displayX + ReadIniInt(file, section, "image_x");
        kind.y = displayY + ReadIniInt(file, section, "image_y");
        kind.image = Acquire(image);
        kind.close = AcquireKey(file, section, "close");
        kinds.push_back(kind);
    }
    // The wanted kind is drawn from the kinds; without one there is nothing to want.
    if (kinds.empty())
        Refuse("no flower kinds (section \"0\" has no \"image\")");
}

} // namespace Orvel
