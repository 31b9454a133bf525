/*
 * Turns tick readings into a balance of milliseconds that each update draws down, while a skip
 * timer set by Reset runs out on the same readings.
 */
#include "engine/app/FrameClock.h"

#include <algorithm>

namespace Orvel {

void FrameClock::Accumulate(std::uint32_t now) {
    if (mLastReading != 0) {
        // The tick wraps: the unsigned difference, taken as signed.
        const auto diff = static_cast<std::int32_t>(now - mLastReading);
        mAccumulated = std::min(mAccumulated + diff, kMaxAccumulated);
        if (mSkipTimer > 0)
            mSkipTimer = std::max(mSkipTimer - diff, 0);
    }
    mLastReading = now;
}

void FrameClock::Reset(std::uint32_t now, bool skipOneSecond) {
    mLastReading = now;
    mAccumulated = 0.0;
    if (skipOneSecond)
        mSkipTimer = kSkipCatchUpMilliseconds;
}

void FrameClock::ConsumeStep(double stepLength) {
    mAccumulated -= stepLength;
    // With 35 ms gathered and a 10 ms step, the 25 ms left over are dropped.
    if (mSkipTimer > 0)
        mAccumulated = 0.0;
}

} // namespace Orvel
