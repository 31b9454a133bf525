#pragma once

namespace Orvel {

// One playing copy of a loaded sound slot, with its own volume, pan, pitch and position.
// Made only by SoundManager::CreateInstance and owned by the manager: a caller that is done
// with an instance calls Release (or plays it with auto-release) and must not touch it after.
// Volumes are factors 0..1; pans are in hundredths of a decibel (-10000 left .. 10000 right).
class SoundInstance {
public:
    virtual ~SoundInstance() = default;

    // Stops the instance and marks it released; the manager deletes it later.
    virtual void Release() = 0;
    // The slot's volume and pan, given once at creation.
    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    // Changes the playback rate by semitones (0 restores the sound's own rate).
    virtual void SetPitchSemitones(double semitones) = 0;
    // The caller's own volume and pan, combined with the base ones.
    virtual void SetVolume(double volume) = 0;
    virtual void SetPan(int pan) = 0;
    // Plays from the start; an auto-release instance releases itself once it has ended.
    // False when the instance has nothing to play (no audio device, empty slot).
    virtual bool Play(bool looping, bool autoRelease) = 0;
    virtual void Stop() = 0;
    [[nodiscard]] virtual bool IsPlaying() = 0;
    // True once released; notices the end of an auto-release instance and releases it.
    [[nodiscard]] virtual bool IsReleased() = 0;
    [[nodiscard]] virtual double GetVolume() = 0;

protected:
    SoundInstance() = default;
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;
};

} // namespace Orvel
