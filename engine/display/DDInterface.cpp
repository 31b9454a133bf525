/*
 * Runs the DirectDraw display. InitDisplay creates the surfaces for a window or for full screen,
 * reads the pixel format and wraps the surface to draw on as the screen image; ReleaseDisplay
 * takes it all down. PresentFrame brings the finished picture to the primary surface, with the
 * software cursor drawn in on most routes. When just a part is to be shown, PresentedPart first
 * widens it to cover the cursor's old and new places and whole steps of the stretch. Setup,
 * release and presenting share the display lock, and mReady stays false until InitDisplay has
 * succeeded.
 */
#include "engine/display/DDInterface.h"

#include "engine/common/CriticalSectionGuard.h"
#include "engine/display/DDImage.h"
#include "engine/graphics/ImageHost.h"
#include "platform/Window.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/DirectDrawSurface.h"
#include "platform/ddraw/DisplayDevice.h"

#include <bit>
#include <cstdio>
#include <numeric>

namespace Orvel {

// Written by CreateSurface under the display lock; being atomic, it can be read without that lock.
std::atomic<bool> gDisplayRgbOrder{false};

namespace {

namespace DDCaps = Platform::DDCaps;
namespace DDDesc = Platform::DDDesc;
namespace DDResult = Platform::DDResult;
using Platform::SurfaceDesc;

// DirectDraw reads just the description fields whose flags are set, so size and caps need their
// three flags here.
Platform::SurfaceDesc SizedDesc(std::int32_t width, std::int32_t height, std::uint32_t caps) {
    SurfaceDesc desc;
    desc.flags = DDDesc::kCaps | DDDesc::kHeight | DDDesc::kWidth;
    desc.width = width;
    desc.height = height;
    desc.caps = caps;
    return desc;
}

} // namespace

DDInterface::DDInterface(ImageHost& images, Platform::DisplayDevice& device) : mImages(images), mDevice(device) {}

DDInterface::~DDInterface() {
    // Takes the display lock through mImages, so the ImageHost must outlive this object.
    ReleaseDisplay();
}

// The lock belongs to the ImageHost. It must be re-entrant: InitDisplay holds it while calling
// ReleaseDisplay, CreateSurface and RecreateScreenImage, which take it again.
CriticalSectionLock& DDInterface::GetDisplayLock() {
    return mImages.GetDisplayLock();
}

std::string DDInterface::ResultCodeName(std::int32_t code) {
    switch (code) {
        case RESULT_OK:
            return "RESULT_OK";
        case RESULT_FAIL:
            return "RESULT_FAIL";
        case RESULT_DD_CREATE_FAIL:
            return "RESULT_DD_CREATE_FAIL";
        case RESULT_SURFACE_FAIL:
            return "RESULT_SURFACE_FAIL";
        case RESULT_EXCLUSIVE_FAIL:
            return "RESULT_EXCLUSIVE_FAIL";
        case RESULT_DISPCHANGE_FAIL:
            return "RESULT_DISPCHANGE_FAIL";
        case RESULT_INVALID_COLORDEPTH:
            return "RESULT_INVALID_COLORDEPTH";
        default:
            return "RESULT_UNKNOWN";
    }
}

// Returns true on failure, the reverse of what a caller may expect. Negative results are failures,
// as with any HRESULT. Success leaves the text of an earlier error in place.
bool DDInterface::CheckResult(std::int32_t result, std::string_view callName) {
    if (result >= 0) {
        return false;
    }
    mErrorText = std::string(callName) + ": " + DDResult::Name(result);
    return true;
}

// The format may use up to four integers; surplus arguments are ignored, which is why some callers
// pass zeros. Output past 127 characters is cut off.
void DDInterface::Trace(const char* format, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    std::array<char, 128> line{};
    std::snprintf(line.data(), line.size(), format, a, b, c, d);
    mTraceText += line.data();
}

std::int32_t DDInterface::InitDisplay(Platform::Window* window, bool windowed) {
    CriticalSectionGuard guard(GetDisplayLock());
    mReady = false;
    // Must come before ReadApplicationSize, which replaces mWindow: the old window is the one to
    // be put back to the normal cooperative level.
    ReleaseDisplay();
    mTraceText.clear();
    m3DTestedUncached = false;
    if (CheckResult(Platform::DirectDraw::Create(mDevice, mDirectDraw), "DirectDrawCreateEx")) {
        return RESULT_DD_CREATE_FAIL;
    }
    if (Run3DTest(window)) {
        m3DTestedUncached = true;
        if (mOnUncached3DTest) {
            // Runs with the display lock held and before any surface exists.
            mOnUncached3DTest();
        }
    }
    ReadApplicationSize(window, windowed);
    Trace("Application requests %4d x %4d [%2d:%2d]\n", mDrawWidth, mDrawHeight, mDrawAspect.mNumerator,
          mDrawAspect.mDenominator);
    // From here on a failure returns at once and leaves what was created in place; the next
    // ReleaseDisplay frees it. mReady is still false, so PresentFrame refuses to work meanwhile.
    const std::int32_t modeResult = windowed ? InitWindowed() : InitFullScreen();
    if (modeResult != RESULT_OK) {
        return modeResult;
    }
    Trace("Draw buffer is       %4d x %4d [%2d:%2d]\n", mDrawWidth, mDrawHeight, mDrawAspect.mNumerator,
          mDrawAspect.mDenominator);
    ReadRefreshRate();
    if (const std::int32_t areas = CreateCursorAreas(); areas != RESULT_OK) {
        return areas;
    }
    // Needs the primary surface, hence after the mode setup, and fills the format tables before
    // the screen image is made.
    if (const std::int32_t format = ReadPixelFormat(); format != RESULT_OK) {
        return format;
    }
    RecreateScreenImage(mUseVideoBackSurface);
    if (m3DMode && !StartDirect3D()) {
        return RESULT_3D_FAIL;
    }
    mReady = true;
    return RESULT_OK;
}

// Starts from an unscaled picture: display size and presentation rectangle equal the draw size.
// ApplyPillarBox may change them later, for full screen.
void DDInterface::ReadApplicationSize(Platform::Window* window, bool windowed) {
    mWindow = window;
    mDrawWidth = mSettings.mWidth;
    mDrawHeight = mSettings.mHeight;
    mDrawAspect.Set(mDrawWidth, mDrawHeight);
    const Platform::DisplayMode desktop = mDevice.Desktop();
    mDesktopWidth = desktop.width;
    mDesktopHeight = desktop.height;
    mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
    mDisplayWidth = mDrawWidth;
    mDisplayHeight = mDrawHeight;
    mDisplayAspect = mDrawAspect;
    mAspectCorrected = false;
    mPresentationRect = Rect(0, 0, mDrawWidth, mDrawHeight);
    mDisplayDepth = mSettings.mBitDepth;
    mWindowed = windowed;
    mCursorSaved = false;
    // An equal size counts as refused too: a 1024 x 768 picture does not pass as a window on a
    // 1024 x 768 desktop.
    mWindowRefused = mDesktopWidth <= mDisplayWidth || mDesktopHeight <= mDisplayHeight;
}

std::int32_t DDInterface::InitWindowed() {
    Trace("Hack aspect is                   [%2d:%2d]\n", mSettings.mWindowAspectNumerator,
          mSettings.mWindowAspectDenominator, 0, 0);
    Trace("Window is            %4d x %4d [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect.mNumerator,
          mDisplayAspect.mDenominator);
    static_cast<void>(mDirectDraw->SetCooperativeLevel(mWindow, Platform::DDCooperative::kNormal));
    SurfaceDesc primary;
    primary.flags = DDDesc::kCaps;
    primary.caps = DDCaps::kPrimarySurface | (m3DMode ? DDCaps::k3DDevice : 0);
    const std::int32_t result = CreateSurface(primary, mPrimarySurface);
    // Told apart from other failures so that an unsupported desktop colour depth gets its own
    // code. CreateSurface returns it for depths other than 16 and 32.
    if (result == DDResult::kInvalidPixelFormat) {
        return RESULT_INVALID_COLORDEPTH;
    }
    if (CheckResult(result, "CreateSurface Windowed Primary")) {
        return RESULT_SURFACE_FAIL;
    }
    if (CheckResult(CreateSurface(SizedDesc(mDrawWidth, mDrawHeight, DrawSurfaceCaps()), mDrawSurface),
                    "CreateSurface Windowed DrawSurface")) {
        return RESULT_SURFACE_FAIL;
    }
    return AttachClipper("CreateClipper Windowed");
}

// Direct3D renders into the draw surface, so 3D mode puts it in video memory; otherwise it sits in
// system memory, where the processor can read and write it cheaply.
std::uint32_t DDInterface::DrawSurfaceCaps() const {
    return m3DMode ? DDCaps::kOffscreenPlain | DDCaps::k3DDevice | DDCaps::kVideoMemory
                   : DDCaps::kOffscreenPlain | DDCaps::kSystemMemory;
}

// The clipper limits blits on the primary to the visible part of the window. Only a failed
// creation is reported; if the window cannot be set, the primary goes without a clipper and the
// result is still RESULT_OK.
std::int32_t DDInterface::AttachClipper(const char* callName) {
    std::shared_ptr<Platform::Clipper> clipper;
    if (CheckResult(mDirectDraw->CreateClipper(clipper), callName)) {
        return RESULT_FAIL;
    }
    if (clipper->SetWindow(mWindow) == DDResult::kOk) {
        static_cast<void>(mPrimarySurface->SetClipper(clipper));
    }
    return RESULT_OK;
}

// Shows a picture narrower than the desktop at full height, with bars at the sides. 800 x 600 on
// 1920 x 1080: 4 * 9 / 3 = 12 is below 16, so the picture becomes 800 * 1080 / 600 = 1440 wide and
// starts at (1920 - 1440) / 2 = 240.
void DDInterface::ApplyPillarBox() {
    const ReducedRatio& r = mDrawAspect;
    const ReducedRatio& d = mDesktopAspect;
    const bool narrower = r.mNumerator * d.mDenominator / r.mDenominator < d.mNumerator ||
                          r.mNumerator < d.mNumerator * r.mDenominator / d.mDenominator;
    if (!m3DMode || !narrower || (mDesktopWidth == 1280 && mDesktopHeight == 1024)) {
        return;
    }
    mAspectCorrected = true;
    mDisplayWidth = mDesktopWidth;
    mDisplayHeight = mDesktopHeight;
    mDisplayAspect = mDesktopAspect;
    const std::int32_t width = mDrawWidth * mDisplayHeight / mDrawHeight;
    mPresentationRect = Rect((mDisplayWidth - width) / 2, 0, width, mDisplayHeight);
}

std::int32_t DDInterface::InitFullScreen() {
    Trace("Desktop is           %4d x %4d [%2d:%2d]\n", mDesktopWidth, mDesktopHeight, mDesktopAspect.mNumerator,
          mDesktopAspect.mDenominator);
    // Comes before SetDisplayMode because it may switch the mode from the draw size to the
    // desktop's.
    ApplyPillarBox();
    Trace("Display is           %4d x %4d [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect.mNumerator,
          mDisplayAspect.mDenominator);
    // DirectDraw wants exclusive full-screen access before the display mode is changed.
    if (CheckResult(mDirectDraw->SetCooperativeLevel(mWindow, Platform::DDCooperative::kExclusive |
                                                                  Platform::DDCooperative::kFullScreen),
                    "SetCooperativeLevel FullScreen")) {
        return RESULT_EXCLUSIVE_FAIL;
    }
    if (CheckResult(mDirectDraw->SetDisplayMode(mDisplayWidth, mDisplayHeight, mDisplayDepth),
                    "SetDisplayMode FullScreen")) {
        return RESULT_DISPCHANGE_FAIL;
    }
    SurfaceDesc primary;
    primary.flags = DDDesc::kCaps | DDDesc::kBackBufferCount;
    primary.backBufferCount = 1;
    primary.caps = DDCaps::kPrimarySurface | DDCaps::kFlip | DDCaps::kComplex | (m3DMode ? DDCaps::k3DDevice : 0);
    if (CheckResult(CreateSurface(primary, mPrimarySurface), "CreateSurface FullScreen Primary")) {
        return RESULT_SURFACE_FAIL;
    }
    if (CheckResult(mPrimarySurface->GetAttachedSurface(DDCaps::kBackBuffer, mBackSurface), "GetAttachedSurface")) {
        return RESULT_SURFACE_FAIL;
    }
    // The frame blits stay inside the presentation rectangle and never reach the bars. Flipping
    // shows the two buffers in turn, so both must start out black.
    if (mAspectCorrected) {
        ClearSurface(mPrimarySurface.get());
        ClearSurface(mBackSurface.get());
    }
    if (CheckResult(CreateSurface(SizedDesc(mDrawWidth, mDrawHeight, DrawSurfaceCaps()), mDrawSurface),
                    "CreateSurface FullScreen DrawSurface")) {
        return RESULT_SURFACE_FAIL;
    }
    if (const std::int32_t clipper = AttachClipper("CreateClipper FullScreen"); clipper != RESULT_OK) {
        return clipper;
    }
    // Without flips, the surface that GDI draws on has to be the visible one.
    if (!mSettings.mFlipAllowed) {
        static_cast<void>(mDirectDraw->FlipToGDISurface());
    }
    return RESULT_OK;
}

// The rate is held to 60..100 Hz, and a failed query counts as 60. This keeps the division below
// away from zero and the frame time between 10 ms and 16 ms, since 1000 / 60 is cut to 16.
void DDInterface::ReadRefreshRate() {
    std::uint32_t hz = 0;
    const std::int32_t result = mDirectDraw->GetMonitorFrequency(hz);
    mRefreshSubstituted = false;
    if (result != DDResult::kOk || hz < 60) {
        hz = 60;
        mRefreshSubstituted = true;
    } else if (hz > 100) {
        hz = 100;
        mRefreshSubstituted = true;
    }
    mRefreshRate = hz;
    mFrameTime = 1000 / mRefreshRate;
}

std::int32_t DDInterface::CreateCursorAreas() {
    const SurfaceDesc desc =
        SizedDesc(kCursorAreaWidth, kCursorAreaHeight, DDCaps::kOffscreenPlain | DDCaps::kSystemMemory);
    if (CheckResult(CreateSurface(desc, mOldCursorArea), "CreateSurface OldCursorArea")) {
        return RESULT_SURFACE_FAIL;
    }
    if (CheckResult(CreateSurface(desc, mNewCursorArea), "CreateSurface NewCursorArea")) {
        return RESULT_SURFACE_FAIL;
    }
    mOldAreaImage = std::make_unique<DDImage>(*this);
    // Image and member share the surface, so drawing through the image changes the cursor area
    // itself.
    mOldAreaImage->AdoptSurface(mOldCursorArea);
    mOldAreaImage->ForceAlphaFlags(false, false);
    mNewAreaImage = std::make_unique<DDImage>(*this);
    mNewAreaImage->AdoptSurface(mNewCursorArea);
    mNewAreaImage->ForceAlphaFlags(false, false);
    return RESULT_OK;
}

std::int32_t DDInterface::ReadPixelFormat() {
    SurfaceDesc desc;
    static_cast<void>(mPrimarySurface->GetSurfaceDesc(desc));
    const std::uint32_t bits = desc.pixelFormat.bitCount;
    if (bits != 16 && bits != 32) {
        return RESULT_INVALID_COLORDEPTH;
    }
    mBitDepth = static_cast<std::int32_t>(bits);
    mRedMask = static_cast<std::int32_t>(desc.pixelFormat.redMask);
    mGreenMask = static_cast<std::int32_t>(desc.pixelFormat.greenMask);
    mBlueMask = static_cast<std::int32_t>(desc.pixelFormat.blueMask);
    // Assumes that a mask's set bits are contiguous. 0x07E0 has 5 trailing zeros and a bit width
    // of 11, which gives shift 5 and width 6. An empty mask leaves shift and width as they were.
    auto channel = [](std::uint32_t mask, std::int32_t& shift, std::int32_t& width) {
        if (mask == 0) {
            return;
        }
        shift = std::countr_zero(mask);
        width = (std::bit_width(mask) - 1) - shift + 1;
    };
    channel(desc.pixelFormat.redMask, mRedShift, mRedBits);
    channel(desc.pixelFormat.greenMask, mGreenShift, mGreenBits);
    channel(desc.pixelFormat.blueMask, mBlueShift, mBlueBits);
    BuildFormatTables();
    return RESULT_OK;
}

void DDInterface::BuildFormatTables() {
    const std::array<std::int32_t, 3> widths{mRedBits, mGreenBits, mBlueBits};
    const std::array<std::uint32_t, 3> masks{static_cast<std::uint32_t>(mRedMask),
                                             static_cast<std::uint32_t>(mGreenMask),
                                             static_cast<std::uint32_t>(mBlueMask)};
    for (int c = 0; c < 3; ++c) {
        const std::int32_t max = (1 << widths[c]) - 1;
        // One entry for each sum of two field values: 63 for a 5-bit channel, where entries 31 to
        // 62 all read 31. The additive fills and lines depend on this length.
        mClampTables[c].resize(static_cast<std::size_t>(2 * max + 1));
        for (std::int32_t i = 0; i <= 2 * max; ++i) {
            mClampTables[c][static_cast<std::size_t>(i)] = std::min(i, max);
        }
        for (std::uint32_t v = 0; v < 256; ++v) {
            // Packs an 8-bit value into its field in place. Dividing by 255 lets 255 reach the
            // full mask; 128 on 0xF800 gives 0x7C7C, masked to 0x7800, or 15 of 31. The product is
            // 64-bit because a mask in the top byte would overflow 32 bits.
            mChannelTables[c][v] =
                static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * masks[c] / 255)) & masks[c];
        }
    }
}

