/*
 * Derives every time value from the same CLOCK_MONOTONIC source in nanoseconds, so ticks and
 * counter agree and setting the wall clock moves neither.
 */
#include "platform/SystemClock.h"

#include <cerrno>
#include <ctime>

namespace Orvel::Platform {

std::uint64_t SystemClock::HighResolutionCounter() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t SystemClock::HighResolutionFrequency() const {
    return 1000000000ull;
}

std::uint32_t SystemClock::TickCount() const {
    return static_cast<std::uint32_t>(HighResolutionCounter() / 1000000ull);
}

void SystemClock::Sleep(std::uint32_t milliseconds) {
    // 1500 ms splits into 1 s and 500000000 ns, because nanosleep rejects a tv_nsec of a billion
    // or more.
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal must not cut the sleep short.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

} // namespace Orvel::Platform
