#pragma once

#include "game/objects/SceneObject.h"

#include <cstdint>
#include <string>

namespace Orvel {

class SoundInstance;

// A sound of the scene's resource group ("sound"): a key with command 1 plays it once, 2 stops
// it; volume and pan follow the keys while it plays.
class SceneSound : public SceneObject {
public:
    explicit SceneSound(const SceneServices* services = nullptr);
    ~SceneSound() override;

    void OnPlayerEvent(SceneObjectPlayer& player, std::int32_t event) override;
    std::unique_ptr<SceneObjectKey> CreateKey() const override;
    void ApplyKey(const SceneObjectKey& key) override;
    void Reset() override;
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void BindResources() override;

    SoundInstance* mInstance = nullptr; // owned by the sound manager until released
    std::string mSoundIdText;
    std::int32_t mSoundId = -1;
    std::int32_t mCommand = 0;
    float mVolume = 1.0f;
    float mPan = 0.0f;

private:
    void ReleaseInstance();
    void ApplyVolumeAndPan();
    void LookUpSound();
};

} // namespace Orvel