// On any failure out is emptied, so a caller never keeps an older surface by mistake; on success
// it takes over the new one.
std::int32_t DDInterface::CreateSurface(const Platform::SurfaceDesc& desc,
                                        std::shared_ptr<Platform::DirectDrawSurface>& out) {
    CriticalSectionGuard guard(GetDisplayLock());
    if (mDirectDraw == nullptr) {
        out.reset();
        return DDResult::kGeneric;
    }
    std::shared_ptr<Platform::DirectDrawSurface> made;
    if (const std::int32_t result = mDirectDraw->CreateSurface(desc, made); result != DDResult::kOk) {
        out.reset();
        return result;
    }
    const bool isPrimary = (desc.caps & DDCaps::kPrimarySurface) != 0;
    // The format that counts is the primary's. The new surface is judged by its own format just
    // when it is the primary, or when there is none yet.
    const Platform::DirectDrawSurface& primary = isPrimary || mPrimarySurface == nullptr ? *made : *mPrimarySurface;
    const Platform::PixelFormat format = primary.Format();
    gDisplayRgbOrder.store(format.IsRgbOrder());
    if (format.bitCount != 16 && format.bitCount != 32) {
        out.reset();
        return DDResult::kInvalidPixelFormat;
    }
    out = std::move(made);
    return DDResult::kOk;
}

