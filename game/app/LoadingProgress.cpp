#include "game/app/LoadingProgress.h"

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "game/objects/sObj.h"

#include <algorithm>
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
    gFirstLoadBar.store(value, std::memory_order_relaxed);
    std::unique_lock lock(gHoldMutex);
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

void DrawBarFill(Graphics& g, const sObj& bar, float value) {
    const auto& corners = bar.mQuad.corners;
    const float left = std::min(corners[0].x, corners[3].x);
    const float right = std::max(corners[1].x, corners[2].x);
    const float top = std::min(corners[0].y, corners[1].y);
    const float bottom = std::max(corners[2].y, corners[3].y);
    const auto width = static_cast<std::int32_t>((right - left) * std::clamp(value, 0.0f, 1.0f));
    const auto height = static_cast<std::int32_t>(bottom - top);
    if (width <= 0 || height <= 0 || !bar.mVisible)
        return;
    g.SetColorizeImages(false);
    g.SetColor(Color(120, 70, 30, bar.mAlpha));
    g.FillRect(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
               height);
    g.SetColor(Color(250, 170, 60, bar.mAlpha));
    g.FillRect(static_cast<std::int32_t>(left) + 3, static_cast<std::int32_t>(top) + 3, std::max(width - 6, 0),
               std::max(height - 6, 0));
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
