/*
 * Copies the money game's settings from one ini file into the fields: offsets and pictures of the
 * two hook parts from their own sections, and the bounds of the falling band from "param".
 */
#include "game/minigames/cMoneyProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

void cMoneyProto::ReadKeys(const std::string& file) {
    hookFrontX = ReadIniFloat(file, "hook_front", "x");
    hookFrontY = ReadIniFloat(file, "hook_front", "y");
    hookBackX = ReadIniFloat(file, "hook_back", "x");
    hookBackY = ReadIniFloat(file, "hook_back", "y");
    hookBack = AcquireKey(file, "hook_back", "image");
    hookFront = AcquireKey(file, "hook_front", "image");
    x0 = ReadIniFloat(file, "param", "x0");
    y0 = ReadIniFloat(file, "param", "y0");
    x1 = ReadIniFloat(file, "param", "x1");
    y1 = ReadIniFloat(file, "param", "y1");
}

} // namespace Orvel