void DDInterface::ClearSurface(Platform::DirectDrawSurface* surface) {
    if (surface == nullptr) {
        return;
    }
    SurfaceDesc desc;
    if (surface->Lock(desc, Platform::DDLock::kWait | Platform::DDLock::kWriteOnly) != DDResult::kOk) {
        return;
    }
    // Rows are pitch bytes apart, which can be more than the pixels need; at 16 bits, 800 pixels
    // are 1600 bytes, and the padding after them is left alone.
    const auto rowBytes = static_cast<std::size_t>(desc.width) * desc.pixelFormat.bitCount / 8;
    for (std::int32_t y = 0; y < desc.height; ++y) {
        std::fill_n(desc.surface + static_cast<std::ptrdiff_t>(y) * desc.pitch, rowBytes, std::uint8_t{0});
    }
    static_cast<void>(surface->Unlock());
}

// If the video-memory back surface cannot be made, the flag falls back to false and the screen
// image uses the draw surface. In full screen the flip chain has already supplied a back surface,
// so none is created.
void DDInterface::RecreateScreenImage(bool useVideoBackSurface) {
    CriticalSectionGuard guard(GetDisplayLock());
    mUseVideoBackSurface = useVideoBackSurface;
    if (mUseVideoBackSurface && mBackSurface == nullptr &&
        CreateSurface(SizedDesc(mDrawWidth, mDrawHeight, DDCaps::kVideoMemory), mBackSurface) != DDResult::kOk) {
        mUseVideoBackSurface = false;
    }
    // The old image goes before its successor is built. Pointers handed out by GetScreenImage are
    // invalid from here on.
    mScreenImage.reset();
    mScreenImage = std::make_unique<DDImage>(*this);
    mScreenImage->AdoptSurface(mUseVideoBackSurface ? mBackSurface : mDrawSurface);
    mScreenImage->SetNoSoftwareDrawing(mUseVideoBackSurface);
    mScreenImage->SetVideoMemoryFlag(mUseVideoBackSurface);
    mScreenImage->ForceAlphaFlags(false, false);
}

