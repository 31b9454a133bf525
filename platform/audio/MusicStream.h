#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio/MixSource.h"
#include "platform/audio/StreamDecoder.h"

namespace Orvel::Platform {

class SoundMixer;

// A music piece playing on the mixer: a feeder (SoundMixer::ServiceStreams) decodes ahead into
// a window of frames that the audio thread resamples and mixes. Control calls come from the
// main or loading thread.
class MusicStream final : public MixSource {
public:
    // As the music library reports a channel: stopped, playing, stalled, paused.
    enum class State : std::int32_t { Stopped = 0, Playing = 1, Stalled = 2, Paused = 3 };

    MusicStream(std::shared_ptr<SoundMixer> mixer, std::unique_ptr<StreamDecoder> decoder);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Plays, from the start when restart is set, else from where it stopped or paused.
    void Play(bool restart);
    void Pause();
    // Stops and drops what was decoded ahead; a later Play without restart goes on from there.
    void Stop();
    void SetLooping(bool looping);
    // 0..1, linear.
    void SetVolume(double volume);
    [[nodiscard]] bool SeekFrame(std::uint64_t frame);
    [[nodiscard]] bool SeekOrder(std::int32_t order);
    void SetAmplification(std::int32_t amplification);
    [[nodiscard]] bool IsModule() const { return mIsModule; }
    [[nodiscard]] State GetState() const;
    // Output frames mixed since the last start or seek.
    [[nodiscard]] std::uint64_t FramesPlayed() const;

    // Decodes ahead while there is room; the feeder calls it. How long the music decoded ahead
    // lasts; nothing when the stream will want no more until a control call (stopped, paused
    // with a full window, or decoded to its end).
    std::optional<std::chrono::microseconds> Service();
    void MixInto(std::span<std::int32_t> accumulator) override;

private:
    void DropDecodedLocked();
    // The playing time of `frames` decoded frames.
    std::chrono::microseconds Lasting(std::size_t frames) const;
    std::size_t FreeFramesLocked();

    std::shared_ptr<SoundMixer> mMixer;
    bool mIsModule = false;
    // The decoder and scratch space, guarded by mDecoderMutex (feeder and control calls).
    std::mutex mDecoderMutex;
    std::unique_ptr<StreamDecoder> mDecoder;
    std::vector<std::int16_t> mScratch;
    // Guarded by the mixer's lock.
    std::vector<std::int16_t> mWindow; // decoded stereo frames, read from mReadFrame to mWriteFrame
    std::size_t mReadFrame = 0;
    std::size_t mWriteFrame = 0;
    std::uint32_t mFraction = 0; // position between mReadFrame and the next, 32-bit fraction
    std::uint64_t mStep = 0;
    std::int32_t mGain = 65536;
    bool mPlaying = false;
    bool mPaused = false;
    bool mLooping = false;
    bool mDecoderEnded = false;
    std::uint64_t mFramesPlayed = 0;
};

} // namespace Orvel::Platform
