/*
 * Holds a chosen sound variant and at most one looping instance of it. Assign picks the variant,
 * Start creates the instance and Stop releases it.
 */
#include "game/services/SoundLoopHandle.h"

#include "engine/app/OrvelAppBase.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "game/services/SoundBank.h"

namespace Orvel {

namespace {

SoundManager* AppSounds() {
    return gAppBase == nullptr ? nullptr : gAppBase->GetSoundManager();
}

} // namespace

void SoundLoopHandle::Assign(std::string_view name, const SoundBank* bank) {
    if (name.empty()) {
        mDefinition = nullptr;
        return;
    }
    const sSoundDef* definition = bank == nullptr ? nullptr : bank->FindSoundDef(name);
    // The variant is picked once here, so repeated starts play the same one until the next Assign.
    // A loop already running is not changed.
    mDefinition = definition == nullptr ? nullptr : definition->PickVariant();
}

void SoundLoopHandle::Assign(std::string_view name) {
    Assign(name, gSoundBank.get());
}

void SoundLoopHandle::Start(SoundManager* sounds) {
    // Without the check for a held instance, a second start would overwrite the pointer and leave
    // the first loop with nothing to stop it.
    if (sounds == nullptr || mDefinition == nullptr || mInstance != nullptr ||
        mDefinition->mSoundId == sSoundDef::kNoSound)
        return;
    mInstance = sounds->CreateInstance(mDefinition->mSoundId);
    if (mInstance != nullptr)
        (void)mInstance->Play(/*looping=*/true, /*autoRelease=*/false);
}

void SoundLoopHandle::Start() {
    Start(AppSounds());
}

void SoundLoopHandle::Stop(SoundManager* sounds) {
    // With a null manager the instance stays held, so a later Stop can still release it.
    if (sounds == nullptr || mInstance == nullptr)
        return;
    mInstance->Release();
    mInstance = nullptr;
}

void SoundLoopHandle::Stop() {
    Stop(AppSounds());
}

} // namespace Orvel
