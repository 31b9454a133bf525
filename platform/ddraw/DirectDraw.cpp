/*
 * Plays the part of a DirectDraw object on top of a Window and a DisplayDevice: it tracks the
 * cooperative level and display mode, creates surfaces, and carries their pixels into the window.
 * A change to the primary arrives in PrimaryChanged; the owner thread passes it straight to Show
 * and on to ShowFrom, while other threads leave it under mPendingMutex for ShowPendingPrimary or
 * the next Show. SetDisplayMode and a flip chain need an exclusive SetCooperativeLevel first.
 * Shown areas are in desktop coordinates when windowed and in surface coordinates when exclusive.
 */
#include "platform/ddraw/DirectDraw.h"

#include "platform/Window.h"
#include "platform/ddraw/DirectDrawSurface.h"
#include "platform/ddraw/DisplayDevice.h"

#include <algorithm>
#include <span>
#include <string>

namespace Orvel::Platform {

std::int32_t Clipper::SetWindow(Window* window) {
    mWindow = window;
    return window != nullptr ? DDResult::kOk : DDResult::kInvalidParams;
}

std::int32_t DirectDraw::Create(DisplayDevice& device, std::shared_ptr<DirectDraw>& out) {
    out.reset();
    if (device.Faults().failCreate) {
        return DDResult::kNoDirectDrawHardware;
    }
    // The object has to be owned by a shared_ptr, since CreateSurface calls shared_from_this. The
    // constructing thread becomes the owner thread, the one that presents directly.
    out = std::make_shared<DirectDraw>(device);
    return DDResult::kOk;
}

DirectDraw::DirectDraw(DisplayDevice& device)
    : mDevice(device), mOwnerThread(std::this_thread::get_id()), mMode(device.Desktop()) {}

DirectDraw::~DirectDraw() = default;

std::int32_t DirectDraw::SetCooperativeLevel(Window* window, std::uint32_t flags) {
    const bool exclusive = (flags & DDCooperative::kExclusive) != 0;
    // Checked before any state changes, so a refused call leaves the window, mode and level as
    // they were. It also guarantees a non-null window for the FullScreenRefused call below.
    if (exclusive && ((flags & DDCooperative::kFullScreen) == 0 || window == nullptr)) {
        return DDResult::kInvalidParams;
    }
    // A window whose full-screen request the system refused (no window manager granted it)
    // has no exclusive screen to give.
    if (exclusive && (mDevice.Faults().refuseExclusive || window->FullScreenRefused())) {
        return DDResult::kExclusiveModeAlreadySet;
    }
    mDevice.LogCall(exclusive ? "SetCooperativeLevel exclusive" : "SetCooperativeLevel normal");
    mWindow = window;
    // A mode lasts no longer than the exclusive level it was set under: going back to normal
    // returns GetDisplayMode to the desktop.
    if (!exclusive && mModeSet) {
        RestoreDisplayMode();
    }
    mExclusive = exclusive;
    return DDResult::kOk;
}

std::int32_t DirectDraw::SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bitCount) {
    if (!mExclusive) {
        return DDResult::kNoExclusiveMode;
    }
    // FindMode fills a local, so mMode keeps its old value when the mode is refused.
    DisplayMode mode;
    if (mDevice.Faults().refuseAllModes || !mDevice.FindMode(width, height, bitCount, mode)) {
        return DDResult::kUnsupportedMode;
    }
    mMode = mode;
    mModeSet = true;
    mDevice.LogCall("SetDisplayMode " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                    std::to_string(bitCount));
    return DDResult::kOk;
}

std::int32_t DirectDraw::RestoreDisplayMode() {
    mDevice.LogCall("RestoreDisplayMode");
    mMode = mDevice.Desktop();
    mModeSet = false;
    return DDResult::kOk;
}

DisplayMode DirectDraw::GetDisplayMode() const {
    // Without a mode set, the desktop is asked afresh on each call rather than taken from mMode,
    // which was copied earlier.
    return mModeSet ? mMode : mDevice.Desktop();
}

