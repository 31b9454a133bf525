/*
 * Turns the difference between two counter readings into milliseconds. Stop and GetDuration both
 * measure through UpdateDuration while the timer runs.
 */
#include "engine/debug/HighResTimer.h"

#include "platform/Clock.h"

namespace Orvel {

void HighResTimer::Start() {
    mRunning = true;
    mStartCount = static_cast<std::int64_t>(mClock->HighResolutionCounter());
}

void HighResTimer::Stop() {
    if (!mRunning)
        return;
    UpdateDuration();
    mRunning = false;
}

double HighResTimer::GetDuration() {
    if (mRunning)
        UpdateDuration();
    return mDuration;
}

// With a frequency of 10,000,000, 15,000 counts give 15,000,000 / 10,000,000 = 1.5 ms. A frequency
// of zero or less leaves the last duration unchanged.
void HighResTimer::UpdateDuration() {
    const auto now = static_cast<std::int64_t>(mClock->HighResolutionCounter());
    const auto frequency = static_cast<std::int64_t>(mClock->HighResolutionFrequency());
    if (frequency <= 0)
        return;
    // Whole counts times 1000 before the division keeps sub-millisecond steps exact.
    mDuration = static_cast<double>((now - mStartCount) * 1000) / static_cast<double>(frequency);
}

} // namespace Orvel
