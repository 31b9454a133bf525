/*
 * Drives the mixer's Render from one of three clocks: SDL's audio callback, a thread that wakes
 * each 10 ms, or the caller of RenderOffline. The two live kinds also run a feeder thread that has
 * the mixer decode music ahead of the output. Both threads sleep on mWake and share mStopping
 * under mWakeMutex. The kind is settled before the threads start, and the destructor takes things
 * down in a set order because the hook, the callback and the threads hold a raw this.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include "platform/Diagnostics.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace Orvel::Platform {

namespace {
// The feeder's sleep while music plays: half of what is decoded ahead, within these bounds.
constexpr auto kFeederPeriod = std::chrono::milliseconds(5);
constexpr auto kFeederLongestPeriod = std::chrono::milliseconds(100);
constexpr auto kSilentPeriod = std::chrono::milliseconds(10);
// Frames for one kSilentPeriod; the two must change together, or the silent device would run
// faster or slower than real time. At 44100 Hz this is 441 frames for 10 ms.
constexpr std::size_t kSilentFrames = SoundMixer::kOutputRate / 100;
} // namespace

AudioDevice::AudioDevice(const Kind kind) : mKind(kind), mMixer(SoundMixer::Create()) {}

std::shared_ptr<AudioDevice> AudioDevice::Open() {
    std::shared_ptr<AudioDevice> device(new AudioDevice(Kind::System));
    if (!device->OpenSdl()) {
        // Must be set before StartThreads, which starts the silent output thread by this kind;
        // without it nothing would consume the mixer's output.
        device->mKind = Kind::Silent;
    }
    device->StartThreads();
    return device;
}

std::shared_ptr<AudioDevice> AudioDevice::OpenSilent() {
    std::shared_ptr<AudioDevice> device(new AudioDevice(Kind::Silent));
    device->StartThreads();
    return device;
}

std::shared_ptr<AudioDevice> AudioDevice::CreateOffline() {
    return std::shared_ptr<AudioDevice>(new AudioDevice(Kind::Offline));
}

std::shared_ptr<AudioDevice> AudioDevice::AcquireShared() {
    static std::mutex sharedMutex;
    static std::weak_ptr<AudioDevice> shared;
    // Held across Open, so two first users at once cannot each open a device. The static pointer
    // is weak and so does not keep the device alive.
    const std::lock_guard lock(sharedMutex);
    std::shared_ptr<AudioDevice> device = shared.lock();
    if (!device) {
        device = Open();
        shared = device;
    }
    return device;
}

bool AudioDevice::OpenSdl() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        mFailureReason = SDL_GetError();
        return Diagnostics::Fail("SDL_InitSubSystem(audio), playing silently", mFailureReason);
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(SoundMixer::kOutputRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &AudioDevice::SdlCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    mSdlDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (mSdlDevice == 0) {
        mFailureReason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Diagnostics::Fail("SDL_OpenAudioDevice, playing silently", mFailureReason);
    }
    SDL_PauseAudioDevice(mSdlDevice, 0);
    return true;
}

void AudioDevice::SdlCallback(void* self, std::uint8_t* stream, const int length) {
    auto* device = static_cast<AudioDevice*>(self);
    // SDL hands a byte stream of 16-bit native samples, aligned for them.
    const std::span<std::int16_t> samples(reinterpret_cast<std::int16_t*>(stream),
                                          static_cast<std::size_t>(length) / sizeof(std::int16_t));
    device->mMixer->Render(samples);
}

void AudioDevice::StartThreads() {
    mMixer->SetFeederWake([this] {
        {
            const std::lock_guard lock(mWakeMutex);
            mFeedAsked = true;
        }
        mWake.notify_all();
    });
    mFeeder = Thread::Start([this] { FeederLoop(); }, "audio feeder");
    if (mKind == Kind::Silent) {
        mSilentOutput = std::thread([this] { SilentLoop(); });
    }
}

void AudioDevice::FeederLoop() {
    std::unique_lock lock(mWakeMutex);
    while (!mStopping) {
        // A start asked for after this point is seen by the wait below.
        mFeedAsked = false;
        lock.unlock();
        const std::optional<std::chrono::microseconds> lasting = mMixer->ServiceStreams();
        lock.lock();
        if (lasting) {
            // Waking at half the decoded time leaves a margin for the decoding itself: 120 ms
            // gives 60 ms, 371 ms is cut to 100 ms and 4 ms is raised to 5 ms.
            const std::chrono::microseconds sleep =
                std::clamp<std::chrono::microseconds>(*lasting / 2, kFeederPeriod, kFeederLongestPeriod);
            mWake.wait_for(lock, sleep, [this] { return mStopping || mFeedAsked; });
        } else {
            mWake.wait(lock, [this] { return mStopping || mFeedAsked; });
        }
    }
}

void AudioDevice::SilentLoop() {
    std::vector<std::int16_t> scratch(kSilentFrames * 2);
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lock(mWakeMutex);
    while (!mStopping) {
        lock.unlock();
        mMixer->Render(scratch);
        // Advances from the previous deadline, not from the current time, so late wake-ups do not
        // add up to drift.
        next += kSilentPeriod;
        lock.lock();
        mWake.wait_until(lock, next, [this] { return mStopping; });
    }
}

void AudioDevice::RenderOffline(const std::span<std::int16_t> stereo) {
    std::span<std::int16_t> rest = stereo;
    while (!rest.empty()) {
        // Short blocks let the streams refill between renders; one long render could drain the
        // decoded music midway.
        const std::size_t samples = std::min(rest.size(), SoundMixer::kBlockFrames * 2);
        mMixer->ServiceStreams();
        mMixer->Render(rest.first(samples));
        rest = rest.subspan(samples);
    }
}

AudioDevice::~AudioDevice() {
    // The hook goes first, since it captures this and the mixer may outlive the device through
    // SharedMixer.
    mMixer->SetFeederWake({});
    {
        const std::lock_guard lock(mWakeMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mSdlDevice != 0) {
        // SDL lets a running callback finish before this returns, so none can reach the device
        // once its members are destroyed.
        SDL_CloseAudioDevice(mSdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    mFeeder.Join();
    if (mSilentOutput.joinable()) {
        mSilentOutput.join();
    }
}

} // namespace Orvel::Platform
