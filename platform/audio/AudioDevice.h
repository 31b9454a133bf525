#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "platform/Thread.h"
#include "platform/audio/SoundMixer.h"

namespace Orvel::Platform {

// Where the mixer's output goes: an SDL2 audio device; a silent device when none can be opened
// (a thread still consumes the output in real time, so sounds end and report as they would);
// or an offline render, where the caller pulls each frame (tests). The live forms run a feeder
// thread that decodes music ahead; it sleeps while no music is to be decoded.
class AudioDevice {
public:
    enum class Kind { System, Silent, Offline };

    // The SDL device, else the silent one.
    static std::shared_ptr<AudioDevice> Open();
    static std::shared_ptr<AudioDevice> OpenSilent();
    static std::shared_ptr<AudioDevice> CreateOffline();
    // The process's one output, shared by the sound manager and the music interfaces the way
    // both once shared the system's: opened on first use and closed when the last user lets go.
    static std::shared_ptr<AudioDevice> AcquireShared();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    [[nodiscard]] Kind GetKind() const { return mKind; }
    [[nodiscard]] SoundMixer& Mixer() { return *mMixer; }
    [[nodiscard]] const std::shared_ptr<SoundMixer>& SharedMixer() const { return mMixer; }
    // Why the system device could not be opened (empty when it was).
    [[nodiscard]] const std::string& FailureReason() const { return mFailureReason; }

    // Offline form: decodes music ahead and renders the next frames (stereo interleaved).
    void RenderOffline(std::span<std::int16_t> stereo);

private:
    explicit AudioDevice(Kind kind);
    bool OpenSdl();
    void StartThreads();
    void FeederLoop();
    void SilentLoop();
    static void SdlCallback(void* self, std::uint8_t* stream, int length);

    Kind mKind;
    std::shared_ptr<SoundMixer> mMixer;
    std::string mFailureReason;
    std::uint32_t mSdlDevice = 0;
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    bool mStopping = false;  // guarded by mWakeMutex
    bool mFeedAsked = false; // guarded by mWakeMutex: a stream started or moved
    Thread mFeeder;
    std::thread mSilentOutput;
};

} // namespace Orvel::Platform