DDImage* DDInterface::GetScreenImage() {
    return mScreenImage.get();
}

// The set holds plain pointers and owns nothing, so an image must be taken out again before it
// dies.
void DDInterface::AddDDImage(DDImage* image) {
    CriticalSectionGuard guard(GetDisplayLock());
    mDDImages.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image) {
    CriticalSectionGuard guard(GetDisplayLock());
    mDDImages.erase(image);
}

void DDInterface::RemoveImageTextures(MemoryImage* image) {
    RemoveDirect3DTextures(image);
}

// Goes from users to what they use: Direct3D and the images first, then the surfaces, then
// DirectDraw itself. Every step tolerates being already done, so InitDisplay and the destructor
// can both call it whatever state the display is in.
void DDInterface::ReleaseDisplay() {
    CriticalSectionGuard guard(GetDisplayLock());
    mReady = false;
    ReleaseDirect3D();
    mOldAreaImage.reset();
    mNewAreaImage.reset();
    mOldCursorArea.reset();
    mNewCursorArea.reset();
    mScreenImage.reset();
    mDrawSurface.reset();
    mBackSurface.reset();
    mPrimarySurface.reset();
    if (mDirectDraw != nullptr) {
        // Gives up exclusive mode while the DirectDraw object still exists.
        static_cast<void>(mDirectDraw->SetCooperativeLevel(mWindow, Platform::DDCooperative::kNormal));
        mDirectDraw.reset();
    }
}

