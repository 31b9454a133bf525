/*
 * Turns a frame count, a kind and optional delays into the step tables and total time of one pass.
 * Delays set through SetFrameDelay before SetUp are kept, and SetUp fills their gaps.
 */
#include "engine/graphics/CelAnimation.h"

#include <cstddef>
#include <limits>
#include <numeric>

namespace Orvel {

void CelAnimation::SetFrameDelay(std::int32_t index, std::int32_t delay) {
    if (index < 0) {
        return;
    }
    const auto slot = static_cast<std::size_t>(index);
    if (mPerFrameDelays.size() <= slot) {
        mPerFrameDelays.resize(slot + 1, 0);
    }
    mPerFrameDelays[slot] = delay;
}

bool CelAnimation::SetUp(std::int32_t frameCount, std::int32_t beginDelay, std::int32_t endDelay) {
    mFrameCount = frameCount > 0 ? frameCount : 1;
    if (mFrameDelay <= 0) {
        mFrameDelay = 1;
    }
    const auto maxSteps = static_cast<std::size_t>(kMaxFrames);
    if (mFrameCount > kMaxFrames || mFrameMap.size() > maxSteps || mPerFrameDelays.size() > maxSteps) {
        return false;
    }
    if (mKind == kPingPong && mFrameCount > 1) {
        mFrameMap.clear();
        for (std::int32_t i = 0; i < mFrameCount; ++i) {
            mFrameMap.push_back(i);
        }
        // The way back leaves out both ends, so 4 frames give 0 1 2 3 2 1 and a repeated pass
        // shows no cel twice running.
        for (std::int32_t i = mFrameCount - 2; i >= 1; --i) {
            mFrameMap.push_back(i);
        }
    }
    // From here mFrameCount counts steps, not cels, so the end delay below lands on the last step:
    // slot 5 for those 4 frames.
    if (!mFrameMap.empty()) {
        mFrameCount = static_cast<std::int32_t>(mFrameMap.size());
    }
    if (beginDelay > 0) {
        SetFrameDelay(0, beginDelay);
    }
    if (endDelay > 0) {
        SetFrameDelay(mFrameCount - 1, endDelay);
    }
    std::int64_t total = std::int64_t{mFrameDelay} * mFrameCount;
    if (!mPerFrameDelays.empty()) {
        // Drops delays past the last step; entries below 1 then take mFrameDelay.
        mPerFrameDelays.resize(static_cast<std::size_t>(mFrameCount), 0);
        for (std::int32_t& delay : mPerFrameDelays) {
            if (delay < 1) {
                delay = mFrameDelay;
            }
        }
        total = std::accumulate(mPerFrameDelays.begin(), mPerFrameDelays.end(), std::int64_t{0});
    }
    if (total > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    mTotalTime = static_cast<std::int32_t>(total);
    return true;
}

} // namespace Orvel
