#pragma once

#include <cstdint>

namespace Orvel {

// The main loop's clock: real time not yet consumed by updates, in milliseconds, capped
// so that a stall is caught up by at most 200 ms of updates. While the catch-up skip
// timer runs, updates do not catch up at all.
class FrameClock {
public:
    static constexpr double kMaxAccumulated = 200.0;
    static constexpr std::int32_t kSkipCatchUpMilliseconds = 1000;

    // Adds the time since the last reading (the first reading adds nothing).
    void Accumulate(std::uint32_t now);
    // Forgets the time gathered so far; skipOneSecond suppresses catch-up for a second.
    void Reset(std::uint32_t now, bool skipOneSecond);
    // After an update of the given length ran.
    void ConsumeStep(double stepLength);

    double Accumulated() const { return mAccumulated; }
    std::int32_t CatchUpSkipTimer() const { return mSkipTimer; }

private:
    double mAccumulated = 0.0;
    std::uint32_t mLastReading = 0; // 0: none yet
    std::int32_t mSkipTimer = 0;
};

} // namespace Orvel
