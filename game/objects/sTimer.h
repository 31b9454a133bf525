#pragma once

#include <algorithm>

// A count-down of the object layer in seconds: counted down by step (0.01) once per 10 ms
// update, running while both duration and remaining are non-zero.
struct sTimer {
    float duration = 0.0f;
    float remaining = 0.0f;
    float step = 0.0f;

    // Both tests always: no branch for an update loop to mispredict.
    bool IsRunning() const { return (duration != 0.0f) & (remaining != 0.0f); }
    // remaining -= step, never below 0 (a NaN stays).
    void CountDown() { remaining = std::max(remaining - step, 0.0f); }
    void Start(float length) {
        duration = length;
        remaining = length;
        step = 0.01f;
    }
};
