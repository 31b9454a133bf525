/*
 * Loads the fish tank's swimming ranges, the pictures of its four fish kinds and the place of the
 * wanted fish. It refuses data that lacks a fish picture or has too short a bobbing period.
 */
#include "game/minigames/cFishtankProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

void cFishtankProto::ReadKeys(const std::string& file) {
    speedMin = ReadIniFloat(file, "param", "speed_min");
    speedMax = ReadIniFloat(file, "param", "speed_max");
    amplitudeMin = ReadIniFloat(file, "param", "ampl_min");
    amplitudeMax = ReadIniFloat(file, "param", "ampl_max");
    periodMin = ReadIniInt(file, "param", "period_min");
    periodMax = ReadIniInt(file, "param", "period_max");
    for (std::size_t i = 0; i < kKinds; ++i) {
        // One key serves both sections: image2 under "fish" and image2 under "shadow" belong to
        // the same kind.
        const std::string key = "image" + std::to_string(i);
        fish[i] = AcquireKey(file, "fish", key);
        shadows[i] = AcquireKey(file, "shadow", key);
        // A fish without a picture cannot be clicked; if its kind were wanted the game could not end.
        if (fish[i] == nullptr)
            Refuse("the fish of kind " + std::to_string(i) + " has no picture");
    }
    spotX = ReadIniInt(file, "spot0", "x");
    spotY = ReadIniInt(file, "spot0", "y");
    // Both ends are tested because either alone can be too short: 9 and 2000 are refused, 10 and
    // 2000 pass.
    if (periodMin < kMinPeriodMs || periodMax < kMinPeriodMs)
        Refuse("the bobbing periods must be at least " + std::to_string(kMinPeriodMs) + " ms (period_min " +
               std::to_string(periodMin) + ", period_max " + std::to_string(periodMax) + ")");
}

} // namespace Orvel
