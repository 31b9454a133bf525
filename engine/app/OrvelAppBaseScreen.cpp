#include <algorithm>
#include <cstdio>

#include "engine/app/DemoSync.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/common/CriticalSectionGuard.h"
#include "engine/common/StringHelpers.h"
#include "engine/debug/DebugOverlays.h"
#include "engine/display/D3DInterface.h"
#include "engine/display/D3DTester.h"
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Diagnostics.h"
#include "platform/MessageBoxes.h"
#include "platform/PlatformServices.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/DisplayDevice.h"
#include "platform/ddraw/SdlDisplayModes.h"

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

std::string OrvelAppBase::GetResultCodeName(std::int32_t resultCode) const {
    return mDisplay ? mDisplay->GetResultCodeName(resultCode) : DDInterface::ResultCodeName(resultCode);
}

// ---- Window and display ----------------------------------------------------------------------

void OrvelAppBase::CreateMainWindow() {
    Platform::Window& window = Services().GetWindow();
    Platform::WindowSettings settings;
    settings.title = mWindowTitle;
    settings.width = mWidth;
    settings.height = mHeight;
    settings.windowed = IsPlaying() || mWindowedWish;
    // The place serves a full-screen request too: a refused one leaves a window there.
    if (mPreferredX != -1) {
        const auto [x, y] = PlaceInside(mPreferredX, mPreferredY, mWidth, mHeight, window.WorkArea());
        settings.x = x;
        settings.y = y;
    } else {
        // Without a place of its own: centred across, and a little above the middle (the golden
        // section of the free height), where the eye rests.
        const Platform::WindowRect work = window.WorkArea();
        settings.x = work.x + (work.width - mWidth) / 2;
        settings.y = work.y + static_cast<std::int32_t>((work.height - mHeight) * 0.382);
    }
    mWindowed = settings.windowed;
    mDisplayError.clear();
    mWindowCreated = window.Create(settings);
    if (mScreenSaverMode && mWindowCreated) {
        const auto [x, y] = window.CursorPosition();
        mScreenSaverFilter.OnWindowCreated(x, y);
        window.ReportDisplayPower();
    }
    // A window where the desktop grants no full screen (no window manager offers it): full screen
    // is not offered for this run, as where a request was refused. A demo keeps the recorded
    // run's course instead: its recording and its replay may run on different desktops.
    if (mWindowCreated && settings.windowed && !mFullScreenImpossible && !IsRecording() && !IsPlaying() &&
        !window.FullScreenOffered()) {
        Platform::Diagnostics::Log("full screen: no window manager offers it; the game offers none in this run");
        mFullScreenImpossible = true;
    }
    CreateDisplayOnce();

    const std::int32_t result = InitDirectDraw();
    if (mDisplay && mDisplay->Tested3DWithoutCache())
        DeleteRegistryValue(u"Is3D");
    if (mWindowedWish && result == kResultInvalidColorDepth) {
        if (mFullScreenImpossible)
            FailDisplay(
                GetLocalizedString("PLEASE_SET_COLOR_DEPTH", u"Please set your desktop color depth to 16 bit."));
        mWindowedImpossible = true;
        SetWindowed(false);
        return;
    }
    if (!mWindowed && (result == kResultExclusiveFail || result == kResultDisplayChangeFail)) {
        FallBackToWindow();
    } else if (result == kResult3DFail || (result != kResultOk && Is3DModeOn())) {
        const std::string refusal = gDirectXErrorText.empty() ? GetResultCodeName(result) : gDirectXErrorText;
        Switch3DMode(false, true);
        ReportDrawingRoad(refusal);
        return;
    } else if (result != kResultOk) {
        FailDisplay(GetLocalizedString("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ") +
                    WidenString(GetResultCodeName(result) + " " + mDisplayError));
        return;
    }
    FinishMainWindow();
}

// Full screen was refused (exclusive mode, the display change, or the window system kept the
// window a window): the game goes on in a window for the rest of the run.
void OrvelAppBase::FallBackToWindow() {
    // A window was already refused for its colour depth: no mode is left to show the game in.
    if (mWindowedImpossible && !mWindowTooLarge)
        FailDisplay(GetLocalizedString("PLEASE_SET_COLOR_DEPTH", u"Please set your desktop color depth to 16 bit."));
    // A picture larger than the desktop is shown in a window scaled down to it.
    mWindowedImpossible = false;
    mFullScreenImpossible = true;
    SetWindowed(true);
}

