#pragma once

#include <cstdint>
#include <functional>

namespace Orvel {

namespace Platform {
class Clock;
}

// The processor's time-stamp counter (cycles), or nanoseconds of a steady clock where the
// processor has none.
std::int64_t ReadTimeStampCounter();

// Time-stamp cycles per second, measured once against the clock's high-resolution counter
// (a 10 ms busy wait) and cached.
class CpuSpeed {
public:
    using CycleReader = std::function<std::int64_t()>;

    CpuSpeed(const Platform::Clock& clock, CycleReader cycles);

    // Cycles per second; 0 when the clock has no high-resolution counter.
    std::int64_t Measure() const;
    // The cached speed, measured on first use; never 0 (a failed measurement caches 1).
    std::int64_t Get();

private:
    const Platform::Clock* mClock;
    CycleReader mCycles;
    std::int64_t mCache = 0;
};

} // namespace Orvel
