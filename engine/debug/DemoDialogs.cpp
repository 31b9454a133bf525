#include "engine/debug/DemoDialogs.h"

#include <algorithm>
#include <vector>

#include "engine/app/DemoSync.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/debug/DemoJump.h"
#include "engine/debug/DemoPlaybackDialog.h"
#include "engine/display/DDImage.h"
#include "engine/fonts/SysFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/PlatformServices.h"
#include "platform/SettingsStore.h"

namespace Orvel {

using namespace Platform;

namespace {

// The last confirmed time text, read past the demo synchronisation: the dialog is the
// developer's, not the recorded run's. A stored text of any length is read whole (one byte
// more than the field keeps, so a full-length text still ends inside the buffer) and cut.
std::string ReadJumpText(SettingsStore* store) {
    if (store == nullptr)
        return {};
    std::vector<std::uint8_t> buffer(DemoJump::kMaxStoredText + 1);
    std::uint32_t type = 0;
    std::uint32_t length = 0;
    if (!store->ReadValue(DemoJump::kJumpTimeValue, type, buffer, length) ||
        type != static_cast<std::uint32_t>(SettingType::String))
        return {};
    std::string text(buffer.begin(), buffer.begin() + std::min<std::size_t>(length, DemoJump::kMaxStoredText));
    if (const std::size_t end = text.find('\0'); end != std::string::npos)
        text.resize(end);
    return text;
}

void Deliver(OrvelAppBase& app, DemoPlaybackDialog& dialog, const WindowMessage& message) {
    switch (message.message) {
        case WM_KEYDOWN:
            dialog.HandleKeyDown(static_cast<std::int32_t>(message.wParam));
            break;
        case WM_CHAR:
            dialog.HandleChar(static_cast<char16_t>(message.wParam));
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const IntPoint point =
                app.GetWidgetManager().ScaleMousePoint(PointParamX(message.lParam), PointParamY(message.lParam));
            dialog.HandleMouseDown(point.mX, point.mY, message.message == WM_LBUTTONDBLCLK ? 2 : 1);
            break;
        }
        case WM_CLOSE:
            // The dialog goes first; the application then takes the close as usual.
            dialog.Close();
            app.MainWindowProcedure(AppWindow::Main, message);
            break;
        case kCursorPresentMessage:
        case WM_INSTANCE_NOTIFY:
            app.MainWindowProcedure(AppWindow::Main, message);
            break;
        default:
            break; // the playback stands still: no other input reaches the game
    }
}

// The dialog's own modal loop, drawn over the frame; the playback resumes where it stood.
std::int32_t RunDialog(OrvelAppBase& app, DemoPlaybackDialog& dialog) {
    SysFont font("Tahoma", 8, false, false, false);
    EventSource& events = app.Services().Events();
    while (!dialog.IsEnded() && !app.IsShuttingDown()) {
        if (DDImage* screen = app.GetScreenImage(); screen != nullptr) {
            Graphics g(screen);
            dialog.Draw(g, font);
            (void)app.PresentScreen(nullptr);
        }
        WindowMessage message;
        bool any = false;
        while (!dialog.IsEnded() && events.Poll(message)) {
            any = true;
            Deliver(app, dialog, message);
        }
        // A headless run has nobody to answer: the dialog ends once its input is used up.
        if (!any && app.Services().IsHeadless())
            dialog.Close();
        else if (!any)
            events.Wait(20);
    }
    app.GetWidgetManager().InvalidateAll();
    return 0;
}

} // namespace

std::int32_t ShowMarkerListDialog(OrvelAppBase& app) {
    DemoSync* demo = app.GetDemoSync();
    if (demo == nullptr || !app.IsPlaying())
        return -1;
    const std::vector<DemoMarker> markers = demo->GetMarkers();
    DemoPlaybackDialog dialog(
        DemoJump::ListMarkers(markers, app.GetUpdateCount(), demo->GetDemoLength(), app.mFrameTime), app.mWidth,
        app.mHeight);
    const std::int32_t result = RunDialog(app, dialog);
    if (const std::optional<std::int32_t> chosen = dialog.ChosenUpdate(); chosen && *chosen > app.GetUpdateCount())
        app.mDemoJumpTarget = *chosen;
    return result;
}

std::int32_t ShowJumpToTimeDialog(OrvelAppBase& app) {
    DemoSync* demo = app.GetDemoSync();
    if (demo == nullptr || !app.IsPlaying())
        return -1;
    DemoPlaybackDialog dialog(ReadJumpText(app.GetRegistry().Store()), app.mWidth, app.mHeight);
    const std::int32_t result = RunDialog(app, dialog);
    if (dialog.IsConfirmed()) {
        if (SettingsStore* store = app.GetRegistry().Store())
            (void)store->WriteString(DemoJump::kJumpTimeValue, dialog.Text());
        app.mDemoJumpTarget = DemoJump::TargetForTime(dialog.Text(), demo->GetDemoLength(), app.mFrameTime);
    }
    return result;
}

} // namespace Orvel