std::int32_t DirectDraw::CreateSurface(const SurfaceDesc& desc, std::shared_ptr<DirectDrawSurface>& out) {
    out.reset();
    if ((desc.flags & DDDesc::kCaps) == 0) {
        return DDResult::kInvalidParams;
    }
    const DisplayMode mode = GetDisplayMode();
    const bool primary = (desc.caps & DDCaps::kPrimarySurface) != 0;
    std::int32_t width = mode.width;
    std::int32_t height = mode.height;
    PixelFormat format = mode.format;
    if (primary && !mExclusive && mWindow != nullptr) {
        // A window's picture is scaled to the window, so it is whole even where the
        // desktop is smaller than the picture.
        const auto [pictureWidth, pictureHeight] = mWindow->PictureSize();
        // With a 1024x768 desktop and a 1280x720 picture the primary becomes 1280x768.
        width = std::max(width, pictureWidth);
        height = std::max(height, pictureHeight);
    }
    if (!primary) {
        if ((desc.flags & (DDDesc::kWidth | DDDesc::kHeight)) != (DDDesc::kWidth | DDDesc::kHeight) ||
            desc.width <= 0 || desc.height <= 0 || desc.width > 16384 || desc.height > 16384) {
            return DDResult::kInvalidParams;
        }
        width = desc.width;
        height = desc.height;
        if ((desc.flags & DDDesc::kPixelFormat) != 0) {
            format = desc.pixelFormat;
        }
    }
    const bool chain = primary && (desc.caps & DDCaps::kFlip) != 0;
    // A flip chain needs the exclusive level and exactly one back buffer. A missing level is
    // reported ahead of a wrong count.
    if (chain && (!mExclusive || (desc.flags & DDDesc::kBackBufferCount) == 0 || desc.backBufferCount != 1)) {
        return chain && !mExclusive ? DDResult::kNoExclusiveMode : DDResult::kInvalidParams;
    }
    if (mDevice.TakeFault(&DisplayFaults::failSurfaceAt)) {
        return DDResult::kOutOfMemory;
    }
    const std::uint32_t memory =
        (desc.caps & DDCaps::kSystemMemory) != 0 ? DDCaps::kSystemMemory : DDCaps::kVideoMemory;
    // Leaves exactly one memory flag set: system memory wins when both are asked for, and video
    // memory is the default when neither is.
    const std::uint32_t caps = (desc.caps & ~(DDCaps::kSystemMemory | DDCaps::kVideoMemory)) | memory;
    // Widened to 64 bits before multiplying. A 640x480 chain at 2 bytes a pixel needs 640 * 480 *
    // 2 * 2 = 1228800 bytes, front and back together.
    const std::int64_t bytes = static_cast<std::int64_t>(width) * height * format.BytesPerPixel() * (chain ? 2 : 1);
    const bool video = memory == DDCaps::kVideoMemory;
    if (video && !mDevice.ReserveVideoMemory(bytes)) {
        return DDResult::kOutOfVideoMemory;
    }
    auto surface = std::make_shared<DirectDrawSurface>(shared_from_this(), mDevice, width, height, format,
                                                       caps | (chain ? DDCaps::kFrontBuffer : 0));
    // The front surface carries the byte count for the whole chain; the back buffer made below is
    // given none here, so the bytes are not counted twice.
    surface->mVideoBytes = video ? bytes : 0;
    if (chain) {
        auto back = std::make_shared<DirectDrawSurface>(shared_from_this(), mDevice, width, height, format,
                                                        (caps & ~(DDCaps::kPrimarySurface | DDCaps::kComplex)) |
                                                            DDCaps::kBackBuffer);
        surface->AttachBackBuffer(std::move(back));
    }
    if (primary) {
        mPrimary = surface;
    }
    out = std::move(surface);
    return DDResult::kOk;
}

std::int32_t DirectDraw::CreateClipper(std::shared_ptr<Clipper>& out) {
    out.reset();
    if (mDevice.Faults().failClipper) {
        return DDResult::kOutOfMemory;
    }
    out = std::make_shared<Clipper>();
    return DDResult::kOk;
}

std::int32_t DirectDraw::GetMonitorFrequency(std::uint32_t& hz) const {
    if (mDevice.Faults().failMonitorFrequency) {
        return DDResult::kUnsupported;
    }
    hz = mDevice.MonitorFrequency();
    return DDResult::kOk;
}

std::int32_t DirectDraw::GetAvailableVidMem(std::uint32_t caps, std::uint32_t& total, std::uint32_t& free) const {
    if ((caps & DDCaps::kVideoMemory) == 0) {
        return DDResult::kInvalidParams;
    }
    // The device's sizes are 64-bit but the results are 32-bit: 6 GB is reported as 4294967295,
    // and a negative count as 0.
    const auto clamp = [](std::int64_t bytes) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(bytes, 0, 0xFFFFFFFF));
    };
    total = clamp(mDevice.TotalVideoMemory());
    free = clamp(mDevice.FreeVideoMemory());
    return DDResult::kOk;
}

std::int32_t DirectDraw::FlipToGDISurface() {
    mDevice.LogCall("FlipToGDISurface");
    if (const auto primary = mPrimary.lock()) {
        PrimaryChanged(*primary, {0, 0, primary->Width(), primary->Height()});
    }
    return DDResult::kOk;
}

