/*
 * Plays a block of PCM samples through the mixer with its own volume, pan, rate and looping.
 * Control calls take the mixer's lock and turn the settings into Q16 gains and a 32.32 step, which
 * MixInto uses to add resampled frames to the accumulator. MixInto takes no lock itself, so it
 * must run with MixMutex held. Writing samples goes through Lock and Unlock, and the buffer stays
 * silent in between.
 */
#include "platform/audio/SoundBuffer.h"

#include <algorithm>
#include <mutex>

#include "platform/audio/PcmMixKernel.h"
#include "platform/audio/SoundMixer.h"

namespace Orvel::Platform {

namespace {
// Volume and pan are in hundredths of a decibel, frequencies in hertz; the frequency range matches
// PcmFormat::IsPlayable.
constexpr std::int32_t kMinVolume = -10000;
constexpr std::int32_t kMaxPan = 10000;
constexpr std::uint32_t kMinFrequency = 100;
constexpr std::uint32_t kMaxFrequency = 100000;
} // namespace

SoundBuffer::SoundBuffer(std::shared_ptr<SoundMixer> mixer, const PcmFormat& format,
                         std::shared_ptr<SampleBytes> samples)
    : mMixer(std::move(mixer)), mFormat(format), mSamples(std::move(samples)),
      mFrameCount(mSamples->size() / format.BlockAlign()), mFrequency(format.samplesPerSecond) {
    UpdateStep();
    // Attached last, so that the step is set before the mixer can reach this buffer.
    mMixer->Attach(*this);
}

SoundBuffer::~SoundBuffer() {
    mMixer->Detach(*this);
}

AudioResult SoundBuffer::Lock(std::span<std::uint8_t>& bytes) {
    bytes = {};
    const std::lock_guard lock(mMixer->MixMutex());
    // A use count above 1 means something else holds the same samples, and writing would change
    // them there too.
    if (mLocked || mPlaying || mSamples.use_count() > 1) {
        return AudioResult::Allocated;
    }
    mLocked = true;
    // The span outlives the mutex held here; mLocked is what keeps Play and MixInto off the bytes
    // until Unlock.
    bytes = *mSamples;
    return AudioResult::Ok;
}

AudioResult SoundBuffer::Unlock() {
    const std::lock_guard lock(mMixer->MixMutex());
    if (!mLocked) {
        return AudioResult::InvalidCall;
    }
    mLocked = false;
    return AudioResult::Ok;
}

AudioResult SoundBuffer::SetVolume(const std::int32_t hundredthsOfDecibel) {
    if (hundredthsOfDecibel < kMinVolume || hundredthsOfDecibel > 0) {
        return AudioResult::InvalidParam;
    }
    const std::lock_guard lock(mMixer->MixMutex());
    mVolume = hundredthsOfDecibel;
    UpdateGains();
    return AudioResult::Ok;
}

std::int32_t SoundBuffer::Volume() const {
    const std::lock_guard lock(mMixer->MixMutex());
    return mVolume;
}

AudioResult SoundBuffer::SetPan(const std::int32_t pan) {
    if (pan < -kMaxPan || pan > kMaxPan) {
        return AudioResult::InvalidParam;
    }
    const std::lock_guard lock(mMixer->MixMutex());
    mPan = pan;
    UpdateGains();
    return AudioResult::Ok;
}

std::int32_t SoundBuffer::Pan() const {
    const std::lock_guard lock(mMixer->MixMutex());
    return mPan;
}

AudioResult SoundBuffer::SetFrequency(const std::uint32_t hertz) {
    // Zero goes back to the rate the samples were recorded at.
    const std::uint32_t frequency = hertz == 0 ? mFormat.samplesPerSecond : hertz;
    if (frequency < kMinFrequency || frequency > kMaxFrequency) {
        return AudioResult::InvalidParam;
    }
    const std::lock_guard lock(mMixer->MixMutex());
    mFrequency = frequency;
    UpdateStep();
    return AudioResult::Ok;
}

std::uint32_t SoundBuffer::Frequency() const {
    const std::lock_guard lock(mMixer->MixMutex());
    return mFrequency;
}

// Does not rewind: playback goes on from mPosition, and a call while already playing only changes
// the looping flag.
AudioResult SoundBuffer::Play(const bool looping) {
    const std::lock_guard lock(mMixer->MixMutex());
    if (mLocked) {
        return AudioResult::InvalidCall;
    }
    mPlaying = true;
    mLooping = looping;
    return AudioResult::Ok;
}

// Keeps mPosition, so a later Play resumes here, whereas a one-shot that runs out goes back to 0.
AudioResult SoundBuffer::Stop() {
    const std::lock_guard lock(mMixer->MixMutex());
    mPlaying = false;
    return AudioResult::Ok;
}

AudioResult SoundBuffer::SetCurrentPosition(const std::uint32_t byteOffset) {
    // Rounds down to a whole frame: with 16-bit stereo, 4 bytes to a frame, offset 10 gives frame
    // 2.
    const std::uint64_t frame = byteOffset / mFormat.BlockAlign();
    if (frame >= mFrameCount) {
        return AudioResult::InvalidParam;
    }
    const std::lock_guard lock(mMixer->MixMutex());
    mPosition = frame << 32;
    return AudioResult::Ok;
}

std::uint32_t SoundBuffer::CurrentPosition() const {
    const std::lock_guard lock(mMixer->MixMutex());
    return static_cast<std::uint32_t>((mPosition >> 32) * mFormat.BlockAlign());
}

std::uint32_t SoundBuffer::Status() const {
    const std::lock_guard lock(mMixer->MixMutex());
    if (!mPlaying) {
        return 0;
    }
    return kStatusPlaying | (mLooping ? kStatusLooping : 0u);
}

void SoundBuffer::UpdateGains() {
    const std::int32_t volume = AttenuationToGain(mVolume);
    // A pan to one side attenuates the other side by the pan's amount.
    mGainLeft = mPan > 0 ? static_cast<std::int32_t>(std::int64_t{volume} * AttenuationToGain(-mPan) >> 16) : volume;
    mGainRight = mPan < 0 ? static_cast<std::int32_t>(std::int64_t{volume} * AttenuationToGain(mPan) >> 16) : volume;
}

void SoundBuffer::UpdateStep() {
    // At the output rate the step is 1 << 32; at half of it, 1 << 31, so each source frame spans
    // two output frames.
    mStep = (std::uint64_t{mFrequency} << 32) / SoundMixer::kOutputRate;
}

void SoundBuffer::MixInto(const std::span<std::int32_t> accumulator) {
    if (!mPlaying || mLocked) {
        return;
    }
    WithPcmSamples(mFormat, [&](auto source) { MixFrom<decltype(source)>(accumulator); });
}

// Cuts the request into runs that one kernel can handle without reading past the data, and
// re-checks the end of the sound before each.
template <class Source>
void SoundBuffer::MixFrom(const std::span<std::int32_t> accumulator) {
    const std::uint8_t* data = mSamples->data();
    const std::size_t frames = accumulator.size() / 2;
    const std::uint64_t lastFrame = mFrameCount - 1;
    const std::uint64_t end = mFrameCount << 32;
    std::size_t done = 0;
    while (done < frames) {
        if (mPosition >= end) {
            if (!mLooping) {
                mPlaying = false;
                mPosition = 0;
                return;
            }
            // Subtracting, not zeroing, carries the overshoot into the next pass so the loop keeps
            // its timing. The check repeats because a large step can overshoot a very short sound
            // more than once.
            mPosition -= end;
            continue;
        }
        std::int32_t* out = accumulator.data() + 2 * done;
        // The fraction must be zero too: a buffer switched to the output rate midway may stand
        // between two frames and still needs interpolation.
        if (mStep == (std::uint64_t{1} << 32) && (mPosition & 0xFFFFFFFFu) == 0) {
            // The output rate: frames are copied without interpolation.
            const auto count =
                static_cast<std::size_t>(std::min<std::uint64_t>(frames - done, mFrameCount - (mPosition >> 32)));
            MixPcmRun<Source, false>(data, mPosition, mStep, count, out, mGainLeft, mGainRight);
            mPosition += count * mStep;
            done += count;
            continue;
        }
        // Frames whose following frame lies inside the data interpolate in one run.
        const std::uint64_t runEnd = lastFrame << 32;
        // Steps that start before the last frame, rounded up. With 4 frames, position 0 and step
        // 1.5 this is 3 / 1.5 = 2: positions 0 and 1.5 go in the run, and 3.0 is left to the edge
        // case below.
        const std::uint64_t inside = mPosition < runEnd ? (runEnd - mPosition + mStep - 1) / mStep : 0;
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(frames - done, inside));
        if (count > 0) {
            MixPcmInterpolatedRun<Source>(data, mPosition, mStep, count, out, mGainLeft, mGainRight);
            mPosition += count * mStep;
            done += count;
            continue;
        }
        // The last frame leans towards the first when looping, and is held otherwise.
        MixPcmEdgeFrame<Source>(data, mPosition, mLooping ? 0 : static_cast<std::size_t>(lastFrame), out, mGainLeft,
                                mGainRight);
        // One output frame per pass; at a step of 0.25 the last source frame comes through here up
        // to four times before the end is reached.
        mPosition += mStep;
        ++done;
    }
    // A one-shot whose last frame has gone out reports its end at once.
    if (mPosition >= end && !mLooping) {
        mPlaying = false;
        mPosition = 0;
    }
}

} // namespace Orvel::Platform
