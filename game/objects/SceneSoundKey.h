#pragma once

#include "game/objects/SceneObjectKey.h"

#include <cstdint>

namespace Orvel {

// A sound node's key: 1 starts the sound, 2 stops it; volume and pan blend between keys.
class SceneSoundKey : public SceneObjectKey {
public:
    SceneSoundKey() { SceneSoundKey::Init(); }

    void Init() override;
    bool CopyFrom(const SceneObjectKey* key) override;
    bool Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) override;
    bool SetAttribute(std::string_view name, std::string_view value) override;

    std::int32_t mCommand = 0;
    float mVolume = 1.0f;
    float mPan = 0.0f;
};

} // namespace Orvel
