#pragma once

#include <chrono>
#include <thread>

namespace Orvel::Test {

// How long a test waits for another thread or process to do its part before it fails instead of
// hanging. Working code gets there long before: the limit leaves room for the sanitizers and a
// machine busy on every core, so only a fault reaches it.
inline constexpr std::chrono::seconds kWaitLimit{60};

// Checks the condition every few milliseconds until it holds (true) or the limit has passed
// (false, the condition checked once more at the end).
template <class Condition>
bool WaitUntil(Condition&& condition, std::chrono::milliseconds limit = kWaitLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace Orvel::Test
