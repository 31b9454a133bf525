#pragma once

#include <cstdint>

namespace Orvel {

class SceneObjectPlayer;

// Receives a scene player's events: 0 started, 1 stopped, 2 pass begun, 3 pass ended,
// 4 key reached, 5 tick, 6 paused, 7 resumed.
class SceneObjectPlayerListener {
public:
    virtual ~SceneObjectPlayerListener() = default;
    virtual void OnPlayerEvent(SceneObjectPlayer& player, std::int32_t event) = 0;
};

} // namespace Orvel
