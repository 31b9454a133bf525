/*
 * Judges window messages one at a time and says whether each passes, is swallowed or closes the
 * program. Filter sorts them by kind, FilterMove counts pointer moves, and both leave the decision
 * to end to CloseTest. CloseTest sets mOff as it returns Close, so that verdict is given at most
 * once and later messages pass.
 */
#include "engine/app/ScreenSaverMessageFilter.h"

namespace Orvel {

using namespace Platform;

void ScreenSaverMessageFilter::OnWindowCreated(std::int32_t pointerX, std::int32_t pointerY) {
    // Later windows must not reset the starting point, or moves already counted would be measured
    // from a new place.
    if (mInitialised)
        return;
    mInitialised = true;
    mPointerX = pointerX;
    mPointerY = pointerY;
}

ScreenSaverMessageFilter::Verdict ScreenSaverMessageFilter::Filter(const WindowMessage& message, bool mainWindow,
                                                                   std::uint32_t now) {
    if (mOff)
        return Verdict::Pass;
    switch (message.message) {
        case WM_SYSCOMMAND: {
            const std::uintptr_t command = message.wParam;
            const bool swallowed =
                command == SC_SCREENSAVE || command == SC_CLOSE || command == SC_NEXTWINDOW || command == SC_PREVWINDOW;
            return swallowed ? Verdict::Swallow : Verdict::Pass;
        }
        case WM_MOUSEMOVE:
            return FilterMove(message, mainWindow, now);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Keys and buttons are not forgiven after the display wakes, as only a user produces
            // them.
            return CloseTest(mainWindow, false, now);
        case WM_ACTIVATEAPP:
            // A wParam of zero means the application is being deactivated; gaining the focus
            // passes.
            return message.wParam == 0 ? CloseTest(mainWindow, true, now) : Verdict::Pass;
        case WM_CLOSE:
            return CloseTest(mainWindow, true, now);
        default:
            return Verdict::Pass;
    }
}

ScreenSaverMessageFilter::Verdict ScreenSaverMessageFilter::FilterMove(const WindowMessage& message, bool mainWindow,
                                                                       std::uint32_t now) {
    const std::int32_t x = PointParamX(message.lParam);
    const std::int32_t y = PointParamY(message.lParam);
    // A move message that repeats the last position is not counted. Starting at (100,100), moves
    // to x 101, 102 and 103 bring the count to 3 and are swallowed; x 104 makes it 4 and reaches
    // CloseTest.
    if (x != mPointerX || y != mPointerY) {
        mPointerX = x;
        mPointerY = y;
        ++mMoveCount;
    }
    if (mMoveCount <= kForgivenMoves)
        return Verdict::Swallow;
    // The count is not reset when CloseTest forgives the move, so the next move message after the
    // grace period can close at once.
    return CloseTest(mainWindow, true, now);
}

ScreenSaverMessageFilter::Verdict ScreenSaverMessageFilter::CloseTest(bool mainWindow, bool forgivenAfterWaking,
                                                                      std::uint32_t now) {
    if (!mainWindow)
        return Verdict::Pass;
    // The unsigned difference survives the tick count wrapping: from 0xFFFFFF00 to 0x00000100 is
    // 512 ms, still within the grace period.
    if (forgivenAfterWaking && mMonitorPowerTime && now - *mMonitorPowerTime < kWakeGraceMs)
        return Verdict::Pass;
    mOff = true;
    return Verdict::Close;
}

} // namespace Orvel
