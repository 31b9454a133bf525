#pragma once

#include "platform/RecursiveMutex.h"

namespace Orvel {

// The engine's lock: re-entrant, so a thread that holds it may take it again
// (the display lock is taken again by code the holder calls into).
class CriticalSectionLock {
public:
    CriticalSectionLock() = default;
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

    void Enter() { mMutex.Lock(); }
    void Leave() { mMutex.Unlock(); }
    bool TryEnter() { return mMutex.TryLock(); }

    // Lets std::lock_guard, std::unique_lock and std::scoped_lock take it.
    void lock() { Enter(); }
    void unlock() { Leave(); }
    bool try_lock() { return TryEnter(); }

private:
    Platform::RecursiveMutex mMutex;
};

} // namespace Orvel