// A replay runs in a window from the start and is never refused full screen: where the recorded
// run was, and fell back to a window, the replay makes the same change at the same place, so
// that the mode events behind it and the refusal's later effects stay in step.
void OrvelAppBase::FollowRecordedFallBack() {
    if (IsPlaying() && mInitialDisplayModeReplayed && !mWindowedWish && mDemoSync->ReplayFellBackToWindow())
        FallBackToWindow();
}

// Shows the main window; a full-screen request the window system refuses only now, as the
// window is mapped, leaves a window, and the game takes it for one.
void OrvelAppBase::ShowMainWindow() {
    Platform::Window& window = Services().GetWindow();
    window.Show();
    if (!mWindowed && window.FullScreenRefused())
        FallBackToWindow();
    FollowRecordedFallBack();
}

// The first window makes the display, which then lives as long as the application; the
// stored 3D choice decides its 3D flag and whether the 3D test runs again.
void OrvelAppBase::CreateDisplayOnce() {
    if (mDisplay)
        return;
    mDisplayDevice = MakeDisplayDevice();
    if (!mDisplayDevice)
        return;
    mDisplay = MakeDisplay(*mDisplayDevice);
    mDisplay->mOnUncached3DTest = [this] { OnUncached3DTest(); };
    // The capability test's verdict goes into a recorded demo and comes back from it on
    // playback, where the test itself does not run.
    DisplaySettings& settings = mDisplay->Settings();
    settings.mDemoPlaying = [this] { return IsPlaying(); };
    settings.mDemoRecordOrReplay = [this](std::string& failure, std::string& warning, bool& uncached) {
        RecordOrReplayString(failure);
        RecordOrReplayString(warning);
        RecordOrReplayBool(uncached);
    };
    mDisplay->Set3DMode(mIs3D);
    bool stored3D = false;
    if (ReadRegistryFlag("Is3D", stored3D)) {
        if (mTest3DWanted) {
            mTest3DWanted = false;
            m3DTestPending = true;
        }
        if (stored3D)
            m3DTestPending = true;
        Set3DFlag(stored3D);
    }
}

std::unique_ptr<Platform::DisplayDevice> OrvelAppBase::MakeDisplayDevice() {
    if (Services().IsHeadless()) {
        constexpr std::int32_t kDesktopWidth = 1280;
        constexpr std::int32_t kDesktopHeight = 1024;
        return Platform::DisplayDevice::MakeHeadless(kDesktopWidth, kDesktopHeight, mDesktopFormat);
    }
    return Platform::MakeSdlDisplayDevice(mDesktopFormat);
}

std::unique_ptr<DDInterface> OrvelAppBase::MakeDisplay(Platform::DisplayDevice& device) {
    return std::make_unique<DDInterface>(*this, device);
}

DDImage* OrvelAppBase::GetScreenImage() {
    return mDisplay ? mDisplay->GetScreenImage() : nullptr;
}

const NativeDisplay& OrvelAppBase::GetDisplayFormat() const {
    return mDisplay && mDisplay->IsReady() ? *mDisplay : ImageHost::GetDisplayFormat();
}

void OrvelAppBase::RemoveImageTextures(MemoryImage* image) {
    if (mDisplay)
        mDisplay->RemoveImageTextures(image);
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
    UseNewScreenImage();
    const D3DTester* tester = mDisplay ? mDisplay->GetTester() : nullptr;
    ReportDrawingRoad(tester != nullptr ? tester->FailureReason() : std::string());
}

void OrvelAppBase::ReportDrawingRoad(const std::string& refusedBecause) {
    // Nothing to say for 2D that nobody asked to change.
    if (mDrawingRoadReported || (!Is3DModeOn() && refusedBecause.empty()))
        return;
    mDrawingRoadReported = true;
    if (Is3DModeOn())
        std::fprintf(stderr, "Drawing on the Direct3D road (3D mode).\n");
    else
        std::fprintf(stderr, "Drawing on the DirectDraw road: 3D was refused (%s).\n", refusedBecause.c_str());
}

void OrvelAppBase::UseNewScreenImage() {
    ReapplyAllImageModes();
    mWidgetManager->mScreenImage = GetScreenImage();
    mWidgetManager->InvalidateAll();
}

void OrvelAppBase::FailDisplay(const std::u16string& text) {
    ShowFatalErrorWide(text);
    RestoreDisplayAndExit(kFatalErrorExitCode);
}

