/*
 * Takes window messages as they arrive, holds them in a queue and later turns them into calls on
 * the widget manager, the display and the demo recorder. MainWindowProcedure sorts each message
 * and QueueMessage appends it, while DrainQueuedMessages takes them out in order, records them and
 * hands them to DispatchQueuedMessage unless a demo is playing. Some state changes on arrival
 * (mActive, mCtrlDown, mAltDown, mMinimizedBySize), and the effects on focus, sound and widgets
 * wait for the drain. UpdateAppFocus brings mActive and mMinimized together into one focus state,
 * so both must be current before it is called.
 */
#include "engine/app/DemoSync.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/debug/DemoDialogs.h"
#include "engine/display/DDInterface.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Diagnostics.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"

namespace Orvel {

using namespace Platform;

namespace {

// A range test on the message numbers: it takes in moves, presses, releases and the left and right
// double-clicks. WM_MOUSEWHEEL lies above the range and is tested separately by the dispatcher.
bool IsMouseMessage(std::uint32_t code) {
    return code >= WM_MOUSEMOVE && code <= WM_MBUTTONUP;
}

// Windows sends the SYS variant for keys pressed while Alt is held, so both codes count as a
// press.
bool IsKeyDown(std::uint32_t code) {
    return code == WM_KEYDOWN || code == WM_SYSKEYDOWN;
}

bool IsKeyUp(std::uint32_t code) {
    return code == WM_KEYUP || code == WM_SYSKEYUP;
}

} // namespace

void OrvelAppBase::MainWindowProcedure(AppWindow window, const WindowMessage& message) {
    if (mScreenSaverMode) {
        const ScreenSaverMessageFilter::Verdict verdict =
            mScreenSaverFilter.Filter(message, window == AppWindow::Main, Now());
        if (verdict == ScreenSaverMessageFilter::Verdict::Swallow)
            return;
        // Only posts the close; the message that caused it still goes through the switch below.
        if (verdict == ScreenSaverMessageFilter::Verdict::Close)
            Services().Events().Post({WM_CLOSE, 0, 0});
    }
    switch (message.message) {
        case WM_MOVE:
        case WM_SIZE:
        case WM_CLOSE:
        case WM_SYSCOLORCHANGE:
        case WM_DISPLAYCHANGE:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_TIMER:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
            QueueMessage(window, message);
            break;
        case WM_ACTIVATEAPP:
            // The flag changes at once, but its consequences wait until the queued message reaches
            // UpdateAppFocus. During playback the live activation state leaves mActive alone.
            if (!IsPlaying() && window == AppWindow::Main)
                mActive = message.wParam != 0;
            QueueMessage(window, message);
            break;
        case WM_SYSCOMMAND:
            if (message.wParam == SC_MONITORPOWER)
                mScreenSaverFilter.OnMonitorPower(Now());
            break;
        case WM_SYSCHAR:
            (void)SwallowSystemChar(static_cast<char16_t>(message.wParam));
            break;
        case kCursorPresentMessage:
            ShowCursorMove();
            break;
        case WM_INSTANCE_NOTIFY:
            if (window == AppWindow::Main)
                HandleInstanceNotify(message.wParam, message.lParam);
            break;
        default:
            break; // the wake-up of another thread and everything else: nothing to do
    }
}

// Returns true only if the message went into the queue. A system box, an intercepted key or a
// refused append gives false.
bool OrvelAppBase::QueueMessage(AppWindow window, const WindowMessage& message) {
    // Input given to a system box never reaches the game.
    if (mSystemPopupShown)
        return false;
    const std::uint32_t code = message.message;
    // The modifiers are followed here, on arrival, so that InterceptKeyDown below sees them up to
    // date even while older messages still wait in the queue.
    if (IsKeyDown(code) || IsKeyUp(code)) {
        if (message.wParam == VK_CONTROL)
            mCtrlDown = IsKeyDown(code);
        else if (message.wParam == VK_MENU)
            mAltDown = IsKeyDown(code);
    }
    // An intercepted key is dropped before the append, so it reaches neither the widgets nor a
    // demo recording.
    if (IsKeyDown(code) && InterceptKeyDown(static_cast<std::int32_t>(message.wParam), mCtrlDown, mAltDown))
        return false;
    // Live keys must act here during playback, because the drain does not dispatch them then. They
    // are still queued afterwards like any other message.
    if (IsPlaying()) {
        // The jump dialogs run modally here, as the window procedure's own; the other
        // characters steer the player.
        const auto character = static_cast<char16_t>(message.wParam);
        if (code == WM_CHAR && (character == u'L' || character == u'l'))
            (void)ShowMarkerListDialog(*this);
        else if (code == WM_CHAR && (character == u'J' || character == u'j'))
            (void)ShowJumpToTimeDialog(*this);
        else if (code == WM_CHAR)
            mDemoSync->HandlePlaybackChar(character);
        else if (code == WM_KEYDOWN)
            (void)HandleDebugKey(static_cast<std::int32_t>(message.wParam));
    }
    const bool queued = mQueue.Append({window, message});
    if (code == WM_SIZE)
        mMinimizedBySize = message.wParam == SIZE_MINIMIZED;
    else if (code == WM_CLOSE && queued)
        OnCloseRequest();
    return queued;
}

// With oneOnly at most one message is handled. The result tells whether messages are still
// waiting.
bool OrvelAppBase::DrainQueuedMessages(bool oneOnly) {
    while (const std::optional<QueuedMessage> queued = mQueue.TakeFront()) {
        const std::uint32_t code = queued->message.message;
        // The message is recorded before it is dispatched, because dispatching can record more,
        // such as the mouse entering the window in DispatchMouse.
        if (IsRecording() && !mShuttingDown)
            mDemoSync->RecordMessage(queued->message, queued->window == AppWindow::Main);
        // During playback the recorded input is played instead.
        if (!IsPlaying())
            DispatchQueuedMessage(*queued);
        // Closing is handled outside the dispatcher, so it also works during playback, when
        // nothing is dispatched.
        if (code == WM_CLOSE) {
            mClosed = true;
            if (IsPlaying())
                mDemoSync->SetCloseRequested();
            ShutDownApplication();
        }
        if (oneOnly)
            break;
    }
    return !mQueue.Empty();
}

void OrvelAppBase::DispatchQueuedMessage(const QueuedMessage& queued) {
    const WindowMessage& message = queued.message;
    const bool mainWindow = queued.window == AppWindow::Main;
    const std::uint32_t code = message.message;
    if (IsKeyDown(code)) {
        DispatchKeyDown(message);
    } else if (IsKeyUp(code)) {
        // Input is stamped with the last timer tick rather than the current time, so
        // mLastInputTime is only as fine as the timer.
        mLastInputTime = mLastTimerTick;
        mWidgetManager->HandleKeyUp(static_cast<std::int32_t>(message.wParam));
    } else if (code == WM_CHAR) {
        mLastInputTime = mLastTimerTick;
        mWidgetManager->HandleChar(static_cast<char16_t>(message.wParam));
    } else if (code == WM_MOVE) {
        Window& window = Services().GetWindow();
        // CreateMainWindow places the next window from these values, so a full-screen or minimised
        // position must not overwrite them.
        if (mainWindow && mWindowed && !window.IsMinimized()) {
            mPreferredX = window.Bounds().x;
            mPreferredY = window.Bounds().y;
        }
        if (mainWindow && !window.IsMinimized())
            FollowPointerOnNewPicture();
    } else if (code == WM_SIZE) {
        if (mainWindow)
            DispatchSize(message);
    } else if (code == WM_SYSCOLORCHANGE || code == WM_DISPLAYCHANGE) {
        mWidgetManager->BroadcastDisplayChange();
        mWidgetManager->InvalidateAll();
    } else if (code == WM_ACTIVATEAPP) {
        if (mainWindow && !mHiddenForCrash && !mShuttingDown) {
            UpdateAppFocus();
            // On return to a full-screen game everything is drawn again.
            if (mActive && !mWindowed)
                mWidgetManager->InvalidateAll();
            NoteDeactivationForUrl();
        }
    } else if (code == WM_TIMER) {
        if (!mHiddenForCrash && mMainLoopRunning)
            RunTimerDuties();
    } else if (IsMouseMessage(code)) {
        if (!mHiddenForCrash)
            DispatchMouse(message);
    } else if (code == WM_MOUSEWHEEL) {
        // The high word counts 120 per notch and the division truncates: -240 becomes -2, and 60
        // becomes 0.
        mWidgetManager->HandleMouseWheel(static_cast<std::int8_t>(HighWordSigned(message.wParam) / WHEEL_DELTA));
    }
}

void OrvelAppBase::DispatchKeyDown(const WindowMessage& message) {
    mLastInputTime = mLastTimerTick;
    const auto key = static_cast<std::int32_t>(message.wParam);
    // Alt+Enter switches between window and full screen, where both are possible.
    if (key == VK_RETURN && message.message == WM_SYSKEYDOWN && !mWindowedImpossible) {
        SetWindowed(!mWindowedWish);
        // The mode change can make a new window, and a release lost on the way would leave Alt
        // marked as held.
        ClearKeyStates();
        return;
    }
    if (key == 'D' && mWidgetManager->IsKeyDown(VK_CONTROL) && mWidgetManager->IsKeyDown(VK_MENU)) {
        mDebugKeysOn = !mDebugKeysOn;
        Platform::Diagnostics::Log(mDebugKeysOn ? "debug keys on" : "debug keys off");
        PlayCommandSound();
    }
    // Ctrl+Alt+D has flipped the switch by now, so the D that turns debug keys on is itself
    // offered to HandleDebugKey. A key used there does not reach the widgets.
    if (mDebugKeysOn && HandleDebugKey(key))
        return;
    mWidgetManager->HandleKeyDown(key);
}

void OrvelAppBase::DispatchSize(const WindowMessage& message) {
    const bool minimized = message.wParam == SIZE_MINIMIZED;
    // Acting only on a real change keeps PushMute and PopMute in pairs. Minimising an active
    // window mutes twice, once here and once through the lost focus in UpdateAppFocus; restoring
    // it as the active window takes both back.
    if (!mShuttingDown && minimized != mMinimized) {
        mMinimized = minimized;
        if (minimized) {
            PushMute(true);
        } else {
            PopMute(true);
            mWidgetManager->InvalidateAll();
        }
    }
    UpdateAppFocus();
    // Where full screen is refused, a maximised window stays one and scales the picture.
    if (message.wParam == SIZE_MAXIMIZED && !mFullScreenImpossible)
        SetWindowed(false);
    // The mouse maps onto the picture's new place at once, not only after the next present.
    else if (!minimized && mDisplay && mDisplay->IsReady())
        UpdateInputScaling();
    if (!minimized)
        FollowPointerOnNewPicture();
}

void OrvelAppBase::DispatchMouse(const WindowMessage& message) {
    // From here on the coordinates are those of the logical screen, not the window.
    const IntPoint point = mWidgetManager->ScaleMousePoint(PointParamX(message.lParam), PointParamY(message.lParam));
    const std::int32_t x = point.mX;
    const std::int32_t y = point.mY;
    mCursorX = x;
    mCursorY = y;
    // The next present draws the software cursor here even when the cursor thread has not
    // had its turn since the pointer moved.
    if (mDisplay)
        mDisplay->SetPendingCursor(x, y);
    mLastInputTime = mLastTimerTick;
    mWidgetManager->HandleMousePosition(x, y);
    // Entry is noticed with the first mouse message; leaving is found by RunTimerDuties.
    if (!mMouseInside) {
        if (IsRecording())
            mDemoSync->RecordMouseInside(true);
        mMouseInside = true;
        ApplyCursor();
    }
    Window& window = Services().GetWindow();
    // Keeps the capture while another button is held. With left and right down, releasing left
    // leaves the right bit in the mask, so the capture stays until right is released too.
    const auto releaseWhenOnly = [&](std::int32_t bit) {
        if ((mWidgetManager->mCaptureMask & ~bit) == 0)
            window.SetCapture(false);
    };
    switch (message.message) {
        case WM_LBUTTONDOWN:
            window.SetCapture(true);
            // The last argument names the button and the click: 1 and 2 are a left click and
            // double-click, -1 and -2 the same for right, and 3 is middle.
            mWidgetManager->HandleMouseDown(x, y, 1);
            break;
        case WM_LBUTTONDBLCLK:
            window.SetCapture(true);
            mWidgetManager->HandleMouseDown(x, y, 2);
            break;
        case WM_RBUTTONDOWN:
            window.SetCapture(true);
            mWidgetManager->HandleMouseDown(x, y, -1);
            break;
        case WM_RBUTTONDBLCLK:
            window.SetCapture(true);
            mWidgetManager->HandleMouseDown(x, y, -2);
            break;
        case WM_MBUTTONDOWN:
            window.SetCapture(true);
            mWidgetManager->HandleMouseDown(x, y, 3);
            break;
        case WM_LBUTTONUP:
            releaseWhenOnly(WidgetManager::kCaptureLeft);
            mWidgetManager->HandleMouseUp(x, y, 1);
            break;
        case WM_RBUTTONUP:
            releaseWhenOnly(WidgetManager::kCaptureRight);
            mWidgetManager->HandleMouseUp(x, y, -1);
            break;
        case WM_MBUTTONUP:
            releaseWhenOnly(WidgetManager::kCaptureMiddle);
            mWidgetManager->HandleMouseUp(x, y, 3);
            break;
        default:
            break;
    }
    // ChangeScreenMode puts a change off while mCaptureMask is not 0, and the release just handled
    // may have been the one it waited for.
    ApplyPendingScreenMode();
}

void OrvelAppBase::RunTimerDuties() {
    const std::uint32_t now = Now();
    // With a last tick of 1000, a tick at 1500 is still regular, while one at 1600 sets
    // mTimerResumeTick to 1600.
    if (now - mLastTimerTick > 500)
        mTimerResumeTick = now; // the timer had stalled
    mLastTimerTick = now;
    WatchOpenedUrl(now);

    // The pointer's presence is polled, as no message handled here reports that it left.
    const bool inside = Services().GetWindow().IsMouseOver();
    if (inside == mMouseInside)
        return;
    if (IsRecording() && !mShuttingDown)
        mDemoSync->RecordMouseInside(inside);
    if (!inside)
        mWidgetManager->HandleMouseExit();
    mMouseInside = inside;
    ApplyCursor();
}

void OrvelAppBase::UpdateAppFocus() {
    const bool focus = mActive && !mMinimized;
    if (focus == mFocus)
        return;
    // Stored before the calls below, since a pending screen mode can lead back here through
    // FinishMainWindow; the nested call then compares against the new state.
    mFocus = focus;
    if (focus) {
        PopMute(true);
        mWidgetManager->OnAppActivated();
        OnAppFocusGained();
    } else {
        PushMute(true);
        mWidgetManager->OnAppDeactivated();
        OnAppFocusLost();
        // The capture and held buttons are let go before the pending mode is tried, because that
        // change waits for an empty capture mask.
        Services().GetWindow().SetCapture(false);
        mWidgetManager->ReleaseHeldButtons();
        ApplyPendingScreenMode();
    }
}

void OrvelAppBase::HandleInstanceNotify(std::uintptr_t wParam, std::intptr_t) {
    // Other values of wParam are ignored.
    if (wParam == 0)
        Services().GetWindow().Raise();
}

bool OrvelAppBase::AllowRestoreFromMinimized() {
    return !mWindowDisabled;
}

// Held keys are kept in two places, the widget manager's table and the two flags QueueMessage
// maintains, and they must be cleared together to agree.
void OrvelAppBase::ClearKeyStates() {
    mWidgetManager->mKeyDown.fill(false);
    mCtrlDown = false;
    mAltDown = false;
}

// True for Enter and for R in either case, typed with Alt held.
bool OrvelAppBase::SwallowSystemChar(char16_t character) {
    return character == u'\r' || character == u'r' || character == u'R';
}

// The default intercepts nothing, so QueueMessage goes on with each key press; returning true
// would drop the key.
bool OrvelAppBase::InterceptKeyDown(std::int32_t, bool, bool) {
    return false;
}

} // namespace Orvel
