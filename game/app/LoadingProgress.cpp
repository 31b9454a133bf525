/*
 * Holds the loading values in atomics, so one thread can store them while another reads without a
 * lock. A mutex and a condition variable guard the separate hold value, which can park the storing
 * thread inside SetFirstLoadBar.
 */
#include "game/app/LoadingProgress.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Orvel {

namespace {

std::atomic<float> gFirstLoadBar{0.0f};
std::atomic<float> gLoadingFraction{0.0f};

// The hold of scripted runs.
std::mutex gHoldMutex;
std::condition_variable gHoldReleased;
float gHoldAt = 2.0f; // above any bar: no hold

} // namespace

void SetFirstLoadBar(float value) {
    // Stored before the wait, so readers already see the value at which the load is held.
    gFirstLoadBar.store(value, std::memory_order_relaxed);
    std::unique_lock lock(gHoldMutex);
    // With a hold at 0.5, a bar of 0.4 passes and 0.5 waits. The condition is checked again on
    // every wake-up, so a spurious one does not end the hold.
    gHoldReleased.wait(lock, [value] { return value < gHoldAt; });
}

float FirstLoadBar() {
    return gFirstLoadBar.load(std::memory_order_relaxed);
}

void SetLoadingProgress(float fraction) {
    gLoadingFraction.store(fraction, std::memory_order_relaxed);
}

float LoadingProgress() {
    return gLoadingFraction.load(std::memory_order_relaxed);
}

void ResetLoadingProgress() {
    gFirstLoadBar.store(0.0f, std::memory_order_relaxed);
    gLoadingFraction.store(0.0f, std::memory_order_relaxed);
}

void HoldFirstLoadAt(float value) {
    const std::lock_guard lock(gHoldMutex);
    gHoldAt = value;
}

void ReleaseFirstLoad() {
    {
        const std::lock_guard lock(gHoldMutex);
        gHoldAt = 2.0f;
    }
    gHoldReleased.notify_all();
}

} // namespace Orvel
