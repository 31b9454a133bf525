/*
 * Turns stored profile values into in-range level-building inputs; without a profile every field
 * keeps its default.
 */
#include "game/level/cLevelStart.h"

#include <algorithm>

#include "game/services/sProfile.h"
#include "game/world/cGameData.h"

namespace Orvel {

cLevelStart cLevelStart::FromProfile(const sProfile* profile) {
    cLevelStart start;
    if (profile == nullptr)
        return start;
    start.episode = std::clamp(profile->mEpisode, 0, cGameData::kEpisodeCount - 1);
    start.level = std::clamp(profile->mLevel, 0, cGameData::kLevelCount - 1);
    start.firstPlay = profile->mFirstPlay != 0;
    // Uses the clamped episode, so an out-of-range stored value is not looked up.
    start.locationLevel = profile->GetLocationLevel(start.episode);
    return start;
}

} // namespace Orvel
