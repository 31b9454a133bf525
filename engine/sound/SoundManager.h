#pragma once

#include <cstdint>
#include <string>

namespace Orvel {

namespace Platform {
class Window;
}

class SoundInstance;

// The engine's one owner of sound effects: 256 numbered sound slots (ids 0..255), each
// holding one decoded sound with a base volume (0..1) and a base pan (-10000..10000), and 32
// places for playing instances. Slot ids outside 0..255 are refused. Without an audio device
// (no window given) loads report success, nothing is held and instances stay silent.
// DSoundManager is the implementation.
class SoundManager {
public:
    static constexpr std::int32_t kSlotCount = 256;
    static constexpr std::int32_t kInstancePlaces = 32;

    virtual ~SoundManager() = default;

    // True when an audio device (the stand-in for DirectSound) exists.
    [[nodiscard]] virtual bool IsReady() = 0;
    // The slot that already holds the name, else the highest empty slot loaded with it;
    // -1 when that load fails or every slot is full.
    [[nodiscard]] virtual std::int32_t LoadSoundFile(const std::string& fileName) = 0;
    // Loads the sound named without extension (cached WAV, .wav, .mp3, .ogg, .au) into the slot.
    [[nodiscard]] virtual bool LoadSoundIntoSlot(std::int32_t id, const std::string& fileName) = 0;
    virtual void ReleaseSound(std::int32_t id) = 0;
    // The sound-effect master volume, applied to every existing instance.
    virtual void SetSfxVolume(double volume) = 0;
    // The slot's base volume and pan, used by instances created afterwards.
    virtual bool SetSoundVolume(std::int32_t id, double volume) = 0;
    virtual bool SetSoundPan(std::int32_t id, std::int32_t pan) = 0;
    // A new stopped instance of the slot, owned by the manager; null for a bad id, an empty
    // slot (with a device) or when all 32 places are busy.
    [[nodiscard]] virtual SoundInstance* CreateInstance(std::int32_t id) = 0;
    virtual void ReleaseAllSounds() = 0;
    virtual void ReleaseAllInstances() = 0;
    // The process's own output level, 0..1 (never the system's mixer).
    [[nodiscard]] virtual double GetMixerVolume() = 0;
    virtual void SetMixerVolume(double volume) = 0;
    virtual void ReservedHook() = 0;
    // Called after the main window was made again; the flag is not used.
    virtual void SetCooperativeWindow(Platform::Window* window, bool windowed) = 0;
    // Stops every instance; one-shot instances are still reclaimed afterwards.
    virtual void StopAllInstances() = 0;
    [[nodiscard]] virtual std::int32_t FindFreeSoundId() = 0;
    [[nodiscard]] virtual std::int32_t CountLoadedSounds() = 0;

protected:
    SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;
};

// A volume factor 0..1 as an attenuation in hundredths of a decibel: (log10(9v + 1) - 1) x 2333
// truncated, and -10000 (silence) below -2000.
[[nodiscard]] std::int32_t SoundVolumeToAttenuation(double volume);

} // namespace Orvel
