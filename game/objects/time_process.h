#pragma once

#include "game/objects/time_process_listener.h"

#include <cstdint>

namespace qrn {

// A small timer counting seconds: a run lasts `duration`; each update adds to `elapsed` and
// tells the listener. With the repeat flag it restarts at the end instead of stopping.
template <typename T>
class time_process {
public:
    enum Flag : std::uint8_t { kRunning = 1, kPaused = 2, kRepeat = 4, kEndReached = 8 };
    enum Event : std::int32_t { kStarted = 0, kStopped, kRestarted, kEnded, kTicked, kPausedEvent, kResumedEvent };

    time_process() = default;
    time_process(const time_process&) = delete;
    time_process& operator=(const time_process&) = delete;
    virtual ~time_process() = default;

    void SetListener(time_process_listener<T>* listener) { mListener = listener; }

    // A positive d becomes the duration; false (nothing changes) when the duration is then
    // not above 0.
    bool Start(T d) { return StartAt(d, T{}); }
    bool StartAt(T d, T e) {
        if (d > T{})
            mDuration = d;
        if (!(mDuration > T{}))
            return false;
        mFlags = static_cast<std::uint8_t>((mFlags | kRunning) & ~kPaused);
        mElapsed = e;
        OnStart();
        OnRestart();
        return true;
    }

    virtual void Update(T dt) {
        if ((mFlags & kRunning) == 0 || (mFlags & kPaused) != 0)
            return;
        mElapsed += dt;
        OnTick(dt);
        if (mDuration <= mElapsed) {
            OnEnd();
            if ((mFlags & kRepeat) != 0) {
                mElapsed -= mDuration;
                OnRestart();
            } else if ((mFlags & kRunning) != 0) {
                mFlags = static_cast<std::uint8_t>(mFlags & ~kRunning);
                OnStop();
            }
        }
    }

    void Pause() {
        if ((mFlags & kRunning) != 0 && (mFlags & kPaused) == 0)
            OnPause();
    }

    virtual void OnTick(T /*dt*/) { Notify(kTicked); }
    virtual void OnStart() { Notify(kStarted); }
    virtual void OnStop() { Notify(kStopped); }
    virtual void OnRestart() {
        mFlags = static_cast<std::uint8_t>(mFlags & ~kEndReached);
        Notify(kRestarted);
    }
    virtual void OnEnd() {
        mFlags = static_cast<std::uint8_t>(mFlags | kEndReached);
        Notify(kEnded);
    }
    virtual void OnPause() {
        mFlags = static_cast<std::uint8_t>(mFlags | kPaused);
        Notify(kPausedEvent);
    }
    virtual void OnResume() {
        mFlags = static_cast<std::uint8_t>(mFlags & ~kPaused);
        Notify(kResumedEvent);
    }

    bool IsRunning() const { return (mFlags & kRunning) != 0; }
    bool IsPaused() const { return (mFlags & kPaused) != 0; }
    // Ends the run without reaching its end (the scene player's stop).
    void ClearRunning() { mFlags = static_cast<std::uint8_t>(mFlags & ~kRunning); }

    T mElapsed{};
    T mDuration{};
    std::uint8_t mFlags = 0;

private:
    void Notify(std::int32_t code) {
        if (mListener != nullptr)
            mListener->OnProcessEvent(*this, code);
    }

    time_process_listener<T>* mListener = nullptr;
};

} // namespace qrn
