/*
 * Enters a lock on construction and leaves it when the scope ends, early returns and exceptions
 * included.
 */
#pragma once

#include "engine/common/CriticalSectionLock.h"

namespace Orvel {

// Holds a CriticalSectionLock from construction to destruction.
class CriticalSectionGuard {
public:
    explicit CriticalSectionGuard(CriticalSectionLock& lock) : mLock(lock) { mLock.Enter(); }
    ~CriticalSectionGuard() { mLock.Leave(); }
    // A copy would call Leave twice for one Enter.
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

private:
    CriticalSectionLock& mLock;
};

} // namespace Orvel