// What the display reads of the application, brought up to date before each set-up.
void OrvelAppBase::SyncDisplaySettings() {
    DisplaySettings& settings = mDisplay->Settings();
    settings.mWidth = mWidth;
    settings.mHeight = mHeight;
    settings.mBitDepth = mColorDepth;
    settings.mWaitForVSync = mWaitForVSync;
    settings.mSystemPopupShown = mSystemPopupShown;
    settings.m3DTestWanted = mTest3DWanted;
    settings.m3DTestPending = m3DTestPending;
    settings.mMinVideoMemoryMB = mMinVideoMemoryMB;
    settings.mRecommendedVideoMemoryMB = mRecommendedVideoMemoryMB;
    // The key may have changed since the last set-up; null while it is empty.
    settings.mSettingsStore = mRegistry.Store();
}

std::int32_t OrvelAppBase::InitDirectDraw() {
    OnBeforeDisplayInit();
    DropAllDisplayFormatTables();
    std::int32_t result = kResultOk;
    if (!mDisplay) {
        mDisplayError = "no display device";
        result = kResultCreateFail;
    } else if (!mWindowCreated) {
        mDisplayError = "the window could not be created";
        result = kResultCreateFail;
    } else {
        SyncDisplaySettings();
        result = mDisplay->InitDisplay(&Services().GetWindow(), mWindowed);
        mDisplayError = mDisplay->GetErrorText();
    }
    RecordDisplayMode();
    if (result != kResultOk)
        return result;
    const std::int32_t width = mDisplay->GetWidth();
    const std::int32_t height = mDisplay->GetHeight();
    mLogicalScreenRect = Rect((mWidth - width) / 2, (mHeight - height) / 2, width, height);
    UpdateInputScaling();
    OnAfterDisplayInit();
    return kResultOk;
}

// The mouse maps from the picture's place in the window onto the logical screen. The
// display places the picture within what it shows; the window may scale that again.
void OrvelAppBase::UpdateInputScaling() {
    const Rect presentation = mDisplay ? mDisplay->GetPresentationRect() : Rect();
    std::int32_t shownWidth = mDisplay ? mDisplay->GetDisplayWidth() : 0;
    std::int32_t shownHeight = mDisplay ? mDisplay->GetDisplayHeight() : 0;
    if (shownWidth <= 0 || shownHeight <= 0) {
        shownWidth = mLogicalScreenRect.mWidth;
        shownHeight = mLogicalScreenRect.mHeight;
    }
    Platform::WindowRect window = Services().GetWindow().PictureRect();
    if (window.width <= 0 || window.height <= 0)
        window = {0, 0, shownWidth, shownHeight};
    Rect picture(0, 0, shownWidth, shownHeight);
    if (presentation.mWidth > 0 && presentation.mHeight > 0)
        picture = presentation;
    const auto scaleX = [&](std::int32_t x) {
        return window.x + static_cast<std::int32_t>(static_cast<std::int64_t>(x) * window.width / shownWidth);
    };
    const auto scaleY = [&](std::int32_t y) {
        return window.y + static_cast<std::int32_t>(static_cast<std::int64_t>(y) * window.height / shownHeight);
    };
    const Rect destination(scaleX(picture.mX), scaleY(picture.mY),
                           scaleX(picture.mX + picture.mWidth) - scaleX(picture.mX),
                           scaleY(picture.mY + picture.mHeight) - scaleY(picture.mY));
    mWidgetManager->SetInputScaling(mLogicalScreenRect, destination);
}

void OrvelAppBase::RecordDisplayMode() {
    if (mDisplay && mDisplay->IsReady())
        mRefreshRate = static_cast<std::int32_t>(mDisplay->GetRefreshRate());
    if (IsRecording())
        mDemoSync->RecordDisplayMode(mWindowedWish, mRefreshRate);
    else if (IsPlaying() && mInitialDisplayModeReplayed)
        mDemoSync->ReplayDisplayMode();
}

// ---- Screen modes -------------------------------------------------------------------------------

