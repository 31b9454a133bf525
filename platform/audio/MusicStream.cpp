/*
 * Plays music by decoding ahead into a window and mixing from it. Service, run by the feeder and
 * by Play, appends decoded chunks; MixInto, run on the audio thread, consumes them at the output
 * rate. mDecoderMutex guards the decoder and the scratch buffer, and the mixer's mutex guards the
 * window and the playback flags. Where both are needed the decoder's is taken first, and Service
 * decodes without the mixer's so that it does not stall the output.
 */
#include "platform/audio/MusicStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/PcmMixKernel.h"
#include "platform/audio/SoundMixer.h"

namespace Orvel::Platform {

namespace {
constexpr std::size_t kWindowFrames = 16384;
constexpr std::size_t kChunkFrames = 4096;
// A feeder call decodes at most this many chunks, so a decoder that keeps giving nothing
// after a restart cannot hold it.
constexpr int kChunksPerService = 8;
} // namespace

// Members are initialised in their declaration order, so mIsModule has to be declared before
// mDecoder, which takes the pointer over, and mStep after it. mStep is decoder frames per output
// frame in 32.32 fixed point: 22050 Hz gives 0.5, stored as 0x80000000.
MusicStream::MusicStream(std::shared_ptr<SoundMixer> mixer, std::unique_ptr<StreamDecoder> decoder)
    : mMixer(std::move(mixer)), mIsModule(decoder->IsModule()), mDecoder(std::move(decoder)),
      mScratch(kChunkFrames * 2), mWindow(kWindowFrames * 2),
      mStep((std::uint64_t{mDecoder->Rate()} << 32) / SoundMixer::kOutputRate) {
    mMixer->Attach(*this);
    mMixer->AttachStream(*this);
}

MusicStream::~MusicStream() {
    mMixer->DetachStream(*this);
    mMixer->Detach(*this);
}

void MusicStream::Play(const bool restart) {
    {
        const std::lock_guard decoderLock(mDecoderMutex);
        bool restarted = false;
        if (restart) {
            restarted = mDecoder->Restart();
        }
        const std::lock_guard lock(mMixer->MixMutex());
        if (restarted) {
            DropDecodedLocked();
            mDecoderEnded = false;
            mFramesPlayed = 0;
        }
        mPlaying = true;
        mPaused = false;
    }
    // Both locks are released by now, because Service takes them itself. Decoding here gives the
    // first samples without waiting for the feeder.
    Service();
    mMixer->WakeFeeder();
}

void MusicStream::Pause() {
    const std::lock_guard lock(mMixer->MixMutex());
    if (mPlaying) {
        mPaused = true;
    }
}

// Holding the decoder's lock waits out a Service call in progress, which could otherwise append
// its chunk after the window is emptied.
void MusicStream::Stop() {
    const std::lock_guard decoderLock(mDecoderMutex);
    const std::lock_guard lock(mMixer->MixMutex());
    mPlaying = false;
    mPaused = false;
    DropDecodedLocked();
}

void MusicStream::SetLooping(const bool looping) {
    const std::lock_guard lock(mMixer->MixMutex());
    mLooping = looping;
}

void MusicStream::SetVolume(const double volume) {
    // 16.16 fixed point: 0.5 becomes 32768 and 1.0 becomes 65536.
    const auto gain = static_cast<std::int32_t>(std::lround(std::clamp(volume, 0.0, 1.0) * 65536.0));
    const std::lock_guard lock(mMixer->MixMutex());
    mGain = gain;
}

bool MusicStream::SeekFrame(const std::uint64_t frame) {
    const std::lock_guard decoderLock(mDecoderMutex);
    if (!mDecoder->SeekFrame(frame)) {
        return false;
    }
    const std::lock_guard lock(mMixer->MixMutex());
    DropDecodedLocked();
    mDecoderEnded = false;
    mFramesPlayed = 0;
    mMixer->WakeFeeder();
    return true;
}

bool MusicStream::SeekOrder(const std::int32_t order) {
    const std::lock_guard decoderLock(mDecoderMutex);
    if (!mDecoder->SeekOrder(order)) {
        return false;
    }
    const std::lock_guard lock(mMixer->MixMutex());
    DropDecodedLocked();
    mDecoderEnded = false;
    mFramesPlayed = 0;
    mMixer->WakeFeeder();
    return true;
}

// Frames already in the window keep their old level.
void MusicStream::SetAmplification(const std::int32_t amplification) {
    const std::lock_guard decoderLock(mDecoderMutex);
    mDecoder->SetAmplification(amplification);
}

MusicStream::State MusicStream::GetState() const {
    const std::lock_guard lock(mMixer->MixMutex());
    if (!mPlaying) {
        return State::Stopped;
    }
    return mPaused ? State::Paused : State::Playing;
}

// Counts output frames since the last successful restart or seek, not decoder frames: one second
// of a 22050 Hz stream adds 44100.
std::uint64_t MusicStream::FramesPlayed() const {
    const std::lock_guard lock(mMixer->MixMutex());
    return mFramesPlayed;
}

void MusicStream::DropDecodedLocked() {
    mReadFrame = 0;
    mWriteFrame = 0;
    mFraction = 0;
}

// Moves the unread frames to the front so the free room is one run at the end. With 4096 read of
// 16384 written, 12288 move and 4096 are free. mFraction stays valid, being relative to
// mReadFrame.
std::size_t MusicStream::FreeFramesLocked() {
    if (mReadFrame > 0) {
        std::memmove(mWindow.data(), mWindow.data() + 2 * mReadFrame,
                     (mWriteFrame - mReadFrame) * 2 * sizeof(std::int16_t));
        mWriteFrame -= mReadFrame;
        mReadFrame = 0;
    }
    return kWindowFrames - mWriteFrame;
}

std::chrono::microseconds MusicStream::Lasting(std::size_t frames) const {
    return std::chrono::microseconds(static_cast<std::int64_t>(frames) * 1'000'000 /
                                     std::max<std::int64_t>(mDecoder->Rate(), 1));
}

// Returns how long the decoded music lasts, or nothing when no decoding is due until a wake:
// stopped, ended, or paused with a nearly full window.
std::optional<std::chrono::microseconds> MusicStream::Service() {
    const std::lock_guard decoderLock(mDecoderMutex);
    for (int chunk = 0; chunk < kChunksPerService; ++chunk) {
        std::size_t room = 0;
        bool looping = false;
        bool paused = false;
        {
            const std::lock_guard lock(mMixer->MixMutex());
            if (!mPlaying || mDecoderEnded) {
                return std::nullopt;
            }
            looping = mLooping;
            paused = mPaused;
            room = FreeFramesLocked();
        }
        if (room < kChunkFrames / 4) {
            // Only playing empties the window.
            if (paused) {
                return std::nullopt;
            }
            return Lasting(kWindowFrames - room);
        }
        const std::size_t want = std::min(room, kChunkFrames);
        const std::int64_t decoded = mDecoder->Decode(std::span(mScratch).first(want * 2));
        // An error (-1) ends the stream even when looping; just a normal end (0) may restart.
        if (decoded <= 0) {
            // The end of the piece: a looping one starts again, others drain and stop.
            const bool again = decoded == 0 && looping && mDecoder->LoopRestart();
            if (!again) {
                const std::lock_guard lock(mMixer->MixMutex());
                mDecoderEnded = true;
                return std::nullopt;
            }
            continue;
        }
        const auto frames = static_cast<std::size_t>(std::min<std::int64_t>(decoded, static_cast<std::int64_t>(want)));
        // The room found earlier still holds although the lock was dropped: MixInto can just
        // consume or empty the window, and other writers wait on the decoder's lock.
        const std::lock_guard lock(mMixer->MixMutex());
        std::copy_n(mScratch.begin(), frames * 2, mWindow.begin() + static_cast<std::ptrdiff_t>(2 * mWriteFrame));
        mWriteFrame += frames;
    }
    const std::lock_guard lock(mMixer->MixMutex());
    return Lasting(mWriteFrame - mReadFrame);
}

void MusicStream::MixInto(const std::span<std::int32_t> accumulator) {
    if (!mPlaying || mPaused) {
        return;
    }
    // The product needs 64 bits: two gains of 65536 give 2^32, which shifts back to 65536.
    const std::int32_t gain = static_cast<std::int32_t>(std::int64_t{mGain} * mMixer->StreamGain() >> 16);
    const auto* window = reinterpret_cast<const std::uint8_t*>(mWindow.data());
    const std::size_t frames = accumulator.size() / 2;
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t available = mWriteFrame - mReadFrame;
        std::uint64_t position = (std::uint64_t{mReadFrame} << 32) | mFraction;
        std::int32_t* out = accumulator.data() + 2 * done;
        std::size_t count = 0;
        if (mStep == (std::uint64_t{1} << 32) && mFraction == 0) {
            // The output rate: frames are copied without interpolation.
            count = std::min(frames - done, available);
            MixPcmRun<PcmSamples::Signed16Stereo, false>(window, position, mStep, count, out, gain, gain);
        } else if (available >= 2) {
            // Frames whose following frame is decoded interpolate in one run.
            const std::uint64_t runEnd = std::uint64_t{mWriteFrame - 1} << 32;
            // Rounds up to count the positions before runEnd. With frames 0 to 4 decoded and a
            // step of 0.5, runEnd is 4 and 8 positions, 0 to 3.5, have a following frame.
            count = static_cast<std::size_t>(
                std::min<std::uint64_t>(frames - done, (runEnd - position + mStep - 1) / mStep));
            MixPcmInterpolatedRun<PcmSamples::Signed16Stereo>(window, position, mStep, count, out, gain, gain);
        } else if (available == 1 && mDecoderEnded) {
            // The last frame of the piece is held.
            count = 1;
            MixPcmEdgeFrame<PcmSamples::Signed16Stereo>(window, position, mReadFrame, out, gain, gain);
        }
        // A single frame left before the end of the piece stays in the window, since interpolating
        // from it needs the next chunk.
        if (count == 0) {
            if (available == 0 && mDecoderEnded) {
                mPlaying = false;
                DropDecodedLocked();
            }
            return; // the end, or the feeder has fallen behind
        }
        position += count * mStep;
        // A step above 1 can carry the position past the last decoded frame; the clamp keeps
        // mReadFrame from passing mWriteFrame, whose unsigned difference would wrap.
        mReadFrame = std::min(static_cast<std::size_t>(position >> 32), mWriteFrame);
        mFraction = static_cast<std::uint32_t>(position);
        mFramesPlayed += count;
        done += count;
    }
}

} // namespace Orvel::Platform
