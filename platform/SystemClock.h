#pragma once

#include "platform/Clock.h"

namespace Orvel::Platform {

// The machine's monotonic clock. The tick is the monotonic time in milliseconds cut to
// 32 bits, so it wraps like the system tick it stands in for. Sleep has 1 ms resolution.
class SystemClock final : public Clock {
public:
    std::uint32_t TickCount() const override;
    std::uint64_t HighResolutionCounter() const override; // nanoseconds
    std::uint64_t HighResolutionFrequency() const override;
    void Sleep(std::uint32_t milliseconds) override;
};

} // namespace Orvel::Platform
