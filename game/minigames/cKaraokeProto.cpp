/*
 * Loads the karaoke disc's timing, place and size, and three overlay pictures for each of its four
 * sectors, sector0 to sector3. Only the period is checked: 9 ms is refused, 10 ms passes.
 */
#include "game/minigames/cKaraokeProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

void cKaraokeProto::ReadKeys(const std::string& file) {
    period = ReadIniInt(file, "param", "period");
    time = ReadIniInt(file, "param", "time");
    disk = AcquireKey(file, "param", "disk");
    x = ReadIniFloat(file, "param", "x");
    y = ReadIniFloat(file, "param", "y");
    radius = ReadIniFloat(file, "param", "radius");
    for (std::size_t i = 0; i < kSectors; ++i) {
        const std::string section = "sector" + std::to_string(i);
        right[i] = AcquireKey(file, section, "right");
        active[i] = AcquireKey(file, section, "active");
        wrong[i] = AcquireKey(file, section, "wrong");
    }
    if (period < kMinPeriodMs)
        Refuse("the disc's \"period\" must be at least " + std::to_string(kMinPeriodMs) + " ms, not " +
               std::to_string(period));
}

} // namespace Orvel
