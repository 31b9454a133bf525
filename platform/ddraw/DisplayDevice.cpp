/*
 * Keeps the mutable description of one display behind a single mutex; the getters here return
 * copies, so a caller holds nothing that a later setter could change under it. The mode list is
 * fixed at construction, while the desktop, client origin, free memory and call log change through
 * the methods below. Video memory is a plain byte budget: each successful reservation is expected
 * to be matched by a return of the same size.
 */
#include "platform/ddraw/DisplayDevice.h"

#include <algorithm>

namespace Orvel::Platform {

DisplayDevice::DisplayDevice(DisplayMode desktop, std::vector<DisplayMode> modes, std::uint32_t monitorFrequency,
                             std::int64_t videoMemoryBytes)
    : mDesktop(desktop), mModes(std::move(modes)), mMonitorFrequency(monitorFrequency),
      mVideoMemoryFree(videoMemoryBytes), mVideoMemoryTotal(videoMemoryBytes) {}

std::unique_ptr<DisplayDevice> DisplayDevice::MakeHeadless(std::int32_t width, std::int32_t height,
                                                           PixelFormat desktopFormat) {
    const DisplayMode desktop{width, height, desktopFormat, 60};
    std::vector<DisplayMode> modes;
    static constexpr std::pair<std::int32_t, std::int32_t> kSizes[] = {{640, 480},  {800, 600},   {1024, 768},
                                                                       {1280, 720}, {1280, 1024}, {1920, 1080}};
    for (const auto& [w, h] : kSizes) {
        // Both sides must fit: a 1280 x 800 desktop gets the sizes up to 1280 x 720 but not 1280 x
        // 1024, which is too tall.
        if (w <= width && h <= height) {
            // The desktop's own layout is used at its own depth, so a mode of that depth matches
            // the desktop's pixels; the other depth falls back to a fixed layout.
            modes.push_back({w, h, desktopFormat.bitCount == 16 ? desktopFormat : PixelFormats::kR5G6B5, 60});
            modes.push_back({w, h, desktopFormat.bitCount == 32 ? desktopFormat : PixelFormats::kX8R8G8B8, 60});
        }
    }
    return std::make_unique<DisplayDevice>(desktop, std::move(modes), 60, std::int64_t{64} << 20);
}

DisplayMode DisplayDevice::Desktop() const {
    std::lock_guard lock(mMutex);
    return mDesktop;
}

void DisplayDevice::SetDesktop(const DisplayMode& desktop) {
    std::lock_guard lock(mMutex);
    mDesktop = desktop;
}

std::vector<DisplayMode> DisplayDevice::Modes() const {
    std::lock_guard lock(mMutex);
    return mModes;
}

// Takes the first entry that matches; layout and refresh rate are not compared. When nothing
// matches, the caller's mode is left untouched.
bool DisplayDevice::FindMode(std::int32_t width, std::int32_t height, std::int32_t bitCount, DisplayMode& out) const {
    std::lock_guard lock(mMutex);
    const auto found = std::find_if(mModes.begin(), mModes.end(), [&](const DisplayMode& mode) {
        return mode.width == width && mode.height == height &&
               mode.format.bitCount == static_cast<std::uint32_t>(bitCount);
    });
    if (found == mModes.end()) {
        return false;
    }
    out = *found;
    return true;
}

std::pair<std::int32_t, std::int32_t> DisplayDevice::ClientOrigin() const {
    std::lock_guard lock(mMutex);
    return {mClientX, mClientY};
}

void DisplayDevice::SetClientOrigin(std::int32_t x, std::int32_t y) {
    std::lock_guard lock(mMutex);
    mClientX = x;
    mClientY = y;
}

bool DisplayDevice::ReserveVideoMemory(std::int64_t bytes) {
    std::lock_guard lock(mMutex);
    // The check and the subtraction share one lock, so two threads cannot both take the last
    // bytes. A request equal to what is free succeeds and leaves 0.
    if (bytes > mVideoMemoryFree) {
        return false;
    }
    mVideoMemoryFree -= bytes;
    return true;
}

void DisplayDevice::ReturnVideoMemory(std::int64_t bytes) {
    std::lock_guard lock(mMutex);
    mVideoMemoryFree += bytes;
}

std::int64_t DisplayDevice::FreeVideoMemory() const {
    std::lock_guard lock(mMutex);
    return mVideoMemoryFree;
}

bool DisplayDevice::TakeFault(std::int32_t DisplayFaults::*counter) {
    std::lock_guard lock(mMutex);
    std::int32_t& value = mFaults.*counter;
    // A counter of 3 goes to 2 and then 1 with false, and to 0 with true. After that this test
    // stops it, so one setting causes one failure.
    if (value <= 0) {
        return false;
    }
    --value;
    return value == 0;
}

void DisplayDevice::LogCall(std::string name) {
    std::lock_guard lock(mMutex);
    mCallLog.push_back(std::move(name));
}

std::vector<std::string> DisplayDevice::CallLog() const {
    std::lock_guard lock(mMutex);
    return mCallLog;
}

} // namespace Orvel::Platform
