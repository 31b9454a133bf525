#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/sound/SoundManager.h"
#include "platform/RecursiveMutex.h"
#include "platform/audio/PcmFormat.h"

namespace Orvel {

namespace Platform {
class AudioDevice;
class Clock;
class SoundBuffer;
class SoundMixer;
} // namespace Platform

class DSoundInstance;

// The sound manager on the platform's software mixer. Sounds are decoded once into static
// buffers (WAV, Ogg Vorbis, AU, and MP3 with the FMOD flag); decoded ones are cached as WAV
// files in the application-data folder + "cached\" so that later starts read PCM directly.
class DSoundManager final : public SoundManager {
public:
    // Opens the process's audio device when a window is given; a null window means sound off.
    DSoundManager(Platform::Window* window, bool useFmod);
    // On the given device (an offline one in tests); a null window or device means sound off.
    DSoundManager(Platform::Window* window, bool useFmod, std::shared_ptr<Platform::AudioDevice> device);
    ~DSoundManager() override;

    bool IsReady() override;
    std::int32_t LoadSoundFile(const std::string& fileName) override;
    bool LoadSoundIntoSlot(std::int32_t id, const std::string& fileName) override;
    void ReleaseSound(std::int32_t id) override;
    void SetSfxVolume(double volume) override;
    bool SetSoundVolume(std::int32_t id, double volume) override;
    bool SetSoundPan(std::int32_t id, std::int32_t pan) override;
    SoundInstance* CreateInstance(std::int32_t id) override;
    void ReleaseAllSounds() override;
    void ReleaseAllInstances() override;
    double GetMixerVolume() override;
    void SetMixerVolume(double volume) override;
    void ReservedHook() override {}
    void SetCooperativeWindow(Platform::Window* window, bool windowed) override;
    void StopAllInstances() override;
    std::int32_t FindFreeSoundId() override;
    std::int32_t CountLoadedSounds() override;

    // The file loaders: each fills the slot's buffer from one file, read through the archive
    // functions, and gives false for a missing, damaged or unsupported file.
    [[nodiscard]] bool LoadWavFile(std::int32_t id, const std::string& path);
    [[nodiscard]] bool LoadOggFile(std::int32_t id, const std::string& path);
    [[nodiscard]] bool LoadAuFile(std::int32_t id, const std::string& path);
    [[nodiscard]] bool LoadMp3File(std::int32_t id, const std::string& path);
    // Writes the slot's PCM as a cached WAV naming the source and its last-write time.
    [[nodiscard]] bool WriteCachedWav(std::int32_t id, const std::string& cachePath, const std::string& sourcePath);

    [[nodiscard]] std::int32_t FindFreeInstancePlace();
    void SweepReleasedInstances();

    [[nodiscard]] double MasterVolume() const { return mMasterVolume; }
    [[nodiscard]] Platform::SoundMixer* Mixer();
    // The slot's buffer, or null.
    [[nodiscard]] const Platform::SoundBuffer* SlotBuffer(std::int32_t id) const;
    [[nodiscard]] const std::string& SlotFileName(std::int32_t id) const;
    [[nodiscard]] std::int32_t SlotDataSize(std::int32_t id) const;
    // The tick that paces the sweep of released instances (the system clock by default).
    void SetClock(const Platform::Clock& clock) { mClock = &clock; }
    // Guards the instance places and every instance's own state: the main and the loading
    // thread both create, play and stop instances, and a sweep on one may free what the other
    // just released.
    [[nodiscard]] Platform::RecursiveMutex& InstanceLock() { return mInstanceLock; }

    // The value every cached file's PCM bytes are combined with.
    static constexpr std::uint8_t kScrambleByte = 0xA5;
    // No sound file is larger than the largest buffer it can fill: a bigger one is refused
    // before anything decodes it.
    static constexpr std::int64_t kMaxSoundFileBytes = 0x0FFFFFFF;
    // Real WAV files hold a handful of chunks: the walk through a forged one stops here.
    static constexpr std::int32_t kMaxWavChunks = 4096;

private:
    [[nodiscard]] static bool IsSlotId(std::int32_t id) { return id >= 0 && id < kSlotCount; }
    // Creates the slot's buffer for the format and data size and hands its bytes to the filler.
    template <class Fill>
    [[nodiscard]] bool FillSlot(std::int32_t id, const Platform::PcmFormat& format, std::uint64_t dataSize,
                                Fill&& fill);
    [[nodiscard]] bool LoadFromSources(std::int32_t id, const std::string& name, const std::string& cachePath);

    std::array<std::unique_ptr<Platform::SoundBuffer>, kSlotCount> mBuffers;
    std::array<std::string, kSlotCount> mFileNames;
    std::array<std::int32_t, kSlotCount> mDataSizes{};
    std::array<double, kSlotCount> mBaseVolumes{};
    std::array<std::int32_t, kSlotCount> mBasePans{};
    std::array<std::unique_ptr<DSoundInstance>, kInstancePlaces> mInstances; // under mInstanceLock
    Platform::RecursiveMutex mInstanceLock;
    double mMasterVolume = 1.0;
    std::uint32_t mLastSweepTime = 0;
    std::shared_ptr<Platform::AudioDevice> mDevice; // the stand-in for the sound interface object
    bool mUseFmod = false;
    Platform::Window* mWindow = nullptr;
    const Platform::Clock* mClock = nullptr;
    std::uint32_t mMixerLevelWithoutDevice = 65535;
};

} // namespace Orvel
