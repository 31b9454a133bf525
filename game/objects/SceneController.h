#pragma once

#include "game/objects/SceneObject.h"

#include <cstdint>
#include <string>

namespace Orvel {

// Starts ("cntrl_cmd" 1) or stops (2) a node of its own subtree, named by its keys
// ("controller"); particle nodes are started this way.
class SceneController : public SceneObject {
public:
    explicit SceneController(const SceneServices* services = nullptr);

    void OnPlayerEvent(SceneObjectPlayer& player, std::int32_t event) override;
    std::unique_ptr<SceneObjectKey> CreateKey() const override;
    void ApplyKey(const SceneObjectKey& key) override;
    void Reset() override;

    SceneObject* mTarget = nullptr;
    std::string mTargetName;
    std::int32_t mCommand = 0;
};

} // namespace Orvel