void OrvelAppBase::ChangeScreenMode(bool windowed, bool want3D, bool force) {
    if (mWindowedImpossible)
        windowed = false;
    // Refused once, full screen stays refused: no window is made only to be refused again.
    else if (mFullScreenImpossible)
        windowed = true;
    if (windowed == mWindowedWish && !force) {
        Switch3DMode(want3D, true);
        return;
    }
    // A window made anew while a mouse button is held misses the button's release, and the window
    // system then drops the next press of that button as one already down: the change waits
    // for the release.
    if (mWidgetManager && mWidgetManager->mCaptureMask != 0) {
        mPendingScreenMode = PendingScreenMode{windowed, want3D, force};
        return;
    }
    mPendingScreenMode.reset();
    Switch3DMode(want3D, false);
    mWindowedWish = windowed;
    CreateMainWindow();
    ShowMainWindow();
    Services().GetWindow().Raise();
    if (mSoundManager)
        mSoundManager->SetCooperativeWindow(&Services().GetWindow(), mWindowedWish);
    FollowPointerOnNewPicture();
}

void OrvelAppBase::ApplyPendingScreenMode() {
    if (!mPendingScreenMode || (mWidgetManager && mWidgetManager->mCaptureMask != 0))
        return;
    const PendingScreenMode mode = *std::exchange(mPendingScreenMode, std::nullopt);
    ChangeScreenMode(mode.windowed, mode.want3D, mode.force);
}

// The pointer stood still while the picture moved under it (a new mode, or the window moved or
// resized, places it elsewhere): the drawn pointer and the widgets learn where it is on the
// new picture now, as from a move, not only when the mouse next moves (the window system may
// even have sent a move from the window's old place). A pointer not yet seen over the window
// has nothing drawn.
void OrvelAppBase::FollowPointerOnNewPicture() {
    if (!mMouseInside || IsPlaying() || !mDisplay || !mDisplay->IsReady())
        return;
    Platform::Window& window = Services().GetWindow();
    const auto [x, y] = window.CursorPosition();
    const Platform::WindowRect client = window.Bounds();
    if (x < 0 || y < 0 || x >= client.width || y >= client.height)
        return;
    UpdateInputScaling();
    (void)QueueMessage(AppWindow::Main, {Platform::WM_MOUSEMOVE, 0, Platform::MakePointParam(x, y)});
}

void OrvelAppBase::SetWindowed(bool windowed) {
    ChangeScreenMode(windowed, Is3DModeOn(), false);
}

void OrvelAppBase::ReapplyScreenMode() {
    ChangeScreenMode(mWindowedWish, Is3DModeOn(), true);
}

bool OrvelAppBase::Is3DModeOn() const {
    return mDisplay ? mDisplay->Is3DMode() : mIs3D;
}

void OrvelAppBase::Set3DFlag(bool on) {
    mIs3D = on;
    if (mDisplay)
        mDisplay->Set3DMode(on);
}

bool OrvelAppBase::HasNo3DFailure() {
    const D3DTester* tester = mDisplay ? mDisplay->GetTester() : nullptr;
    return tester != nullptr && tester->FailureReason().empty();
}

bool OrvelAppBase::HasNo3DFailureOrWarning() {
    const D3DTester* tester = mDisplay ? mDisplay->GetTester() : nullptr;
    return tester != nullptr && tester->HasNoFailureOrWarning();
}

void OrvelAppBase::Switch3DMode(bool want3D, bool reinitialise) {
    mWant3D = want3D;
    if (Is3DModeOn() == want3D)
        return;
    m3DSwitchedThisRun = true;
    Set3DFlag(want3D);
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
    UseNewScreenImage();
}

void OrvelAppBase::SetUseVideoBackSurface(bool use) {
    if (use == mUseVideoBackSurface)
        return;
    mUseVideoBackSurface = use;
    if (!mDisplay)
        return;
    mDisplay->RecreateScreenImage(use);
    mWidgetManager->mScreenImage = GetScreenImage();
    mWidgetManager->InvalidateAll();
}

// ---- Present ---------------------------------------------------------------------------------

bool OrvelAppBase::PresentScreen(const Rect* area) {
    if (mDrawingNow || mShuttingDown || !mDisplay || GetScreenImage() == nullptr || mScreenSaverIdle.IsPaused())
        return false;
    if (mDisplay->PresentFrame(area)) {
        if (mPresentationFailed) {
            mPresentationFailed = false;
            mLastRecoveryTime = 0;
        }
        const Platform::WindowRect picture = Services().GetWindow().PictureRect();
        if (picture != mLastPictureRect) {
            // The window changed size: the mouse maps onto the new picture.
            mLastPictureRect = picture;
            UpdateInputScaling();
        }
        return true;
    }
    gD3DRenderTargetFailed = false;
    mPresentationFailed = true;
    const bool mayRecover = (mActive || (Now() - mLastRecoveryTime > 1000 && mWindowed)) &&
                            !Services().GetWindow().IsMinimized() && !mMinimized;
    if (mayRecover)
        RecoverDisplay();
    return false;
}

