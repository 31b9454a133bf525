/*
 * Checks how the application gets out of the way of system message boxes and puts the desktop back
 * at shutdown. PopupApp overrides the prepare, recover and save hooks, calls the base version of
 * each and records the device's call log around it, so a test can tell in which order things
 * happened. The fixture chooses full screen or a window through the registry before the start.
 * Tests then show boxes, from the main thread or the loading thread, or shut down, and compare the
 * recorded moments with the logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/OrvelAppBase.h"
#include "engine/common/CriticalSectionGuard.h"
#include "engine/display/DDInterface.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/MessageBoxes.h"
#include "platform/ddraw/DirectDraw.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

// Notes what the display device had been asked, and how many boxes had been shown, when
// the application prepared for a system box, recovered from it and saved its settings.
class PopupApp : public TestApp {
public:
    using TestApp::TestApp;

    // Must be set before the first box, since Snapshot calls it and an empty std::function throws;
    // StartApp does so.
    std::function<std::size_t()> boxCount;
    struct Moment {
        // A copy of the log, so calls made later do not change a recorded moment.
        std::vector<std::string> deviceCalls;
        std::size_t boxes = 0;
    };
    std::vector<Moment> prepared;
    std::vector<Moment> recovered;
    std::vector<std::string> callsAtSave;

    void PrepareForSystemPopup() override {
        // The base runs first so that the snapshot includes the flip it asks of the device.
        // Recovery does the reverse: its snapshot comes first and shows the state left by the box,
        // before the base changes anything.
        OrvelAppBase::PrepareForSystemPopup();
        prepared.push_back(Snapshot());
    }
    void RecoverFromSystemPopup() override {
        recovered.push_back(Snapshot());
        OrvelAppBase::RecoverFromSystemPopup();
    }
    void SaveRegistrySettings() override {
        // Taken before the base saves, so it holds just the device calls that came ahead of the
        // save. A second save would overwrite it.
        callsAtSave = device->CallLog();
        OrvelAppBase::SaveRegistrySettings();
    }

private:
    Moment Snapshot() { return {device->CallLog(), boxCount()}; }
};

class AppSystemPopupTest : public AppFixture {
protected:
    std::unique_ptr<PopupApp> StartApp(bool fullScreen) {
        auto app = std::make_unique<PopupApp>(Environment());
        app->mProductName = "OrvelTest";
        app->boxCount = [this] { return Boxes().Log().size(); };
        app->GetRegistry().SetKeyName("OrvelTest");
        // The screen mode is read during initialization, so key name and value have to be written
        // first: 1 starts in full screen, 0 in a window.
        EXPECT_TRUE(app->GetRegistry().WriteNumber("ScreenMode", fullScreen ? 1 : 0));
        app->mLoadingThreadWanted = false;
        app->InitializeApplication();
        EXPECT_EQ(app->IsWindowed(), !fullScreen);
        return app;
    }

    static std::size_t Count(const std::vector<std::string>& calls, const std::string& name) {
        // Compares whole entries, so a call logged with arguments must be given with them, as in
        // "SetDisplayMode 640x480x32".
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
    }
};

struct PopupCase {
    const char* name;
    bool fullScreen;
    bool fatal;
    // Shuts the application down before asking for the box. The error then shows no box, yet
    // preparation and recovery are still expected once each, and the exit code still reports
    // failure.
    bool shuttingDown;
    bool boxShown;
};

const PopupCase kPopupCases[] = {
    {"MessageBoxInFullScreen", true, false, false, true},     {"FatalErrorInFullScreen", true, true, false, true},
    {"FatalErrorWhileShuttingDown", true, true, true, false}, {"MessageBoxInAWindow", false, false, false, true},
    {"FatalErrorInAWindow", false, true, false, true},
};

TEST_F(AppSystemPopupTest, FullScreenFlipsToTheDesktopSurfaceBeforeEachBox) {
    for (const PopupCase& c : kPopupCases) {
        SCOPED_TRACE(c.name);
        auto app = StartApp(c.fullScreen);
        if (c.shuttingDown)
            app->ShutDownApplication();
        // The fixture serves all the cases in the loop, so the checks count from here and not from
        // zero. Taken after the optional shutdown, the numbers also leave out whatever that
        // logged.
        const std::size_t boxesBefore = Boxes().Log().size();
        const std::size_t flipsBefore = Count(app->device->CallLog(), "FlipToGDISurface");
        EXPECT_EQ(app->ExitCode(), 0);
        if (c.fatal)
            app->ShowFatalError("the disk is gone");
        else
            EXPECT_EQ(app->ShowMessageBox("Save?", "Orvel", Platform::MB_OK), Platform::IDOK);
        // A run that met a fatal error ends failing, whichever road it ends by.
        EXPECT_EQ(app->ExitCode(), c.fatal ? OrvelAppBase::kFatalErrorExitCode : 0);

        const std::size_t boxesAfter = c.boxShown ? boxesBefore + 1 : boxesBefore;
        EXPECT_EQ(Boxes().Log().size(), boxesAfter);
        ASSERT_EQ(app->prepared.size(), 1u);
        ASSERT_EQ(app->recovered.size(), 1u);
        // The flip is on the device before the box comes up, and only in full screen.
        EXPECT_EQ(app->prepared[0].boxes, boxesBefore);
        EXPECT_EQ(Count(app->prepared[0].deviceCalls, "FlipToGDISurface"), flipsBefore + (c.fullScreen ? 1 : 0));
        EXPECT_EQ(app->recovered[0].boxes, boxesAfter);
        // The same total as at preparation: neither the box nor the recovery may flip again.
        EXPECT_EQ(Count(app->device->CallLog(), "FlipToGDISurface"), flipsBefore + (c.fullScreen ? 1 : 0));
        app.reset();
    }
}

// Counts the button releases it gets.
class Pad : public Widget {
public:
    int releases = 0;
    void OnMouseUp(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++releases; }
};

TEST_F(AppSystemPopupTest, ButtonsHeldWhenTheBoxCameUpAreLetGo) {
    auto app = StartApp(false);
    Pad pad;
    // Covers the whole 640x480 area, so the press at (100, 100) lands on the pad.
    pad.SetBounds(0, 0, 640, 480);
    app->GetWidgetManager().AddChild(&pad);
    Events().MouseDown(100, 100, 1);
    app->RunLoopStep(nullptr);
    app->RunLoopStep(nullptr);
    // Both the widget manager and the window must hold the capture first, or the checks after the
    // box would pass without anything having been let go.
    ASSERT_NE(app->GetWidgetManager().mCaptureMask, 0);
    ASSERT_TRUE(Window().IsCaptured());

    (void)app->ShowMessageBox("Quit?", "Orvel", Platform::MB_YESNO);
    EXPECT_EQ(app->GetWidgetManager().mCaptureMask, 0);
    EXPECT_FALSE(Window().IsCaptured());
    EXPECT_EQ(pad.releases, 1) << "the pressed widget hears of the release";
    // The pad lives on the stack and is destroyed before the application, so it must leave the
    // widget manager first.
    app->GetWidgetManager().RemoveChild(&pad);
}

// A thread that holds the display lock and asks for a box waits for the main thread, which
// must not wait for the lock in return.
TEST_F(AppSystemPopupTest, ABoxAskedForByAThreadHoldingTheDisplayLockIsStillShown) {
    auto app = StartApp(true);
    const std::size_t flipsBefore = Count(app->device->CallLog(), "FlipToGDISurface");
    // Starts at 0, which is not IDOK, so the check below also proves that the thread got its
    // answer. It is atomic because the loading thread writes it.
    std::atomic<int> answer{0};
    // Set before the thread is launched. The lambda refers to locals of this test, which stay
    // alive because the test waits for the thread before it ends.
    app->loadingWork = [&] {
        CriticalSectionGuard guard(app->GetDisplayLock());
        answer = app->ShowMessageBox("The disk is full.", "Orvel", Platform::MB_OK);
    };
    app->LaunchLoadingThread();
    app->WaitForLoadingThread();
    EXPECT_EQ(answer, Platform::IDOK);
    ASSERT_FALSE(Boxes().Log().empty());
    EXPECT_EQ(Boxes().Log().back().text, u"The disk is full.");
    EXPECT_EQ(Count(app->device->CallLog(), "FlipToGDISurface"), flipsBefore + 1);
}

TEST_F(AppSystemPopupTest, FullScreenShutdownRestoresTheDesktopModeBeforeSavingTheSettings) {
    auto app = StartApp(true);
    // Used again after the shutdown to read the restored mode, so the display has to survive
    // ShutDownApplication.
    Platform::DirectDraw* directDraw = app->GetDisplay()->GetDirectDraw();
    ASSERT_NE(directDraw, nullptr);
    ASSERT_EQ(directDraw->GetDisplayMode().width, 640);
    ASSERT_GE(Count(app->device->CallLog(), "SetDisplayMode 640x480x32"), 1u);

    app->ShutDownApplication();
    const std::vector<std::string> calls = app->device->CallLog();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "RestoreDisplayMode");
    // Equal logs mean that the restore was already the last entry when the save began and that no
    // device call followed it.
    EXPECT_EQ(app->callsAtSave, calls) << "the mode came back before the settings were saved";
    EXPECT_EQ(directDraw->GetDisplayMode().width, 1280);
    EXPECT_EQ(directDraw->GetDisplayMode().height, 1024);
}

TEST_F(AppSystemPopupTest, WindowedShutdownLeavesTheDisplayModeAlone) {
    auto app = StartApp(false);
    const std::vector<std::string> before = app->device->CallLog();
    app->ShutDownApplication();
    // The whole log must be unchanged, so even a needless RestoreDisplayMode in a window would
    // fail here.
    EXPECT_EQ(app->device->CallLog(), before);
}

} // namespace
} // namespace Orvel::Test
