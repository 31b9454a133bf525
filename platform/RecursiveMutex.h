#pragma once

#include <mutex>

namespace Orvel::Platform {

// The one lock kind the engine takes: re-entrant, because a thread holding the display
// lock calls back into code that takes it again.
class RecursiveMutex {
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void Lock() { mMutex.lock(); }
    void Unlock() { mMutex.unlock(); }
    bool TryLock() { return mMutex.try_lock(); }

    // Lets std::lock_guard and std::scoped_lock take it as well.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    std::recursive_mutex mMutex;
};

// Holds a RecursiveMutex for the lifetime of the guard.
class ScopedLock {
public:
    explicit ScopedLock(RecursiveMutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~ScopedLock() { mMutex.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    RecursiveMutex& mMutex;
};

} // namespace Orvel::Platform