// After a failed present: the display is set up again (surfaces lost to another program come
// back), or the mode changes when the window can no longer be shown.
void OrvelAppBase::RecoverDisplay() {
    mLastRecoveryTime = Now();
    mWidgetManager->mScreenImage = nullptr;
    const Platform::WindowRect desktop = Services().GetWindow().WorkArea();
    // Where full screen is refused, the window is scaled down to the desktop instead.
    if (mWindowedWish && !mFullScreenImpossible && (mWidth >= desktop.width || mHeight >= desktop.height)) {
        mWindowedImpossible = true;
        mWindowTooLarge = true;
        SetWindowed(false);
        return;
    }
    Set3DFlag(mWant3D);
    const std::int32_t result = InitDirectDraw();
    if (mWindowedWish && result == kResultInvalidColorDepth) {
        if (mActive) {
            SetWindowed(false);
            mWindowedImpossible = true;
        }
    } else if (result == kResult3DFail) {
        Switch3DMode(false, true);
    } else if (result == kResultOk) {
        UseNewScreenImage();
    }
}

// A cursor move the cursor thread drew onto the primary surface is shown here, on the main
// thread, without presenting the whole frame; a window shown straight from the picture gets the
// cursor's old and new places presented.
void OrvelAppBase::ShowCursorMove() {
    if (!mDisplay)
        return;
    if (mDisplay->PresentsStraightFromThePicture()) {
        (void)mDisplay->PresentCursorMove();
        return;
    }
    CriticalSectionGuard guard(GetDisplayLock());
    if (Platform::DirectDraw* directDraw = mDisplay->GetDirectDraw())
        directDraw->ShowPendingPrimary();
}

// ---- The end of the run ------------------------------------------------------------------------

// Whether the 3D choice of this run is kept for the next one.
void OrvelAppBase::Ask3DQuestionsAtExit() {
    if (!mDisplay)
        return;
    const std::u16string title =
        WidenString(mTitlePrefix) + u" " +
        GetLocalizedString("HARDWARE_ACCEL_CONFIRMATION", u"Hardware Acceleration Confirmation");
    const auto askYes = [&](const std::u16string& text) {
        return ShowMessageBoxWide(text, title, Platform::MB_ICONQUESTION | Platform::MB_YESNO) == Platform::IDYES;
    };
    bool asked = false;
    if (m3DSwitchedThisRun) {
        bool stored3D = false;
        if (!ReadRegistryFlag("Is3D", stored3D) && !HasNo3DFailureOrWarning()) {
            if (Is3DModeOn()) {
                asked = true;
                const bool keep = askYes(GetLocalizedString(
                    "HARDWARE_ACCEL_SWITCHED_ON",
                    u"Hardware Acceleration was switched on during this session.\r\nIf this resulted in slower "
                    u"performance, it should be switched off.\r\nWould you like to keep Hardware Acceleration "
                    u"switched on?"));
                Set3DFlag(keep);
                if (keep)
                    (void)WriteRegistryFlag("Is3D", true);
            }
        } else {
            (void)WriteRegistryFlag("Is3D", Is3DModeOn());
        }
    }
    if (!asked && !mScreenSaverMode && gD3DRenderTargetFailed) {
        const bool keep = askYes(GetLocalizedString(
            "HARDWARE_ACCEL_NOT_WORKING",
            u"Hardware Acceleration may not have been working correctly during this session.\r\nIf you noticed "
            u"graphics problems, you may want to turn off Hardware Acceleration.\r\nWould you like to keep "
            u"Hardware Acceleration switched on?"));
        if (!keep)
            (void)WriteRegistryFlag("Is3D", false);
    }
}

// The display's images go before the display: the shared images, the widget manager's and
// the cursor's pointers to them, then the display itself.
void OrvelAppBase::ReleaseDisplayAndImages() {
    if (mWidgetManager)
        mWidgetManager->mScreenImage = nullptr;
    if (mDisplay)
        (void)mDisplay->SetCursorImage(nullptr);
    mCursorImage = nullptr;
    mOverlays.reset(); // its images live on the display
    DeleteAllSharedImages();
    mDisplay.reset();
    mDisplayDevice.reset();
}

} // namespace Orvel
