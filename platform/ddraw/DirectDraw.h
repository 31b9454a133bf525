#pragma once

#include "platform/ddraw/DirectDrawTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvel::Platform {

class DirectDrawSurface;
class DisplayDevice;
class Window;

// Ties a primary surface to the window whose client area it shows
// (IDirectDrawClipper).
class Clipper {
public:
    std::int32_t SetWindow(Window* window);
    Window* GetWindow() const { return mWindow; }

private:
    Window* mWindow = nullptr;
};

// The DirectDraw 7 object of the model: cooperative level, display modes,
// surfaces, clippers and the refresh rate, on one DisplayDevice. What a primary
// surface holds is shown in the window given to SetCooperativeLevel: in
// windowed mode its client area's part of the desktop, in full screen the whole
// mode, converted to the window's 32-bit pixels. Showing happens on the thread
// that made the object (the main thread); a write to the primary from another
// thread (the cursor thread) is shown by the next ShowPendingPrimary or present
// on that thread, so that no window call leaves it.
class DirectDraw : public std::enable_shared_from_this<DirectDraw> {
public:
    // DirectDrawCreateEx: the object for the device, or a failure (the device's
    // failCreate fault).
    [[nodiscard]] static std::int32_t Create(DisplayDevice& device, std::shared_ptr<DirectDraw>& out);

    explicit DirectDraw(DisplayDevice& device);
    DirectDraw(const DirectDraw&) = delete;
    DirectDraw& operator=(const DirectDraw&) = delete;
    ~DirectDraw();

    // DDCooperative bits: kNormal for a window, kExclusive | kFullScreen for full
    // screen.
    [[nodiscard]] std::int32_t SetCooperativeLevel(Window* window, std::uint32_t flags);
    // Only in exclusive mode, and only modes the device offers.
    [[nodiscard]] std::int32_t SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bitCount);
    std::int32_t RestoreDisplayMode();
    // The mode in use: the one set, or the desktop's.
    DisplayMode GetDisplayMode() const;

    // A surface as the description asks: kPrimarySurface takes the display mode's
    // size and layout (with kFlip | kComplex and a back-buffer count of 1 a back
    // buffer is attached); other surfaces take the description's width and height
    // and, when the pixel-format flag is set, its layout, else the display's.
    // kVideoMemory surfaces use the device's video memory.
    [[nodiscard]] std::int32_t CreateSurface(const SurfaceDesc& desc, std::shared_ptr<DirectDrawSurface>& out);
    [[nodiscard]] std::int32_t CreateClipper(std::shared_ptr<Clipper>& out);
    [[nodiscard]] std::int32_t GetMonitorFrequency(std::uint32_t& hz) const;
    // The device's video memory, total and free, in bytes (kVideoMemory is the one kind
    // of memory asked about; other caps give kInvalidParams).
    [[nodiscard]] std::int32_t GetAvailableVidMem(std::uint32_t caps, std::uint32_t& total, std::uint32_t& free) const;
    // Shows the primary surface as it is (before a system dialog in full screen).
    std::int32_t FlipToGDISurface();

    // Shows a primary that was written by another thread since it was last shown.
    void ShowPendingPrimary();
    // Windowed: shows `part` of a surface that holds the window's whole picture straight in the
    // window, without a copy through the primary, whose pixels stay as they were (the caller
    // keeps to one way of showing). kSurfaceBusy while the surface is locked.
    [[nodiscard]] std::int32_t ShowPicture(const DirectDrawSurface& picture, const SurfaceRect& part);

    DisplayDevice& Device() { return mDevice; }
    Window* GetWindow() const { return mWindow; }

private:
    friend class DirectDrawSurface;

    // Called by a primary surface after a blit or flip changed it (`changed`: the part written).
    void PrimaryChanged(DirectDrawSurface& primary, const SurfaceRect& changed);
    void Show(DirectDrawSurface& primary, const SurfaceRect& changed);
    // Shows `changed` (desktop coordinates) from pixels that lie at (left, top) of the desktop.
    void ShowFrom(const DirectDrawSurface& pixels, std::int32_t left, std::int32_t top, const SurfaceRect& changed);

    DisplayDevice& mDevice;
    std::thread::id mOwnerThread;
    Window* mWindow = nullptr;
    bool mExclusive = false;
    bool mModeSet = false;
    DisplayMode mMode;
    std::mutex mPendingMutex;
    std::weak_ptr<DirectDrawSurface> mPendingPrimary;
    SurfaceRect mPendingArea; // what the other threads' writes changed since the last showing
    SurfaceRect mShownArea;   // the part of the primary the window showed last
    std::weak_ptr<DirectDrawSurface> mPrimary;
};

} // namespace Orvel::Platform
