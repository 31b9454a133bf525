#pragma once

#include <atomic>
#include <cstdint>

namespace Orvel {

// One crash is reported at a time: the first fault takes the guard; a fault of the same
// thread while it holds it is a fault inside the crash path, a fault of another thread
// has to wait until the process ends.
class CrashGuard {
public:
    enum class Entry { First, SameThread, OtherThread };

    Entry Enter(std::uint32_t threadId);
    bool IsTaken() const { return mOwner.load() != 0; }

private:
    std::atomic<std::uint32_t> mOwner{0};
};

} // namespace Orvel
