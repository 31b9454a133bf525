#pragma once

#include <cstdint>

namespace Orvel {

namespace Platform {
class Clock;
}

// A stopwatch on the clock's high-resolution counter, in milliseconds.
class HighResTimer {
public:
    explicit HighResTimer(const Platform::Clock& clock) : mClock(&clock) {}

    void Start();
    // Measures and stops; a stopped timer keeps its last duration.
    void Stop();
    // The time so far while running (the timer keeps running), else the last duration;
    // 0.0 before the first measurement.
    double GetDuration();
    bool IsRunning() const { return mRunning; }

private:
    void UpdateDuration();

    const Platform::Clock* mClock;
    std::int64_t mStartCount = 0;
    double mDuration = 0.0;
    bool mRunning = false;
};

} // namespace Orvel
