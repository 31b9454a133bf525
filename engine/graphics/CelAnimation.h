#pragma once

#include <cstdint>
#include <vector>

namespace Orvel {

// How the cels of an animated image follow each other. Delays are in the unit of the
// manifest attributes; the record does not interpret them.
class CelAnimation {
public:
    enum Kind : std::int32_t { kNone = 0, kOnce = 1, kPingPong = 2, kLoop = 3 };

    std::int32_t mKind = kNone;
    std::int32_t mFrameDelay = 1;
    std::int32_t mFrameCount = 1;
    std::vector<std::int32_t> mPerFrameDelays; // empty: every step lasts mFrameDelay
    std::vector<std::int32_t> mFrameMap;       // empty: step i shows cel i
    std::int32_t mTotalTime = 0;

    // Far above any real sheet: the step tables are built from the counts, so a forged count
    // must not make them grow towards billions of entries.
    static constexpr std::int32_t kMaxFrames = 1 << 16;

    // Grows the per-step list with zeros when needed.
    void SetFrameDelay(std::int32_t index, std::int32_t delay);
    // False when the tables cannot be made: more than kMaxFrames frames, steps or delays given,
    // or a pass whose length does not fit mTotalTime.
    [[nodiscard]] bool SetUp(std::int32_t frameCount, std::int32_t beginDelay, std::int32_t endDelay);
};

} // namespace Orvel
