/*
 * Estimates how fast a cycle counter runs by reading it before and after a short wait on the
 * platform clock, and keeps the answer for later calls.
 */
#include "engine/debug/CpuSpeed.h"

#include <chrono>
#include <utility>

#include "platform/Clock.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Orvel {

std::int64_t ReadTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<std::int64_t>(__rdtsc());
#else
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

CpuSpeed::CpuSpeed(const Platform::Clock& clock, CycleReader cycles) : mClock(&clock), mCycles(std::move(cycles)) {}

std::int64_t CpuSpeed::Measure() const {
    const auto frequency = static_cast<std::int64_t>(mClock->HighResolutionFrequency());
    if (frequency <= 0)
        return 0;
    // A hundredth of the frequency is 10 ms of ticks. If 30,000,000 cycles pass meanwhile, the
    // result is 3,000,000,000 a second.
    const std::int64_t target = static_cast<std::int64_t>(mClock->HighResolutionCounter()) + frequency / 100;
    const std::int64_t t0 = mCycles();
    while (static_cast<std::int64_t>(mClock->HighResolutionCounter()) < target) {
    }
    const std::int64_t t1 = mCycles();
    return (t1 - t0) * 100;
}

std::int64_t CpuSpeed::Get() {
    // Zero marks a speed not yet measured, so a failure is stored as 1, which also keeps callers
    // from dividing by zero.
    if (mCache <= 0) {
        const std::int64_t measured = Measure();
        mCache = measured > 0 ? measured : 1;
    }
    return mCache;
}

} // namespace Orvel
