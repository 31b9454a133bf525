/*
 * Keeps loaded sounds in numbered slots and hands out instances that play duplicates of them. A
 * slot holds the buffer, its name and the base volume and pan that CreateInstance copies into a
 * new instance. Instances live in a separate fixed table owned by the manager, whose places are
 * reclaimed when a new instance is wanted. The instance table is guarded by a recursive lock,
 * which lets its methods nest. Without a device the slots stay empty and instances are silent.
 */
#include "engine/sound/DSoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/DSoundInstance.h"
#include "engine/sound/FMOD_INSTANCE.h"
#include "platform/SystemClock.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundBuffer.h"

namespace Orvel {

namespace {
const Platform::Clock& DefaultClock() {
    static const Platform::SystemClock clock;
    return clock;
}
constexpr std::uint32_t kSweepInterval = 1000;
} // namespace

DSoundManager::DSoundManager(Platform::Window* window, const bool useFmod)
    : DSoundManager(window, useFmod, window != nullptr ? Platform::AudioDevice::AcquireShared() : nullptr) {}

DSoundManager::DSoundManager(Platform::Window* window, const bool useFmod,
                             std::shared_ptr<Platform::AudioDevice> device)
    : mUseFmod(useFmod), mWindow(window), mClock(&DefaultClock()) {
    // The array starts zeroed, and a base volume of 0 would silence each instance, since it is a
    // factor of the final volume.
    mBaseVolumes.fill(1.0);
    if (window != nullptr) {
        mDevice = std::move(device);
    }
    // The FMOD flag brings the library that decodes MP3 sounds.
    if (mDevice != nullptr && mUseFmod) {
        AcquireFmodInstance();
    }
}

DSoundManager::~DSoundManager() {
    // Instances hold a reference to this manager and use its lock, so they go first, while all of
    // its members still exist.
    ReleaseAllInstances();
    ReleaseAllSounds();
    if (mDevice != nullptr && mUseFmod) {
        ReleaseFmodInstance();
    }
}

bool DSoundManager::IsReady() {
    return mDevice != nullptr;
}

Platform::SoundMixer* DSoundManager::Mixer() {
    return mDevice ? &mDevice->Mixer() : nullptr;
}

const Platform::SoundBuffer* DSoundManager::SlotBuffer(const std::int32_t id) const {
    return IsSlotId(id) ? mBuffers[static_cast<std::size_t>(id)].get() : nullptr;
}

const std::string& DSoundManager::SlotFileName(const std::int32_t id) const {
    static const std::string none;
    return IsSlotId(id) ? mFileNames[static_cast<std::size_t>(id)] : none;
}

std::int32_t DSoundManager::SlotDataSize(const std::int32_t id) const {
    return IsSlotId(id) ? mDataSizes[static_cast<std::size_t>(id)] : 0;
}

std::int32_t DSoundManager::LoadSoundFile(const std::string& fileName) {
    // Only filled slots count: a name whose load failed is tried again.
    for (std::int32_t id = 0; id < kSlotCount; ++id) {
        const auto slot = static_cast<std::size_t>(id);
        if (mBuffers[slot] != nullptr && mFileNames[slot] == fileName) {
            return id;
        }
    }
    // New names fill slots from the top down, while FindFreeSoundId searches from the bottom up,
    // so the two meet only when the table is nearly full. With sound off no slot is ever filled,
    // and each name gets the top id.
    for (std::int32_t id = kSlotCount - 1; id >= 0; --id) {
        if (mBuffers[static_cast<std::size_t>(id)] == nullptr) {
            return LoadSoundIntoSlot(id, fileName) ? id : -1;
        }
    }
    return -1;
}

void DSoundManager::ReleaseSound(const std::int32_t id) {
    if (!IsSlotId(id)) {
        return;
    }
    const auto slot = static_cast<std::size_t>(id);
    if (mBuffers[slot] != nullptr) {
        mBuffers[slot].reset();
        // The slot's base volume and pan are kept, so they also apply to the next sound loaded
        // into it.
        mFileNames[slot].clear();
        mDataSizes[slot] = 0;
    }
}

void DSoundManager::SetSfxVolume(const double volume) {
    const Platform::ScopedLock lock(mInstanceLock);
    mMasterVolume = volume;
    for (const auto& instance : mInstances) {
        if (instance != nullptr) {
            instance->ApplyVolume();
        }
    }
}

bool DSoundManager::SetSoundVolume(const std::int32_t id, const double volume) {
    if (!IsSlotId(id)) {
        return false;
    }
    // Instances copy this value when they are created, so a change reaches later instances only.
    // SetSfxVolume, in contrast, updates the existing ones.
    mBaseVolumes[static_cast<std::size_t>(id)] = volume;
    return true;
}

bool DSoundManager::SetSoundPan(const std::int32_t id, const std::int32_t pan) {
    if (!IsSlotId(id)) {
        return false;
    }
    mBasePans[static_cast<std::size_t>(id)] = pan;
    return true;
}

SoundInstance* DSoundManager::CreateInstance(const std::int32_t id) {
    if (!IsSlotId(id)) {
        return nullptr;
    }
    // Held until the new instance is stored; otherwise the other thread could be given the same
    // free place.
    const Platform::ScopedLock lock(mInstanceLock);
    const std::int32_t place = FindFreeInstancePlace();
    if (place < 0) {
        return nullptr;
    }
    const auto slot = static_cast<std::size_t>(id);
    const Platform::SoundBuffer* source = nullptr;
    if (mDevice != nullptr) {
        source = mBuffers[slot].get();
        // With a device an empty slot gives no instance. Without one the source stays null and the
        // caller still gets a silent instance.
        if (source == nullptr) {
            return nullptr;
        }
    }
    auto& instance = mInstances[static_cast<std::size_t>(place)];
    instance = std::make_unique<DSoundInstance>(*this, source);
    instance->SetBasePan(mBasePans[slot]);
    instance->SetBaseVolume(mBaseVolumes[slot]);
    return instance.get();
}

std::int32_t DSoundManager::FindFreeInstancePlace() {
    const Platform::ScopedLock lock(mInstanceLock);
    const std::uint32_t now = mClock->TickCount();
    // Unsigned subtraction survives the tick's wrap: from 0xFFFFFF00 to 0x00000300 it gives 1024,
    // which is over the interval. Between sweeps the loop below reclaims just the first released
    // place it meets.
    if (now - mLastSweepTime > kSweepInterval) {
        SweepReleasedInstances();
        mLastSweepTime = now;
    }
    for (std::int32_t place = 0; place < kInstancePlaces; ++place) {
        auto& instance = mInstances[static_cast<std::size_t>(place)];
        if (instance == nullptr) {
            return place;
        }
        if (instance->IsReleased()) {
            instance.reset();
            return place;
        }
    }
    return -1;
}

void DSoundManager::SweepReleasedInstances() {
    const Platform::ScopedLock lock(mInstanceLock);
    for (auto& instance : mInstances) {
        if (instance != nullptr && instance->IsReleased()) {
            instance.reset();
        }
    }
}

void DSoundManager::ReleaseAllSounds() {
    for (std::size_t slot = 0; slot < mBuffers.size(); ++slot) {
        // The names stay behind, but LoadSoundFile compares a name only where the buffer is
        // filled, so an old one never matches.
        mBuffers[slot].reset();
        mDataSizes[slot] = 0;
    }
}

void DSoundManager::ReleaseAllInstances() {
    const Platform::ScopedLock lock(mInstanceLock);
    for (auto& instance : mInstances) {
        instance.reset();
    }
}

void DSoundManager::StopAllInstances() {
    const Platform::ScopedLock lock(mInstanceLock);
    for (const auto& instance : mInstances) {
        if (instance != nullptr) {
            // Stop clears the auto-release flag. Without putting it back, a stopped instance that
            // nobody releases would hold its place until ReleaseAllInstances.
            const bool autoRelease = instance->IsAutoRelease();
            instance->Stop();
            instance->SetAutoRelease(autoRelease);
        }
    }
}

std::int32_t DSoundManager::FindFreeSoundId() {
    for (std::int32_t id = 0; id < kSlotCount; ++id) {
        if (mBuffers[static_cast<std::size_t>(id)] == nullptr) {
            return id;
        }
    }
    return -1;
}

std::int32_t DSoundManager::CountLoadedSounds() {
    return static_cast<std::int32_t>(
        std::count_if(mBuffers.begin(), mBuffers.end(), [](const auto& buffer) { return buffer != nullptr; }));
}

double DSoundManager::GetMixerVolume() {
    const std::uint32_t level = mDevice != nullptr ? mDevice->Mixer().OutputLevel() : mMixerLevelWithoutDevice;
    return level / 65535.0;
}

void DSoundManager::SetMixerVolume(const double volume) {
    // The cast drops the fraction: 0.5 becomes 32767, which GetMixerVolume reports as slightly
    // less than 0.5.
    const auto level = static_cast<std::uint32_t>(std::clamp(volume, 0.0, 1.0) * 65535.0);
    if (mDevice != nullptr) {
        mDevice->Mixer().SetOutputLevel(level);
    } else {
        mMixerLevelWithoutDevice = level;
    }
}

void DSoundManager::SetCooperativeWindow(Platform::Window* window, bool) {
    if (mDevice != nullptr) {
        mWindow = window;
    }
}

} // namespace Orvel