// The primary surface covers the whole desktop, so a windowed picture must be shifted to the
// window's client area; full screen starts at the origin.
std::pair<std::int32_t, std::int32_t> DDInterface::ClientOrigin() const {
    return mWindowed ? mDevice.ClientOrigin() : std::pair<std::int32_t, std::int32_t>{0, 0};
}

// True when picture and window match pixel for pixel, so that no stretch and no back surface is
// involved.
bool DDInterface::PresentsStraightFromThePicture() const {
    return mWindowed && !mUseVideoBackSurface && !mAspectCorrected && mDirectDraw != nullptr &&
           mPresentationRect == Rect(0, 0, mDrawWidth, mDrawHeight);
}

// Returns false when nothing needs showing or this quick route does not apply. The lock is
// released before PresentFrame, which takes it again and checks mReady anew.
bool DDInterface::PresentCursorMove() {
    Rect old;
    {
        CriticalSectionGuard guard(GetDisplayLock());
        if (!mReady || mCursorImage == nullptr || !PresentsStraightFromThePicture() ||
            GetPendingCursor() == GetDrawnCursor()) {
            return false;
        }
        old = CursorRect(mDrawnCursorX, mDrawnCursorY);
    }
    // The present takes the new place along and draws the cursor there.
    return PresentFrame(&old);
}

