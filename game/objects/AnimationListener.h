#pragma once

#include <cstdint>

namespace Orvel {

class AnimationWidget;
class SceneObject;

// What a scene reports to its owner; the node is the one whose player reported.
enum SceneEventCode : std::int32_t {
    kSceneFirstStarted = 0, // a player starts while none runs (sent just before 2)
    kSceneLastStopped = 1,  // the last running player stops (sent just before 3)
    kScenePlayerStartedEvent = 2,
    kScenePlayerStoppedEvent = 3,
    kScenePassBegun = 4,
    kSceneKeyReached = 5,
    kScenePassEnded = 6,
    kSceneTick = 7,
    kScenePaused = 8,
    kSceneResumed = 9,
};

class AnimationListener {
public:
    virtual ~AnimationListener() = default;
    virtual void OnSceneEvent(std::int32_t code, AnimationWidget& widget, SceneObject& node) = 0;
};

} // namespace Orvel
