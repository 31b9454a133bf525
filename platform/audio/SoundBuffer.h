#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/AudioResult.h"
#include "platform/audio/MixSource.h"
#include "platform/audio/PcmFormat.h"

namespace Orvel::Platform {

class SoundMixer;

// A static PCM buffer of the mixer, or a duplicate sharing another's samples. Each owns its
// volume (hundredths of a decibel, -10000..0), pan (-10000..10000), frequency (100..100000 Hz),
// play position, loop flag and status; values out of range are refused with InvalidParam and
// leave the buffer unchanged. Made by SoundMixer::CreateSoundBuffer or DuplicateSoundBuffer.
class SoundBuffer final : public MixSource {
public:
    static constexpr std::uint32_t kStatusPlaying = 1;
    static constexpr std::uint32_t kStatusLooping = 4;

    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    [[nodiscard]] const PcmFormat& Format() const { return mFormat; }
    [[nodiscard]] std::uint32_t Size() const { return static_cast<std::uint32_t>(mSamples->size()); }

    // The whole buffer for writing. Refused with Allocated while it is locked, plays, or shares
    // its samples with a duplicate, so the audio thread never reads bytes being written.
    [[nodiscard]] AudioResult Lock(std::span<std::uint8_t>& bytes);
    [[nodiscard]] AudioResult Unlock();
    // The samples for reading (the cache writer); valid while the buffer lives.
    [[nodiscard]] std::span<const std::uint8_t> Samples() const { return *mSamples; }

    [[nodiscard]] AudioResult SetVolume(std::int32_t hundredthsOfDecibel);
    [[nodiscard]] std::int32_t Volume() const;
    [[nodiscard]] AudioResult SetPan(std::int32_t pan);
    [[nodiscard]] std::int32_t Pan() const;
    // 0 restores the format's own rate.
    [[nodiscard]] AudioResult SetFrequency(std::uint32_t hertz);
    [[nodiscard]] std::uint32_t Frequency() const;

    // Plays from the current position; a buffer that is not looping stops at its end and
    // returns to position 0.
    [[nodiscard]] AudioResult Play(bool looping);
    AudioResult Stop();
    // Byte offsets, rounded down to whole frames.
    [[nodiscard]] AudioResult SetCurrentPosition(std::uint32_t byteOffset);
    [[nodiscard]] std::uint32_t CurrentPosition() const;
    [[nodiscard]] std::uint32_t Status() const;

    void MixInto(std::span<std::int32_t> accumulator) override;

private:
    friend class SoundMixer;
    using SampleBytes = std::vector<std::uint8_t>;
    SoundBuffer(std::shared_ptr<SoundMixer> mixer, const PcmFormat& format, std::shared_ptr<SampleBytes> samples);
    void UpdateGains();
    void UpdateStep();
    template <class Source>
    void MixFrom(std::span<std::int32_t> accumulator);

    std::shared_ptr<SoundMixer> mMixer;
    PcmFormat mFormat;
    std::shared_ptr<SampleBytes> mSamples;
    std::uint64_t mFrameCount = 0;
    bool mLocked = false;
    // Mixing state, guarded by the mixer's lock.
    std::int32_t mVolume = 0;
    std::int32_t mPan = 0;
    std::uint32_t mFrequency = 0;
    std::int32_t mGainLeft = 65536;
    std::int32_t mGainRight = 65536;
    std::uint64_t mPosition = 0; // frames, 32.32
    std::uint64_t mStep = 0;
    bool mPlaying = false;
    bool mLooping = false;
};

} // namespace Orvel::Platform
