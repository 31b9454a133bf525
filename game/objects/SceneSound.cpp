/*
 * Starts and stops a sound as the node's player passes its keys. ApplyKey stores the command,
 * volume and pan, and OnPlayerEvent acts on them; the player applies a key before it reports it as
 * reached, so the command read there belongs to that key. At most one sound instance is held at a
 * time, in mInstance.
 */
#include "game/objects/SceneSound.h"

#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "game/objects/SafeNumbers.h"
#include "game/objects/SceneServices.h"
#include "game/objects/SceneSoundKey.h"

namespace Orvel {

SceneSound::SceneSound(const SceneServices* services) : SceneObject(services) {
    BindPlayer();
}

SceneSound::~SceneSound() {
    ReleaseInstance();
}

std::unique_ptr<SceneObjectKey> SceneSound::CreateKey() const {
    return std::make_unique<SceneSoundKey>();
}

void SceneSound::ApplyKey(const SceneObjectKey& key) {
    SceneObject::ApplyKey(key);
    if (const auto* sound = dynamic_cast<const SceneSoundKey*>(&key)) {
        mCommand = sound->mCommand;
        mVolume = sound->mVolume;
        mPan = sound->mPan;
    }
}

void SceneSound::Reset() {
    SceneObject::Reset();
    ReleaseInstance();
    mSoundId = -1;
    mSoundIdText.clear();
}

bool SceneSound::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "sound") {
        mSoundIdText = value;
        LookUpSound();
        return true;
    }
    return SceneObject::SetAttribute(name, value);
}

void SceneSound::LookUpSound() {
    const SceneServices* services = Services();
    // -1 stands for no usable sound: no services, no resource manager or an empty id.
    mSoundId = services != nullptr && services->resources != nullptr && !mSoundIdText.empty()
                   ? services->resources->FindSound(mSoundIdText)
                   : -1;
}

void SceneSound::BindResources() {
    // While an instance is held its sound id is kept, so the lookup waits until none is.
    if (mInstance == nullptr)
        LookUpSound();
    SceneObject::BindResources();
}

void SceneSound::ReleaseInstance() {
    if (mInstance != nullptr)
        mInstance->Release();
    // Cleared so that a second call, for instance from the destructor after a stop, does not
    // release the instance twice.
    mInstance = nullptr;
}

void SceneSound::ApplyVolumeAndPan() {
    if (mInstance == nullptr)
        return;
    // Pan is scaled to whole steps: 0.5 becomes 5000 and -1 becomes -10000.
    mInstance->SetPan(TruncateToInt32(static_cast<double>(mPan) * 10000.0));
    mInstance->SetVolume(mVolume);
}

void SceneSound::OnPlayerEvent(SceneObjectPlayer& player, std::int32_t event) {
    SceneObject::OnPlayerEvent(player, event);
    if (mSoundId < 0)
        return;
    // Commands are obeyed only when a key is reached. Blended work keys carry the command too, so
    // obeying it on ticks would restart the sound all the time.
    if (event == kScenePlayerStopped) {
        ReleaseInstance();
    } else if (event == kScenePlayerKeyReached) {
        if (mCommand == 1) {
            // The old instance goes first, as its pointer is about to be overwritten.
            ReleaseInstance();
            const SceneServices* services = Services();
            if (services != nullptr && services->sounds != nullptr)
                mInstance = services->sounds->CreateInstance(mSoundId);
            // Auto-release is off because this node keeps the pointer and releases the instance
            // itself.
            if (mInstance != nullptr)
                mInstance->Play(/*looping=*/false, /*autoRelease=*/false);
        } else if (mCommand == 2) {
            ReleaseInstance();
        }
        // Also sets a new instance's volume and pan at once, without waiting for the first tick.
        ApplyVolumeAndPan();
    } else if (event == kScenePlayerTick) {
        ApplyVolumeAndPan();
    }
}

} // namespace Orvel
