#pragma once

#include "platform/ddraw/DirectDrawTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orvel::Platform {

// Failures the DirectDraw model reports on request, so that every result the
// engine handles can be produced. Counters count down: a value of n makes the
// n-th next call fail (1 = the next one); 0 leaves the calls alone. Flags fail
// every call.
struct DisplayFaults {
    bool failCreate = false;      // DirectDraw cannot be created
    bool refuseExclusive = false; // exclusive full-screen access is refused
    bool refuseAllModes = false;  // every display mode is refused
    bool failClipper = false;     // clippers cannot be made
    bool failFlip = false;        // flips fail
    bool failMonitorFrequency = false;
    std::int32_t failSurfaceAt = 0; // the n-th next surface creation runs out of memory
    std::int32_t failLockAt = 0;    // the n-th next lock fails
    std::int32_t failBltAt = 0;     // the n-th next blit fails
};

// The machine's display as the DirectDraw model sees it: the desktop mode, the
// modes a full-screen program may set, the monitor's refresh rate, the video
// memory, where the window's client area lies on the desktop, and the
// injectable failures. Shared by the DirectDraw objects made on it; the SDL
// form fills it from the real display, tests make their own.
class DisplayDevice {
public:
    DisplayDevice(DisplayMode desktop, std::vector<DisplayMode> modes, std::uint32_t monitorFrequency,
                  std::int64_t videoMemoryBytes);
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    // A headless machine: the desktop in the given layout, the usual modes at 16
    // and 32 bits up to the desktop size, 60 Hz and 64 MB of video memory.
    static std::unique_ptr<DisplayDevice> MakeHeadless(std::int32_t width, std::int32_t height,
                                                       PixelFormat desktopFormat);

    DisplayMode Desktop() const;
    void SetDesktop(const DisplayMode& desktop);
    std::vector<DisplayMode> Modes() const;
    // The mode of this size and depth, when offered.
    bool FindMode(std::int32_t width, std::int32_t height, std::int32_t bitCount, DisplayMode& out) const;

    std::uint32_t MonitorFrequency() const { return mMonitorFrequency.load(); }
    void SetMonitorFrequency(std::uint32_t hz) { mMonitorFrequency.store(hz); }

    // Where the client area of the program's window starts on the desktop.
    std::pair<std::int32_t, std::int32_t> ClientOrigin() const;
    void SetClientOrigin(std::int32_t x, std::int32_t y);

    // Video memory: reserved by video-memory surfaces while they live.
    bool ReserveVideoMemory(std::int64_t bytes);
    void ReturnVideoMemory(std::int64_t bytes);
    std::int64_t FreeVideoMemory() const;
    std::int64_t TotalVideoMemory() const { return mVideoMemoryTotal; }

    // Every video-memory and primary surface made so far is lost (another program
    // took the display); they report it until restored.
    void LoseSurfaces() { mLossGeneration.fetch_add(1); }
    std::uint32_t LossGeneration() const { return mLossGeneration.load(); }

    // The failures to report. Take the lock of Faults() around changes made while
    // other threads use the model.
    DisplayFaults& Faults() { return mFaults; }
    // True when a counter of the faults says this call fails (and counts it
    // down).
    bool TakeFault(std::int32_t DisplayFaults::*counter);

    // The calls of the DirectDraw objects on this device that change what the screen
    // shows (cooperative level, display mode, its restoration, the flip to the desktop's
    // surface), by name in their order, so that tests can check the order of a program's
    // steps.
    void LogCall(std::string name);
    std::vector<std::string> CallLog() const;

private:
    mutable std::mutex mMutex;
    DisplayMode mDesktop;
    std::vector<DisplayMode> mModes;
    std::atomic<std::uint32_t> mMonitorFrequency;
    std::int64_t mVideoMemoryFree;
    std::int64_t mVideoMemoryTotal;
    std::int32_t mClientX = 0;
    std::int32_t mClientY = 0;
    std::atomic<std::uint32_t> mLossGeneration{0};
    DisplayFaults mFaults;
    std::vector<std::string> mCallLog;
};

} // namespace Orvel::Platform