namespace {

// Gives the smallest rectangle around both. An empty one is left out, since merging {0, 0, 0, 0}
// would pull the result to the origin. For {10, 10, 20, 20} and {30, 5, 40, 15} the answer is {10,
// 5, 40, 20}.
SurfaceRect Union(const SurfaceRect& a, const SurfaceRect& b) {
    if (a.left >= a.right || a.top >= a.bottom) {
        return b;
    }
    if (b.left >= b.right || b.top >= b.bottom) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

} // namespace

void DirectDraw::PrimaryChanged(DirectDrawSurface& primary, const SurfaceRect& changed) {
    if (std::this_thread::get_id() == mOwnerThread) {
        Show(primary, changed);
        return;
    }
    // Off the owner thread the window is not touched; the surface and area are noted for later.
    // Changes from several calls grow into one rectangle.
    std::lock_guard lock(mPendingMutex);
    mPendingPrimary = primary.weak_from_this();
    mPendingArea = Union(mPendingArea, changed);
}

void DirectDraw::ShowPendingPrimary() {
    std::shared_ptr<DirectDrawSurface> pending;
    SurfaceRect area;
    {
        // The lock ends with this block because Show takes the same mutex.
        std::lock_guard lock(mPendingMutex);
        pending = mPendingPrimary.lock();
        area = mPendingArea;
        mPendingPrimary.reset();
    }
    if (pending != nullptr) {
        Show(*pending, area);
    }
}

void DirectDraw::Show(DirectDrawSurface& primary, const SurfaceRect& changed) {
    if (mWindow == nullptr || primary.IsLocked()) {
        return;
    }
    SurfaceRect written = changed;
    {
        // What other threads wrote and was not shown yet goes along.
        std::lock_guard lock(mPendingMutex);
        if (mPendingPrimary.lock() != nullptr) {
            written = Union(written, mPendingArea);
        }
        mPendingPrimary.reset();
        mPendingArea = {};
    }
    ShowFrom(primary, 0, 0, written);
}

std::int32_t DirectDraw::ShowPicture(const DirectDrawSurface& picture, const SurfaceRect& part) {
    if (mWindow == nullptr || mExclusive) {
        return DDResult::kGeneric;
    }
    if (const std::int32_t lost = picture.IsLost(); lost != DDResult::kOk) {
        return lost;
    }
    if (picture.IsLocked()) {
        return DDResult::kSurfaceBusy;
    }
    // Tested last, so an empty part still reports a lost or busy surface.
    if (part.left >= part.right || part.top >= part.bottom) {
        return DDResult::kOk;
    }
    const auto [x, y] = mDevice.ClientOrigin();
    // ShowFrom works in desktop coordinates when windowed, so the part is shifted by the client
    // origin: {0, 0, 64, 64} at origin (100, 50) becomes {100, 50, 164, 114}, and the picture's
    // own corner is placed at (100, 50).
    ShowFrom(picture, x, y, {part.left + x, part.top + y, part.right + x, part.bottom + y});
    return DDResult::kOk;
}

void DirectDraw::ShowFrom(const DirectDrawSurface& pixels, std::int32_t left, std::int32_t top,
                          const SurfaceRect& changed) {
    SurfaceRect written = changed;
    SurfaceRect area{0, 0, pixels.Width(), pixels.Height()};
    if (!mExclusive) {
        // Windowed: the picture at the window's client origin, which the window scales to
        // whatever size it has.
        const auto [x, y] = mDevice.ClientOrigin();
        const auto [width, height] = mWindow->PictureSize();
        area = {x, y, x + width, y + height};
    }
    if (area.Width() <= 0 || area.Height() <= 0) {
        return;
    }
    // A window that moved on the desktop shows another part of it: all of that is new.
    if (area != mShownArea) {
        written = area;
        mShownArea = area;
    }
    // The surface's pixels go straight into the window's frame; parts of the client area off
    // the surface show black.
    const WindowRect changedInPicture{written.left - area.left, written.top - area.top, written.Width(),
                                      written.Height()};
    const SurfaceRect held{left, top, left + pixels.Width(), top + pixels.Height()};
    // The callback captures locals by reference, so it must have finished by the time PresentArea
    // returns.
    mWindow->PresentArea(area.Width(), area.Height(), changedInPicture,
                         [&pixels, &area, &held, left, top](const WindowRect& part, const FrameRows& rows) {
                             const SurfaceRect wanted{area.left + part.x, area.top + part.y,
                                                      area.left + part.x + part.width, area.top + part.y + part.height};
                             const SurfaceRect visible{std::max(wanted.left, held.left), std::max(wanted.top, held.top),
                                                       std::min(wanted.right, held.right),
                                                       std::min(wanted.bottom, held.bottom)};
                             const auto pitch = static_cast<std::size_t>(rows.pitch);
                             // The whole part is blacked out first and the visible piece written
                             // over it; when the surface covers the part, the fill is skipped.
                             if (visible != wanted) {
                                 for (std::int32_t y = 0; y < part.height; ++y) {
                                     const auto row = rows.pixels.subspan(static_cast<std::size_t>(y) * pitch,
                                                                          static_cast<std::size_t>(part.width));
                                     std::fill(row.begin(), row.end(), 0xFF000000u);
                                 }
                             }
                             if (visible.left >= visible.right || visible.top >= visible.bottom) {
                                 return;
                             }
                             // The pitch counts pixels, not bytes: a visible piece starting 2 rows
                             // down and 5 pixels in, with a pitch of 640, begins at 2 * 640 + 5 =
                             // 1285.
                             const std::size_t offset = static_cast<std::size_t>(visible.top - wanted.top) * pitch +
                                                        static_cast<std::size_t>(visible.left - wanted.left);
                             const SurfaceRect inSurface{visible.left - left, visible.top - top, visible.right - left,
                                                         visible.bottom - top};
                             static_cast<void>(pixels.ReadArgbInto(inSurface, rows.pixels.subspan(offset), pitch));
                         });
}

} // namespace Orvel::Platform
