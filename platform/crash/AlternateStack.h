#pragma once

#include <cstddef>

#include "platform/crash/FaultCause.h"

namespace Orvel::Platform {

// A stack of its own for the fault handler of the calling thread, so that a stack overflow
// can still be reported; it also notes where the thread's own stack lies. One per thread,
// made at the thread's start and given back before the thread ends.
class AlternateStack {
public:
    AlternateStack();
    ~AlternateStack();
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;

    bool IsActive() const { return mMemory != nullptr; }

    // The calling thread's stack as noted by its alternate stack; zero when it has none.
    static StackBounds CurrentThreadStack();

    // Room for the report building that runs on it.
    static constexpr std::size_t kSize = 512 * 1024;

private:
    void* mMemory = nullptr;
};

} // namespace Orvel::Platform
