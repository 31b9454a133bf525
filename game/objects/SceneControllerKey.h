#pragma once

#include "game/objects/SceneObjectKey.h"

#include <cstdint>
#include <string>

namespace Orvel {

// A controller node's key: 1 starts the named node's subtree, 2 stops it.
class SceneControllerKey : public SceneObjectKey {
public:
    SceneControllerKey() { SceneControllerKey::Init(); }

    void Init() override;
    bool CopyFrom(const SceneObjectKey* key) override;
    bool Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) override;
    bool SetAttribute(std::string_view name, std::string_view value) override;

    std::int32_t mCommand = 0;
    std::string mTargetName;
};

} // namespace Orvel
