#pragma once

#include <cstdint>
#include <memory>

#include "engine/sound/SoundInstance.h"

namespace Orvel {

namespace Platform {
class SoundBuffer;
}

class DSoundManager;

// A sound instance playing its own duplicate of a slot's buffer on the mixer.
class DSoundInstance final : public SoundInstance {
public:
    static constexpr std::uint32_t kMinFrequency = 100;
    static constexpr std::uint32_t kMaxFrequency = 100000;

    // Without a source buffer (no audio device) the instance is silent and every call a no-op.
    DSoundInstance(DSoundManager& manager, const Platform::SoundBuffer* sourceBuffer);
    ~DSoundInstance() override;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void SetPitchSemitones(double semitones) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    [[nodiscard]] bool IsPlaying() override;
    [[nodiscard]] bool IsReleased() override;
    [[nodiscard]] double GetVolume() override;

    // Sets the duplicate's attenuation from base, instance and master volume.
    void ApplyVolume();
    // Sets the duplicate's pan to base + instance pan; a sum out of range is refused and
    // leaves the pan as it was.
    void ApplyPan();
    // These two are for the manager, which holds its instance lock while it calls them.
    [[nodiscard]] bool IsAutoRelease() const { return mAutoRelease; }
    void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }
    // For tests: the duplicate, or null.
    [[nodiscard]] Platform::SoundBuffer* Buffer() { return mBuffer.get(); }

private:
    DSoundManager& mManager;
    std::unique_ptr<Platform::SoundBuffer> mBuffer;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    std::int32_t mBasePan = 0;
    double mBaseVolume = 1.0;
    std::int32_t mPan = 0;
    double mVolume = 1.0;
    std::uint32_t mBaseFrequency = 44100;
};

} // namespace Orvel
