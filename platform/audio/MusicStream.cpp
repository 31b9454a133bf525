#include "platform/audio/MusicStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/SoundMixer.h"

namespace Orvel::Platform {

namespace {
constexpr std::size_t kWindowFrames = 16384;
constexpr std::size_t kChunkFrames = 4096;
// A feeder call decodes at most this many chunks, so a decoder that keeps giving nothing
// after a restart cannot hold it.
constexpr int kChunksPerService = 8;
} // namespace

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
    Service();
}

void MusicStream::Pause() {
    const std::lock_guard lock(mMixer->MixMutex());
    if (mPlaying) {
        mPaused = true;
    }
}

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
    return true;
}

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

std::uint64_t MusicStream::FramesPlayed() const {
    const std::lock_guard lock(mMixer->MixMutex());
    return mFramesPlayed;
}

void MusicStream::DropDecodedLocked() {
    mReadFrame = 0;
    mWriteFrame = 0;
    mFraction = 0;
}

std::size_t MusicStream::FreeFramesLocked() {
    if (mReadFrame > 0) {
        std::memmove(mWindow.data(), mWindow.data() + 2 * mReadFrame,
                     (mWriteFrame - mReadFrame) * 2 * sizeof(std::int16_t));
        mWriteFrame -= mReadFrame;
        mReadFrame = 0;
    }
    return kWindowFrames - mWriteFrame;
}

void MusicStream::Service() {
    const std::lock_guard decoderLock(mDecoderMutex);
    for (int chunk = 0; chunk < kChunksPerService; ++chunk) {
        std::size_t room = 0;
        bool looping = false;
        {
            const std::lock_guard lock(mMixer->MixMutex());
            if (!mPlaying || mDecoderEnded) {
                return;
            }
            looping = mLooping;
            room = FreeFramesLocked();
        }
        if (room < kChunkFrames / 4) {
            return;
        }
        const std::size_t want = std::min(room, kChunkFrames);
        const std::int64_t decoded = mDecoder->Decode(std::span(mScratch).first(want * 2));
        if (decoded <= 0) {
            // The end of the piece: a looping one starts again, others drain and stop.
            const bool again = decoded == 0 && looping && mDecoder->LoopRestart();
            if (!again) {
                const std::lock_guard lock(mMixer->MixMutex());
                mDecoderEnded = true;
                return;
            }
            continue;
        }
        const auto frames = static_cast<std::size_t>(std::min<std::int64_t>(decoded, static_cast<std::int64_t>(want)));
        const std::lock_guard lock(mMixer->MixMutex());
        std::copy_n(mScratch.begin(), frames * 2, mWindow.begin() + static_cast<std::ptrdiff_t>(2 * mWriteFrame));
        mWriteFrame += frames;
    }
}

void MusicStream::MixInto(const std::span<std::int32_t> accumulator) {
    if (!mPlaying || mPaused) {
        return;
    }
    const std::int32_t gain = static_cast<std::int32_t>(std::int64_t{mGain} * mMixer->StreamGain() >> 16);
    const std::size_t frames = accumulator.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t available = mWriteFrame - mReadFrame;
        if (available == 0 || (available == 1 && !mDecoderEnded)) {
            if (available == 0 && mDecoderEnded) {
                mPlaying = false;
                DropDecodedLocked();
            }
            return; // the end, or the feeder has fallen behind
        }
        const std::size_t next = available >= 2 ? mReadFrame + 1 : mReadFrame;
        const auto fraction = static_cast<std::int32_t>(mFraction >> 17);
        std::int32_t left = mWindow[2 * mReadFrame];
        std::int32_t right = mWindow[2 * mReadFrame + 1];
        left += ((mWindow[2 * next] - left) * fraction) >> 15;
        right += ((mWindow[2 * next + 1] - right) * fraction) >> 15;
        accumulator[2 * i] += (left * gain) >> 16;
        accumulator[2 * i + 1] += (right * gain) >> 16;
        const std::uint64_t advanced = std::uint64_t{mFraction} + mStep;
        mReadFrame = std::min(mReadFrame + static_cast<std::size_t>(advanced >> 32), mWriteFrame);
        mFraction = static_cast<std::uint32_t>(advanced);
        ++mFramesPlayed;
    }
}

} // namespace Orvel::Platform
