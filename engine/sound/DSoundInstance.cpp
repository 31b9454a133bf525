/*
 * Plays one sound through its own duplicate of a loaded buffer, so instances of the same sound
 * keep separate volume, pan and pitch. The setters store a value and then push the combined result
 * to the duplicate. Play, Stop and Release change flags that IsReleased turns into the manager's
 * answer on whether the place can be reused. The methods here take the manager's recursive
 * instance lock, so they can call one another while holding it.
 */
#include "engine/sound/DSoundInstance.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/sound/DSoundManager.h"
#include "platform/Diagnostics.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/audio/SoundMixer.h"

namespace Orvel {

DSoundInstance::DSoundInstance(DSoundManager& manager, const Platform::SoundBuffer* sourceBuffer) : mManager(manager) {
    Platform::SoundMixer* mixer = manager.Mixer();
    if (sourceBuffer != nullptr && mixer != nullptr) {
        const Platform::AudioResult result = mixer->DuplicateSoundBuffer(*sourceBuffer, mBuffer);
        if (result == Platform::AudioResult::Ok) {
            mBaseFrequency = mBuffer->Frequency();
        } else {
            // The instance stays silent; a sound that cannot play never ends the game.
            Platform::Diagnostics::Log("Sound: duplicating a sound buffer failed: " +
                                       std::string(Platform::AudioResultName(result)));
        }
    }
    ApplyVolume();
}

DSoundInstance::~DSoundInstance() = default;

void DSoundInstance::ApplyVolume() {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    if (mBuffer != nullptr) {
        (void)mBuffer->SetVolume(SoundVolumeToAttenuation(mBaseVolume * mVolume * mManager.MasterVolume()));
    }
}

void DSoundInstance::ApplyPan() {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    if (mBuffer != nullptr) {
        (void)mBuffer->SetPan(mBasePan + mPan);
    }
}

void DSoundInstance::SetBaseVolume(const double volume) {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    mBaseVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetVolume(const double volume) {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    mVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetBasePan(const int pan) {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    mBasePan = pan;
    ApplyPan();
}

void DSoundInstance::SetPan(const int pan) {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    mPan = pan;
    ApplyPan();
}

void DSoundInstance::SetPitchSemitones(const double semitones) {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    if (mBuffer == nullptr || std::isnan(semitones)) {
        return;
    }
    // The factor is the twelfth root of two and applies to the duplicate's original frequency, so
    // repeated calls do not add up. From 44100, 12 semitones give about 88200, while 24 would give
    // about 176400 and are held at 100000. NaN is turned away above because the clamp would let it
    // through to the integer cast.
    double frequency = mBaseFrequency * std::pow(1.0594630943592953, semitones);
    frequency = std::clamp(frequency, double{kMinFrequency}, double{kMaxFrequency});
    (void)mBuffer->SetFrequency(static_cast<std::uint32_t>(frequency));
}

bool DSoundInstance::Play(const bool looping, const bool autoRelease) {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    // Stop rewinds the buffer and clears mAutoRelease, so it has to run before the new flag is
    // stored.
    Stop();
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (mBuffer == nullptr) {
        return false;
    }
    return mBuffer->Play(looping) == Platform::AudioResult::Ok;
}

void DSoundInstance::Stop() {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    if (mBuffer == nullptr) {
        return;
    }
    (void)mBuffer->Stop();
    (void)mBuffer->SetCurrentPosition(0);
    mAutoRelease = false;
}

void DSoundInstance::Release() {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    Stop();
    // Only marks the instance: the manager destroys it at a later sweep or search for a place, and
    // the caller's pointer is dead from then on.
    mReleased = true;
}

bool DSoundInstance::IsPlaying() {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    return mHasPlayed && mBuffer != nullptr && (mBuffer->Status() & Platform::SoundBuffer::kStatusPlaying) != 0;
}

double DSoundInstance::GetVolume() {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    return mVolume;
}

bool DSoundInstance::IsReleased() {
    const Platform::ScopedLock lock(mManager.InstanceLock());
    // An auto-release instance that has finished releases itself when asked. One without a buffer
    // never counts as playing, so it is given up at the first check after Play.
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying()) {
        Release();
    }
    return mReleased;
}

} // namespace Orvel