std::int32_t DDInterface::PresentWindowed(const Platform::SurfaceRect& from, const Platform::SurfaceRect& to,
                                          const Platform::BltFx& fx, CursorPlace cursor) {
    constexpr std::uint32_t kWait = Platform::DDBlt::kWait;
    std::int32_t result = DDResult::kOk;
    // Stored before drawing, because DrawCursor is not told the place by its arguments.
    std::tie(mDrawnCursorX, mDrawnCursorY) = cursor;
    if (PresentsStraightFromThePicture()) {
        // The primary is shown past, but a lost display still fails the present.
        result = mPrimarySurface->IsLost();
        if (result == DDResult::kOk) {
            DrawCursor(mDrawSurface.get(), false);
            result = mDirectDraw->ShowPicture(*mDrawSurface, from);
        }
    } else if (!mUseVideoBackSurface) {
        DrawCursor(mDrawSurface.get(), false);
        result = mPrimarySurface->Blt(&to, mDrawSurface.get(), &from, kWait, &fx);
    } else {
        DrawCursor(mBackSurface.get(), true);
        return mPrimarySurface->Blt(&to, mBackSurface.get(), &from, kWait, &fx);
    }
    // The cursor was drawn into the picture itself: its background goes back.
    if (mCursorSaved) {
        RestoreCursorBackground(mDrawSurface.get(), false);
        // Raised again after the restore, so the background still counts as saved whatever the
        // restore does to the flag.
        mCursorSaved = true;
    }
    return result;
}

std::int32_t DDInterface::PresentPartThroughBack(const Platform::SurfaceRect& from, const Platform::SurfaceRect& to,
                                                 const Platform::BltFx& fx, bool withCursor, CursorPlace cursor) {
    constexpr std::uint32_t kWait = Platform::DDBlt::kWait;
    if (!withCursor) {
        return mPrimarySurface->Blt(&to, mDrawSurface.get(), &from, kWait, &fx);
    }
    // Picture and cursor are put together on the back surface first. The front then changes in a
    // single copy and never shows the part without its cursor.
    if (const std::int32_t result = mBackSurface->Blt(&to, mDrawSurface.get(), &from, kWait, &fx);
        result != DDResult::kOk) {
        return result;
    }
    // The part holds the cursor's old and new places: the front loses the old one with the copy,
    // and the cursor's background is saved from the new picture.
    std::tie(mDrawnCursorX, mDrawnCursorY) = cursor;
    DrawCursor(mBackSurface.get(), true);
    // Both rectangles are the same: the stretch was done by the first blit, so this copy needs no
    // effects.
    return mPrimarySurface->Blt(&to, mBackSurface.get(), &to, kWait, nullptr);
}

