#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Clock.h"

namespace Orvel::Platform {

// A clock that moves only when told: tests set the time, and Sleep advances it instead
// of waiting. The high-resolution counter runs in microseconds of the same time. Safe to
// read from several threads.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::uint64_t startMicroseconds = 0) : mMicroseconds(startMicroseconds) {}

    std::uint32_t TickCount() const override { return static_cast<std::uint32_t>(mMicroseconds.load() / 1000); }
    std::uint64_t HighResolutionCounter() const override { return mMicroseconds.load(); }
    std::uint64_t HighResolutionFrequency() const override { return 1000000; }
    void Sleep(std::uint32_t milliseconds) override { Advance(milliseconds); }

    void Advance(std::uint32_t milliseconds) { mMicroseconds += std::uint64_t{milliseconds} * 1000; }
    void AdvanceMicroseconds(std::uint64_t microseconds) { mMicroseconds += microseconds; }
    // Puts the tick at a given value (the high part of the counter is kept).
    void SetTick(std::uint32_t tick) {
        const std::uint64_t now = mMicroseconds.load();
        const std::uint64_t base = (now / 1000) & ~std::uint64_t{0xFFFFFFFF};
        mMicroseconds = (base + tick) * 1000;
    }

private:
    std::atomic<std::uint64_t> mMicroseconds;
};

} // namespace Orvel::Platform
