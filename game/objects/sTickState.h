#pragma once

#include "game/objects/sTimer.h"

#include <algorithm>
#include <cstdint>

// What one update of a node reads and counts down: the keyframe timers of every node and the
// cel timer of a sprite, with flags saying which of them run. It lives in the node while no
// list holds it; a tick list keeps it spread over the lanes of a group of four (sTickList),
// and gives it back in this form.
struct alignas(16) sTickState {
    enum Timer : std::uint8_t { kWait, kStep, kRun, kCel, kTimerCount };

    // One timer's three floats where they lie in the state; sTimer's operations on them.
    struct TimerRef {
        float& duration;
        float& remaining;
        float& step;

        bool IsRunning() const { return (duration != 0.0f) & (remaining != 0.0f); }
        void CountDown() const { remaining = std::max(remaining - step, 0.0f); }
        void Start(float length) const {
            duration = length;
            remaining = length;
            step = 0.01f;
        }
    };

    float duration[kTimerCount] = {};
    float remaining[kTimerCount] = {};
    float step[kTimerCount] = {};
    bool keyframes = false; // the node's current animation is one of its animations
    bool cels = false;      // a sprite's cel sequence runs on an image

    TimerRef Wait() { return Ref(kWait); }
    TimerRef Step() { return Ref(kStep); }
    TimerRef Run() { return Ref(kRun); }
    TimerRef Cel() { return Ref(kCel); }
    sTimer Get(Timer timer) const { return {duration[timer], remaining[timer], step[timer]}; }
    TimerRef Ref(Timer timer) { return {duration[timer], remaining[timer], step[timer]}; }

    // The keyframe part only: a node's copy leaves a sprite's cel sequence as it was.
    void CopyKeyframesFrom(const sTickState& other) {
        for (const Timer timer : {kWait, kStep, kRun})
            CopyTimer(other, timer);
        keyframes = other.keyframes;
    }
    void CopyTimer(const sTickState& other, Timer timer) {
        duration[timer] = other.duration[timer];
        remaining[timer] = other.remaining[timer];
        step[timer] = other.step[timer];
    }
};