// Maps a screen rectangle back to the picture and rounds outwards, so no touched pixel is missed.
// With 800 pixels shown 1440 wide from x 240, screen x 250 to 282 is 10 to 42 in the presentation:
// 10 * 800 / 1440 rounds down to 5 and 42 * 800 / 1440 up to 24.
Rect DDInterface::PictureUnder(const Rect& screen) const {
    if (!mAspectCorrected) {
        return screen;
    }
    const Rect shown = screen.Intersection(mPresentationRect);
    if (shown.mWidth <= 0 || shown.mHeight <= 0) {
        return Rect(0, 0, 0, 0);
    }
    // A screen pixel at p shows the picture's pixel at p * picture / presentation, rounded down.
    const auto first = [](std::int32_t p, std::int32_t picture, std::int32_t presentation) {
        return static_cast<std::int32_t>(std::int64_t{p} * picture / presentation);
    };
    const auto end = [](std::int32_t p, std::int32_t picture, std::int32_t presentation) {
        return static_cast<std::int32_t>((std::int64_t{p} * picture + presentation - 1) / presentation);
    };
    const Rect& p = mPresentationRect;
    const std::int32_t left = first(shown.mX - p.mX, mDrawWidth, p.mWidth);
    const std::int32_t top = first(shown.mY - p.mY, mDrawHeight, p.mHeight);
    const std::int32_t right = end(shown.mX + shown.mWidth - p.mX, mDrawWidth, p.mWidth);
    const std::int32_t bottom = end(shown.mY + shown.mHeight - p.mY, mDrawHeight, p.mHeight);
    return Rect(left, top, right - left, bottom - top);
}

// Sets source in picture pixels and dest in display pixels, and returns whether the cursor has to
// travel with the part. A source that was clipped or widened is handed to StretchedPart again, so
// that the two rectangles keep matching.
bool DDInterface::PresentedPart(const Rect& area, bool throughBack, CursorPlace cursor, Rect& source,
                                Rect& dest) const {
    const Rect picture(0, 0, mDrawWidth, mDrawHeight);
    source = area.Intersection(picture);
    dest = StretchedPart(source);
    const auto [cursorX, cursorY] = cursor;
    // The software cursor leaves its old place and is drawn at its new one; one that stands
    // still and shows one picture is on the screen already (and drawn into the part where
    // they meet), so the part goes alone. Drawn on the back surface, it must be drawn again
    // where the part meets it.
    const Rect drawn = CursorRectOn(true, mDrawnCursorX, mDrawnCursorY);
    // A cursor image with more than one cel row may show another cel now, so it counts as changed
    // even when it stands still.
    const bool cursorChanges =
        cursorX != mDrawnCursorX || cursorY != mDrawnCursorY || (mCursorImage != nullptr && mCursorImage->mCelRows > 1);
    const Rect met = dest.Intersection(drawn);
    if (mCursorImage == nullptr || (!cursorChanges && !(throughBack && met.mWidth > 0 && met.mHeight > 0))) {
        return false;
    }
    source = source.Union(PictureUnder(drawn)).Union(PictureUnder(CursorRectOn(true, cursorX, cursorY)));
    source = source.Intersection(picture);
    dest = StretchedPart(source);
    return true;
}

// Widens source itself to whole steps and returns the screen rectangle that goes with it. For 800
// shown as 1440 the common divisor is 160, so step is 5 and shown is 9: a part at 7 of size 10
// becomes 5 to 20, and with the picture at x 240 it lands at 249, 27 wide. It cannot pass the
// picture's edge, as the picture is a whole number of steps.
Rect DDInterface::StretchedPart(Rect& source) const {
    Rect dest = source;
    if (!mAspectCorrected || source.mWidth <= 0 || source.mHeight <= 0) {
        return dest;
    }
    // The stretch repeats every `step` picture pixels, `shown` screen pixels: a part of whole steps
    // is stretched by the blit as the whole picture is.
    const auto align = [](std::int32_t& at, std::int32_t& size, std::int32_t pictureSize, std::int32_t screenAt,
                          std::int32_t screenSize, std::int32_t& destAt, std::int32_t& destSize) {
        const std::int32_t common = std::gcd(pictureSize, screenSize);
        const std::int32_t step = pictureSize / common;
        const std::int32_t shown = screenSize / common;
        const std::int32_t first = at / step;
        const std::int32_t end = (at + size + step - 1) / step;
        at = first * step;
        size = (end - first) * step;
        destAt = screenAt + first * shown;
        destSize = (end - first) * shown;
    };
    const Rect& p = mPresentationRect;
    align(source.mX, source.mWidth, mDrawWidth, p.mX, p.mWidth, dest.mX, dest.mWidth);
    align(source.mY, source.mHeight, mDrawHeight, p.mY, p.mHeight, dest.mY, dest.mHeight);
    return dest;
}

