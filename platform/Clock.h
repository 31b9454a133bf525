#pragma once

#include <cstdint>

namespace Orvel::Platform {

// Time as the engine counts it: a 32-bit millisecond tick that wraps after about 49.7
// days (compare with unsigned differences), a high-resolution counter with its
// frequency, and sleeping in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;

    virtual std::uint32_t TickCount() const = 0;
    virtual std::uint64_t HighResolutionCounter() const = 0;
    virtual std::uint64_t HighResolutionFrequency() const = 0; // counts per second
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};

} // namespace Orvel::Platform
