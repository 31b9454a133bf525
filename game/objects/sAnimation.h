#pragma once

#include "game/objects/sAnimKey.h"

#include <cstdint>
#include <string>
#include <vector>

class sObj;
class sEffectTarget;

// One named keyframe animation. The effect and sound objects are resolved from their names
// by LinkAnimationObjects and never owned.
struct sAnimation {
    std::string name;
    std::int32_t keyCount = 0;
    std::int32_t rate = 0; // frames per second
    std::vector<sAnimKey> keys;
    std::int32_t type = 1; // 1 once, 2 loop, 3 ping-pong
    std::string effBeginName;
    std::string effPlayedName;
    std::string effEndName;
    std::string soundBeginName;
    std::string soundEndName;
    sEffectTarget* effBegin = nullptr;
    sEffectTarget* effPlayed = nullptr;
    sEffectTarget* effEnd = nullptr;
    sObj* soundBegin = nullptr;
    sObj* soundEnd = nullptr;
    bool randomWait = false;
    float waitTime = 0.0f; // seconds between runs, 0 = none
};