// A null area means the whole picture. The result is true if the picture was shown; CheckResult
// keeps the reason for a failed blit or flip in mErrorText.
bool DDInterface::PresentFrame(const Rect* area) {
    CriticalSectionGuard guard(GetDisplayLock());
    if (!mReady) {
        return false;
    }
    Platform::BltFx fx;
    mPresenting.store(true);
    if (m3DMode) {
        if (Direct3DFrameFailed()) {
            mPresenting.store(false);
            // A failed Direct3D frame switches 3D mode off, so the next present no longer comes
            // this way.
            m3DMode = false;
            return false;
        }
        // Rendering must be finished before the draw surface is copied to the screen.
        EndDirect3DScene();
    }
    Rect source = Rect(0, 0, mDrawWidth, mDrawHeight);
    Rect dest = mPresentationRect;
    // Full screen shows a part through the back surface, without a flip.
    const bool partThroughBack = area != nullptr && PresentsByFlip() && !mUseVideoBackSurface;
    // One place for the whole present: the part sent to the screen holds where the cursor is drawn,
    // however the cursor thread moves it meanwhile (the next present takes that move).
    const CursorPlace cursor = GetPendingCursor();
    bool cursorAlong = false;
    // A stretched picture that does not go through the back surface is sent whole.
    if (area != nullptr && (!mAspectCorrected || partThroughBack)) {
        cursorAlong = PresentedPart(*area, partThroughBack, cursor, source, dest);
    }
    if (mAspectCorrected) {
        fx.effects = Platform::DDBltFxFlags::kArithStretchY;
    }
    const auto [originX, originY] = ClientOrigin();
    const Platform::SurfaceRect from{source.mX, source.mY, source.mX + source.mWidth, source.mY + source.mHeight};
    const Platform::SurfaceRect to{dest.mX + originX, dest.mY + originY, dest.mX + originX + dest.mWidth,
                                   dest.mY + originY + dest.mHeight};
    SurfaceDesc desc;
    // No pixel is read here. The waiting lock returns once the draw surface is free, so pending
    // work on it is done before the blits below.
    if (mDrawSurface->Lock(desc, Platform::DDLock::kWait | Platform::DDLock::kReadOnly) == DDResult::kOk) {
        static_cast<void>(mDrawSurface->Unlock());
    }
    constexpr std::uint32_t kWait = Platform::DDBlt::kWait;
    std::int32_t result = DDResult::kOk;
    const char* call = nullptr;
    if (mWindowed) {
        result = PresentWindowed(from, to, fx, cursor);
        call = "Redraw Windowed";
    } else if (partThroughBack) {
        result = PresentPartThroughBack(from, to, fx, cursorAlong, cursor);
        call = "Redraw FullScreen Part";
    } else if (!mSettings.mSystemPopupShown && mSettings.mFlipAllowed) {
        // A video back surface already holds the picture, as the screen image draws straight into
        // it.
        if (!mUseVideoBackSurface) {
            static_cast<void>(mBackSurface->Blt(&to, mDrawSurface.get(), &from, kWait, &fx));
        }
        std::tie(mDrawnCursorX, mDrawnCursorY) = cursor;
        // Drawn on the back surface after the copy, so the cursor does not get into the draw
        // surface and needs no background put back there.
        DrawCursor(mBackSurface.get(), true);
        result = mPrimarySurface->Flip(nullptr, Platform::DDFlip::kWait);
        call = "Redraw FullScreen Flip";
    } else {
        // Used while a system popup is up or flips are off: the copy goes straight to the visible
        // surface, without a cursor and without touching the drawn cursor's place.
        result = mPrimarySurface->Blt(&to, mDrawSurface.get(), &from, kWait, &fx);
        call = "Redraw FullScreen Blt";
    }
    mPresenting.store(false);
    return !CheckResult(result, call);
}

} // namespace Orvel
