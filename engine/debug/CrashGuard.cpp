/*
 * One atomic exchange from 0 to the thread's id picks the reporter, and nothing resets it.
 */
#include "engine/debug/CrashGuard.h"

namespace Orvel {

CrashGuard::Entry CrashGuard::Enter(std::uint32_t threadId) {
    std::uint32_t expected = 0;
    if (mOwner.compare_exchange_strong(expected, threadId))
        return Entry::First;
    // A failed exchange has put the present owner into expected.
    return expected == threadId ? Entry::SameThread : Entry::OtherThread;
}

} // namespace Orvel
