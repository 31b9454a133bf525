#include <algorithm>

#include "engine/app/DemoSync.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/common/StringHelpers.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/PlatformServices.h"

namespace Orvel {

namespace {

constexpr std::uint32_t kWindowTimerId = 100;

// Keeps a window of the given size inside the work area with a margin of 4.
std::pair<std::int32_t, std::int32_t> PlaceInside(std::int32_t x, std::int32_t y, std::int32_t width,
                                                  std::int32_t height, const Platform::WindowRect& work) {
    constexpr std::int32_t kMargin = 4;
    x = std::max(x, work.x + kMargin);
    y = std::max(y, work.y + kMargin);
    if (x + width >= work.x + work.width - kMargin)
        x = work.x + work.width - width - kMargin;
    if (y + height >= work.y + work.height - kMargin)
        y = work.y + work.height - height - kMargin;
    return {x, y};
}

} // namespace

std::string OrvelAppBase::GetResultCodeName(std::int32_t resultCode) {
    static constexpr const char* kNames[] = {"RESULT_OK",
                                             "RESULT_FAIL",
                                             "RESULT_DD_CREATE_FAIL",
                                             "RESULT_SURFACE_FAIL",
                                             "RESULT_EXCLUSIVE_FAIL",
                                             "RESULT_DISPCHANGE_FAIL",
                                             "RESULT_INVALID_COLORDEPTH"};
    if (resultCode < 0 || resultCode >= static_cast<std::int32_t>(std::size(kNames)))
        return "RESULT_UNKNOWN";
    return kNames[resultCode];
}

// ---- Window and display ----------------------------------------------------------------------

void OrvelAppBase::CreateMainWindow() {
    Platform::Window& window = Services().GetWindow();
    Platform::WindowSettings settings;
    settings.title = mWindowTitle;
    settings.width = mWidth;
    settings.height = mHeight;
    settings.windowed = IsPlaying() || mWindowedWish;
    if (settings.windowed && mPreferredX != -1) {
        const auto [x, y] = PlaceInside(mPreferredX, mPreferredY, mWidth, mHeight, window.WorkArea());
        settings.x = x;
        settings.y = y;
    }
    mWindowed = settings.windowed;
    mDisplayError.clear();
    mWindowCreated = window.Create(settings);

    const std::int32_t result = InitDirectDraw();
    if (mWindowedWish && result == kResultInvalidColorDepth) {
        if (mFullScreenImpossible)
            FailDisplay(
                GetLocalizedString("PLEASE_SET_COLOR_DEPTH", u"Please set your desktop color depth to 16 bit."));
        mWindowedImpossible = true;
        SetWindowed(false);
        return;
    }
    if (!mWindowed && (result == kResultExclusiveFail || result == kResultDisplayChangeFail)) {
        mFullScreenImpossible = true;
        SetWindowed(true);
    } else if (result == kResult3DFail || (result != kResultOk && mIs3D)) {
        Switch3DMode(false, true);
        return;
    } else if (result != kResultOk) {
        FailDisplay(GetLocalizedString("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ") +
                    WidenString(GetResultCodeName(result) + " " + mDisplayError));
        return;
    }
    FinishMainWindow();
}

// The window's tail after a display initialisation that worked.
void OrvelAppBase::FinishMainWindow() {
    Platform::Window& window = Services().GetWindow();
    const bool wasActive = mActive;
    mActive = window.HasFocus();
    mMinimizedBySize = false;
    if (mMinimized) {
        mMinimized = false;
        PopMute(true);
        UpdateAppFocus();
    }
    if (mActive != wasActive)
        UpdateAppFocus();
    Services().Events().SetTimer(kWindowTimerId, static_cast<std::uint32_t>(mFrameTime));
    ReapplyAllImageModes();
    mWidgetManager->mScreenImage = mScreenImage.get();
    mWidgetManager->InvalidateAll();
}

void OrvelAppBase::FailDisplay(const std::u16string& text) {
    ShowFatalErrorWide(text);
    RestoreDisplayAndExit(1);
}

std::int32_t OrvelAppBase::InitDirectDraw() {
    OnBeforeDisplayInit();
    DropAllDisplayFormatTables();
    const std::int32_t result = InitDisplayBackEnd();
    RecordDisplayMode();
    if (result != kResultOk)
        return result;
    const std::int32_t width = mScreenImage->GetWidth();
    const std::int32_t height = mScreenImage->GetHeight();
    mLogicalScreenRect = Rect((mWidth - width) / 2, (mHeight - height) / 2, width, height);
    UpdateInputScaling();
    OnAfterDisplayInit();
    return kResultOk;
}

// Until the display back end exists, the screen image is a memory image shown through
// the platform window.
std::int32_t OrvelAppBase::InitDisplayBackEnd() {
    if (!mWindowCreated) {
        mDisplayError = "the window could not be created";
        return kResultCreateFail;
    }
    if (!mScreenImage || mScreenImage->GetWidth() != mWidth || mScreenImage->GetHeight() != mHeight) {
        mScreenImage = std::make_unique<MemoryImage>(this);
        mScreenImage->InitEmpty(mWidth, mHeight);
    }
    return kResultOk;
}

void OrvelAppBase::UpdateInputScaling() {
    Platform::WindowRect picture = Services().GetWindow().PictureRect();
    if (picture.width <= 0 || picture.height <= 0)
        picture = {0, 0, mLogicalScreenRect.mWidth, mLogicalScreenRect.mHeight};
    mWidgetManager->SetInputScaling(mLogicalScreenRect, Rect(picture.x, picture.y, picture.width, picture.height));
}

void OrvelAppBase::RecordDisplayMode() {
    if (IsRecording())
        mDemoSync->RecordDisplayMode(mWindowedWish, mRefreshRate);
}

// ---- Screen modes -------------------------------------------------------------------------------

void OrvelAppBase::ChangeScreenMode(bool windowed, bool want3D, bool force) {
    if (mWindowedImpossible)
        windowed = false;
    if (windowed == mWindowedWish && !force) {
        Switch3DMode(want3D, true);
        return;
    }
    Switch3DMode(want3D, false);
    mWindowedWish = windowed;
    CreateMainWindow();
    Services().GetWindow().Show();
    Services().GetWindow().Raise();
    if (mSoundManager)
        mSoundManager->SetCooperativeWindow(&Services().GetWindow(), mWindowedWish);
}

void OrvelAppBase::SetWindowed(bool windowed) {
    ChangeScreenMode(windowed, Is3DModeOn(), false);
}

void OrvelAppBase::ReapplyScreenMode() {
    ChangeScreenMode(mWindowedWish, Is3DModeOn(), true);
}

bool OrvelAppBase::Is3DModeOn() const {
    return mIs3D;
}

void OrvelAppBase::Switch3DMode(bool want3D, bool reinitialise) {
    mWant3D = want3D;
    if (mIs3D == want3D)
        return;
    m3DSwitchedThisRun = true;
    mIs3D = want3D;
    if (!reinitialise)
        return;
    const std::int32_t result = InitDirectDraw();
    if (want3D && result != kResultOk) {
        ShowFatalError("aResult != DDInterface::RESULT_OK");
        Switch3DMode(false, reinitialise);
        return;
    }
    if (result != kResultOk) {
        FailDisplay(GetLocalizedString("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ") +
                    WidenString(GetResultCodeName(result) + " " + mDisplayError));
        return;
    }
    ReapplyAllImageModes();
    mWidgetManager->mScreenImage = mScreenImage.get();
    mWidgetManager->InvalidateAll();
}

// ---- Present ---------------------------------------------------------------------------------

bool OrvelAppBase::PresentScreen(const Rect* area) {
    if (mDrawingNow || mShuttingDown || !mScreenImage)
        return false;
    if (PresentFrameBackEnd(area)) {
        mPresentationFailed = false;
        return true;
    }
    mPresentationFailed = true;
    const bool mayRecover = (mActive || (Now() - mLastRecoveryTime > 1000 && mWindowed)) &&
                            !Services().GetWindow().IsMinimized() && !mMinimized;
    if (!mayRecover)
        return false;
    mLastRecoveryTime = Now();
    mWidgetManager->mScreenImage = nullptr;
    const std::int32_t result = InitDirectDraw();
    if (mWindowedWish && result == kResultInvalidColorDepth) {
        if (mActive) {
            SetWindowed(false);
            mWindowedImpossible = true;
        }
    } else if (result == kResult3DFail) {
        Switch3DMode(false, true);
    } else if (result == kResultOk) {
        ReapplyAllImageModes();
        mWidgetManager->mScreenImage = mScreenImage.get();
        mWidgetManager->InvalidateAll();
    }
    return false;
}

bool OrvelAppBase::PresentFrameBackEnd(const Rect*) {
    const std::int32_t width = mScreenImage->GetWidth();
    const std::int32_t height = mScreenImage->GetHeight();
    const std::uint32_t* pixels = mScreenImage->GetPixels();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    mPresentPixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    DrawCursorInto(mPresentPixels, width, height);
    Platform::Window& window = Services().GetWindow();
    window.Present({mPresentPixels, width, height, width});
    const Platform::WindowRect picture = window.PictureRect();
    if (picture != mLastPictureRect) {
        // The window changed size: the mouse maps onto the new picture.
        mLastPictureRect = picture;
        UpdateInputScaling();
    }
    return true;
}

// The custom cursor image, blended over the frame at the pointer.
void OrvelAppBase::DrawCursorInto(std::vector<std::uint32_t>& pixels, std::int32_t width, std::int32_t height) {
    MemoryImage* cursor = mCursorImage;
    if (cursor == nullptr || cursor->GetPixels() == nullptr)
        return;
    const std::int32_t left = mCursorX.load();
    const std::int32_t top = mCursorY.load();
    const std::uint32_t* source = cursor->GetPixels();
    for (std::int32_t y = 0; y < cursor->GetHeight(); ++y) {
        for (std::int32_t x = 0; x < cursor->GetWidth(); ++x) {
            const std::int32_t dx = left + x;
            const std::int32_t dy = top + y;
            if (dx < 0 || dy < 0 || dx >= width || dy >= height)
                continue;
            const std::uint32_t s = source[y * cursor->GetWidth() + x];
            const std::uint32_t alpha = s >> 24;
            std::uint32_t& d =
                pixels[static_cast<std::size_t>(dy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(dx)];
            std::uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t sc = (s >> shift) & 0xFF;
                const std::uint32_t dc = (d >> shift) & 0xFF;
                out |= ((sc * alpha + dc * (255 - alpha)) / 255) << shift;
            }
            d = out;
        }
    }
    mDrawnCursorX = left;
    mDrawnCursorY = top;
}

} // namespace Orvel
