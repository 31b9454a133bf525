#pragma once

#include <cstdint>

namespace Orvel {

struct sProfile;

// What a level is built for, read from the player's profile by the main thread when it starts the
// level's loading job: the job reads these, never the profile the screens change meanwhile.
struct cLevelStart {
    std::int32_t episode = 0;
    std::int32_t level = 0;
    bool firstPlay = false;
    std::int32_t locationLevel = 0;

    // Episode and level held to the game's ranges; the defaults without a profile.
    static cLevelStart FromProfile(const sProfile* profile);
};

} // namespace Orvel
