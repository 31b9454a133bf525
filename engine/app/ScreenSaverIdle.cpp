#include "engine/app/ScreenSaverIdle.h"

#include <algorithm>

namespace Orvel {

std::int32_t ScreenSaverIdle::IdleLimitOf(std::int32_t timeoutSeconds) {
    const std::int64_t limit = (static_cast<std::int64_t>(timeoutSeconds) - 2) * 1000;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(limit, kMinIdleLimit, INT32_MAX));
}

ScreenSaverIdle::Change ScreenSaverIdle::Check(std::uint32_t now, std::uint32_t lastInputTime,
                                               const std::function<SystemScreenSaver()>& readSystem) {
    if (!mPolled || now - mLastPoll > kPollInterval) {
        mPolled = true;
        mLastPoll = now;
        const SystemScreenSaver system = readSystem();
        mIdleLimit = IdleLimitOf(system.timeoutSeconds);
        mActive = system.active;
        if (!mActive)
            mPaused = false;
    }
    if (!mActive)
        return Change::None;
    // Input stamped after now (a clock read earlier) counts as input now.
    const std::uint32_t idle = static_cast<std::int32_t>(now - lastInputTime) < 0 ? 0 : now - lastInputTime;
    if (mPaused) {
        // Without input since the pause began it goes on, however long: the idle time would
        // wrap after 2^31 ms and end it.
        if (lastInputTime == mInputAtPause || readSystem().running || idle >= static_cast<std::uint32_t>(mIdleLimit))
            return Change::None;
        mPaused = false;
        return Change::Ended;
    }
    if (idle > static_cast<std::uint32_t>(mIdleLimit)) {
        mPaused = true;
        mInputAtPause = lastInputTime;
        return Change::Began;
    }
    return Change::None;
}

} // namespace Orvel
