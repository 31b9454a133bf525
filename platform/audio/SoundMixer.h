#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio/AudioResult.h"
#include "platform/audio/PcmFormat.h"

namespace Orvel::Platform {

class MixSource;
class MusicStream;
class SoundBuffer;

// The software mixer standing in for the sound interface: it makes static PCM buffers and their
// duplicates and mixes every playing one, with the music streams, into 44.1 kHz 16-bit stereo.
// Render runs on the audio thread; everything the other threads change is guarded by one mutex
// that they hold only for a few field writes, and the mixing itself neither allocates nor
// waits for anything else.
class SoundMixer : public std::enable_shared_from_this<SoundMixer> {
public:
    static constexpr std::uint32_t kOutputRate = 44100;
    static constexpr std::size_t kBlockFrames = 512;
    static constexpr std::uint32_t kMaxBufferBytes = 0x0FFFFFFF;
    static constexpr std::uint32_t kMinBufferBytes = 4;

    static std::shared_ptr<SoundMixer> Create();
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // A stopped buffer of the format holding bytes of silence; InvalidParam for a format the mixer
    // cannot play or a size outside 4 bytes .. 256 MiB.
    [[nodiscard]] AudioResult CreateSoundBuffer(const PcmFormat& format, std::uint32_t bytes,
                                                std::unique_ptr<SoundBuffer>& buffer);
    // A buffer sharing the original's samples, with its own volume, pan, frequency and position
    // (copied from the original), stopped.
    [[nodiscard]] AudioResult DuplicateSoundBuffer(const SoundBuffer& original,
                                                   std::unique_ptr<SoundBuffer>& duplicate);

    // The process's own output level as 0..65535 (never the system's mixer).
    void SetOutputLevel(std::uint32_t level);
    [[nodiscard]] std::uint32_t OutputLevel() const;
    // The level of every music stream, Q16 (65536 = unity).
    void SetStreamGain(std::int32_t gain);

    // Mixes the next frames into interleaved stereo (the output's size / 2 frames).
    void Render(std::span<std::int16_t> stereo);
    // Decodes ahead for every attached music stream (the feeder thread, or an offline render).
    // How long the shortest music decoded ahead lasts; nothing when no stream will want more
    // until one is started or moved.
    std::optional<std::chrono::microseconds> ServiceStreams();
    // What wakes the feeder when a stream starts or moves (none: nothing to wake).
    void SetFeederWake(std::function<void()> wake);
    void WakeFeeder();

    // For sources: registration and the lock that guards their mixing state.
    void Attach(MixSource& source);
    void Detach(MixSource& source);
    void AttachStream(MusicStream& stream);
    void DetachStream(MusicStream& stream);
    [[nodiscard]] std::mutex& MixMutex() { return mMixMutex; }
    [[nodiscard]] std::int32_t StreamGain() const { return mStreamGain.load(std::memory_order_relaxed); }

private:
    SoundMixer() = default;
    void RenderBlock(std::span<std::int16_t> stereo);

    std::mutex mMixMutex;
    std::vector<MixSource*> mSources;                          // guarded by mMixMutex
    std::array<std::int32_t, 2 * kBlockFrames> mAccumulator{}; // audio thread only
    std::mutex mStreamListMutex;
    std::vector<MusicStream*> mStreams; // guarded by mStreamListMutex
    std::mutex mFeederWakeMutex;
    std::function<void()> mFeederWake; // guarded by mFeederWakeMutex
    std::atomic<std::uint32_t> mOutputLevel{65535};
    std::atomic<std::int32_t> mStreamGain{65536};
};

// A Q16 gain from an attenuation in hundredths of a decibel: 65536 x 10^(hundredths / 2000).
[[nodiscard]] std::int32_t AttenuationToGain(std::int32_t hundredthsOfDecibel);

} // namespace Orvel::Platform
