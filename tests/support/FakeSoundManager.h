/*
 * Lets sound and music code run in tests without audio output: calls of interest are noted in
 * public fields, and the rest do nothing or give fixed answers. The manager creates the sound
 * instances and owns them until it is destroyed, so a test can still look at one after the code
 * under test has released it. The music interface is separate and shares no state with the
 * manager.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"

namespace Orvel::Test {

// A sound instance that remembers how it was played.
class FakeSoundInstance final : public SoundInstance {
public:
    int pan = 0;
    double volume = 1.0;
    bool played = false;
    bool looping = false;
    bool autoRelease = false;
    bool released = false;

    // Only marks the instance. The object itself stays with its manager, so pointers to it remain
    // valid.
    void Release() override { released = true; }
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void SetPitchSemitones(double) override {}
    void SetVolume(double value) override { volume = value; }
    void SetPan(int value) override { pan = value; }
    bool Play(bool loop, bool release) override {
        played = true;
        looping = loop;
        autoRelease = release;
        return true;
    }
    void Stop() override {}
    // True from the first Play on: neither Stop nor Release clears the flag.
    bool IsPlaying() override { return played; }
    bool IsReleased() override { return released; }
    // Does not follow SetVolume; the value set last is in the volume field.
    double GetVolume() override { return 1.0; }
};

// A sound manager without a device: slots 0..255 all "hold" a sound, and every call is kept.
class FakeSoundManager final : public SoundManager {
public:
    std::vector<double> sfxVolumes;   // every SetSfxVolume
    std::vector<double> mixerVolumes; // every SetMixerVolume
    // The current level: SetMixerVolume replaces it and GetMixerVolume returns it, while
    // mixerVolumes keeps the history without this starting value.
    double mixer = 0.6;
    int stopAllCalls = 0;
    int cooperativeCalls = 0;
    // Held by pointer so that the addresses handed out stay valid when the vector grows.
    std::vector<std::unique_ptr<FakeSoundInstance>> instances;
    // Runs parallel to instances: both grow together in CreateInstance, so one index fits both.
    std::vector<std::int32_t> instanceIds; // the sound id of each instance

    bool IsReady() override { return true; }
    std::int32_t LoadSoundFile(const std::string&) override { return 0; }
    bool LoadSoundIntoSlot(std::int32_t, const std::string&) override { return true; }
    void ReleaseSound(std::int32_t) override {}
    void SetSfxVolume(double volume) override { sfxVolumes.push_back(volume); }
    bool SetSoundVolume(std::int32_t, double) override { return true; }
    bool SetSoundPan(std::int32_t, std::int32_t) override { return true; }
    SoundInstance* CreateInstance(std::int32_t id) override {
        // An id outside the slots gives null and leaves both lists unchanged. The -1 from
        // FindFreeSoundId is turned away here too.
        if (id < 0 || id >= kSlotCount)
            return nullptr;
        instances.push_back(std::make_unique<FakeSoundInstance>());
        instanceIds.push_back(id);
        return instances.back().get();
    }
    void ReleaseAllSounds() override {}
    void ReleaseAllInstances() override {}
    double GetMixerVolume() override { return mixer; }
    void SetMixerVolume(double volume) override {
        mixer = volume;
        mixerVolumes.push_back(volume);
    }
    void ReservedHook() override {}
    void SetCooperativeWindow(Platform::Window*, bool) override { ++cooperativeCalls; }
    void StopAllInstances() override { ++stopAllCalls; }
    std::int32_t FindFreeSoundId() override { return -1; }
    std::int32_t CountLoadedSounds() override { return 0; }
};

// A music interface that keeps the master volumes it was given.
class FakeMusicInterface final : public MusicInterface {
public:
    std::vector<double> masterVolumes;
    int updates = 0;
    int stopAllCalls = 0;
    // Set by the test; no method here changes it.
    bool fading = false;
    void SetMasterVolume(double volume) override { masterVolumes.push_back(volume); }
    void Update() override { ++updates; }
    bool IsFading() const override { return fading; }
    void StopAllMusic() override { ++stopAllCalls; }
};

} // namespace Orvel::Test
