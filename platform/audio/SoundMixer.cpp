/*
 * Makes PCM buffers, keeps the list of sources to mix and sums them into clipped 16-bit stereo.
 * Render cuts a request into blocks; for each, RenderBlock lets the attached sources add to one
 * 32-bit accumulator under the mix lock, then scales by the output level. Music streams sit in a
 * second list with its own lock, which ServiceStreams holds while they decode. Both lists hold
 * bare pointers, so a source must detach before it is destroyed.
 */
#include "platform/audio/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/audio/MixSource.h"
#include "platform/audio/MusicStream.h"
#include "platform/audio/SoundBuffer.h"

namespace Orvel::Platform {

// 0 gives 65536, -600 gives 32846, and -10000 rounds 0.655 up to 1.
std::int32_t AttenuationToGain(const std::int32_t hundredthsOfDecibel) {
    return static_cast<std::int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsOfDecibel / 2000.0)));
}

// The constructor is private, out of make_shared's reach; the mixer must live in a shared_ptr
// because the buffer calls use shared_from_this.
std::shared_ptr<SoundMixer> SoundMixer::Create() {
    return std::shared_ptr<SoundMixer>(new SoundMixer());
}

SoundMixer::~SoundMixer() = default;

AudioResult SoundMixer::CreateSoundBuffer(const PcmFormat& format, const std::uint32_t bytes,
                                          std::unique_ptr<SoundBuffer>& buffer) {
    buffer.reset();
    if (!format.IsPlayable() || bytes < kMinBufferBytes || bytes > kMaxBufferBytes || bytes < format.BlockAlign()) {
        return AudioResult::InvalidParam;
    }
    try {
        // 8-bit PCM is unsigned, so its midpoint, not zero, is silence.
        const std::uint8_t silence = format.bitsPerSample == 8 ? 0x80 : 0x00;
        auto samples = std::make_shared<SoundBuffer::SampleBytes>(bytes, silence);
        buffer.reset(new SoundBuffer(shared_from_this(), format, std::move(samples)));
    } catch (const std::bad_alloc&) {
        return AudioResult::OutOfMemory;
    }
    return AudioResult::Ok;
}

AudioResult SoundMixer::DuplicateSoundBuffer(const SoundBuffer& original, std::unique_ptr<SoundBuffer>& duplicate) {
    duplicate.reset();
    if (original.mMixer.get() != this) {
        return AudioResult::InvalidParam;
    }
    // A locked buffer may be half written, and a duplicate could play those bytes.
    if (original.mLocked) {
        return AudioResult::Allocated;
    }
    try {
        duplicate.reset(new SoundBuffer(shared_from_this(), original.mFormat, original.mSamples));
    } catch (const std::bad_alloc&) {
        return AudioResult::OutOfMemory;
    }
    (void)duplicate->SetVolume(original.Volume());
    (void)duplicate->SetPan(original.Pan());
    (void)duplicate->SetFrequency(original.Frequency());
    return AudioResult::Ok;
}

void SoundMixer::SetOutputLevel(const std::uint32_t level) {
    mOutputLevel.store(std::min<std::uint32_t>(level, 65535), std::memory_order_relaxed);
}

std::uint32_t SoundMixer::OutputLevel() const {
    return mOutputLevel.load(std::memory_order_relaxed);
}

void SoundMixer::SetStreamGain(const std::int32_t gain) {
    mStreamGain.store(std::clamp(gain, 0, 65536), std::memory_order_relaxed);
}

void SoundMixer::Render(std::span<std::int16_t> stereo) {
    while (stereo.size() >= 2) {
        // 1200 frames go out as 512, 512 and 176, since mAccumulator has room for 512 stereo
        // frames.
        const std::size_t frames = std::min(stereo.size() / 2, kBlockFrames);
        RenderBlock(stereo.first(frames * 2));
        stereo = stereo.subspan(frames * 2);
    }
    // An odd length leaves one sample without a partner; it is silenced.
    std::fill(stereo.begin(), stereo.end(), std::int16_t{0});
}

void SoundMixer::RenderBlock(std::span<std::int16_t> stereo) {
    const std::span<std::int32_t> accumulator(mAccumulator.data(), stereo.size());
    std::fill(accumulator.begin(), accumulator.end(), 0);
    {
        // Detach waits on this lock, so once it returns no block still uses the source.
        const std::lock_guard lock(mMixMutex);
        for (MixSource* source : mSources) {
            source->MixInto(accumulator);
        }
    }
    const std::int64_t level = OutputLevel();
    for (std::size_t i = 0; i < stereo.size(); ++i) {
        // Clamping comes after scaling, so a sum of 40000 clips to 32767 at full level but becomes
        // 20000 at level 32768. The product needs 64 bits.
        const std::int64_t scaled = level == 65535 ? accumulator[i] : accumulator[i] * level / 65535;
        stereo[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(scaled, -32768, 32767));
    }
}

std::optional<std::chrono::microseconds> SoundMixer::ServiceStreams() {
    // Held across the Service calls, so a stream must not attach or detach from inside one: the
    // mutex is not recursive.
    const std::lock_guard lock(mStreamListMutex);
    std::optional<std::chrono::microseconds> shortest;
    for (MusicStream* stream : mStreams) {
        const std::optional<std::chrono::microseconds> lasting = stream->Service();
        if (lasting && (!shortest || *lasting < *shortest)) {
            shortest = lasting;
        }
    }
    return shortest;
}

void SoundMixer::SetFeederWake(std::function<void()> wake) {
    const std::lock_guard lock(mFeederWakeMutex);
    mFeederWake = std::move(wake);
}

void SoundMixer::WakeFeeder() {
    const std::lock_guard lock(mFeederWakeMutex);
    if (mFeederWake) {
        // Called under the lock, so the callback must not call SetFeederWake or WakeFeeder itself.
        mFeederWake();
    }
}

void SoundMixer::Attach(MixSource& source) {
    const std::lock_guard lock(mMixMutex);
    mSources.push_back(&source);
}

void SoundMixer::Detach(MixSource& source) {
    const std::lock_guard lock(mMixMutex);
    std::erase(mSources, &source);
}

void SoundMixer::AttachStream(MusicStream& stream) {
    const std::lock_guard lock(mStreamListMutex);
    mStreams.push_back(&stream);
}

void SoundMixer::DetachStream(MusicStream& stream) {
    const std::lock_guard lock(mStreamListMutex);
    std::erase(mStreams, &stream);
}

} // namespace Orvel::Platform
