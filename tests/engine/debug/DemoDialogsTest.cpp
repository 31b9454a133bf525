/*
 * Plays a small recorded demo in the headless application and works its two jump dialogs, one for
 * a typed time and one for a list of markers. SetUp writes the demo file, starts playback from it
 * and then names the registry key the dialogs store under. Tests post their keystrokes first and
 * open the dialog afterwards, since the dialog consumes the waiting input before it returns. The
 * outcome is read from the application's jump target, counted in updates, and from the stored
 * text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/DemoEventStream.h"
#include "engine/app/DemoFile.h"
#include "engine/app/DemoSync.h"
#include "engine/debug/DemoDialogs.h"
#include "engine/debug/DemoJump.h"
#include "engine/debug/DemoPlaybackDialog.h"
#include "platform/SettingsStore.h"
#include "platform/VirtualKey.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

constexpr std::int32_t kLength = 30000; // 300 s at 10 ms per update
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kDown = 0x28;

// A demo with markers, played by the headless application; the dialogs take the input
// posted before they open.
class DemoDialogsTest : public AppFixture {
protected:
    void SetUp() override {
        DemoEventStream stream;
        // The smallest recording that plays: a display mode event with its data at update 0 and a
        // close event at the last update. Data bits must follow the event they belong to.
        stream.BeginEvent(0, false, DemoEventStream::kDisplayMode);
        stream.Bits().PutBool(true);
        stream.Bits().PutByte(100);
        stream.BeginEvent(kLength, false, DemoEventStream::kClose);
        DemoFile file;
        file.productVersion = "1.0";
        file.demoLength = kLength;
        file.markers = {{"Opening", 0}, {"First customer", 1000}, {"Rush hour", 12345}, {"Last update", kLength}};
        file.stream.assign(stream.Bits().DataStart(), stream.Bits().DataStart() + stream.Bits().DataSizeBytes());
        std::string error;
        ASSERT_TRUE(file.Save((mFolder.Path() / "play.dmo").string(), error)) << error;
        mApp = MakeApp("-play -demofile=" + (mFolder.Path() / "play.dmo").string());
        // Set to the version saved in the file, and before initialization, which is when the demo
        // given on the command line is opened.
        mApp->mProductVersion = "1.0";
        mApp->mLoadingThreadWanted = false;
        mApp->InitializeApplication();
        ASSERT_TRUE(mApp->IsPlaying());
        ASSERT_FALSE(mApp->IsShuttingDown()) << mBoxLog.str();
        // Named after the start-up, whose settings reads the recorded run did not make.
        mApp->GetRegistry().SetKeyName("OrvelTest\\");
    }

    // Dereferences the store without a check, so it can be used once SetUp has finished.
    Platform::SettingsStore& Store() { return *mApp->GetRegistry().Store(); }

    std::unique_ptr<TestApp> mApp;
};

TEST_F(DemoDialogsTest, JumpToTimeSetsTheTargetAndKeepsTheText) {
    Events().Text("1:30");
    Events().KeyDown(kReturn);
    EXPECT_EQ(ShowJumpToTimeDialog(*mApp), 0);
    // 90 seconds are 9000 updates, counted back from the end, and one further second of 100
    // updates is taken off: 30000 - 9000 - 100 = 20900.
    EXPECT_EQ(mApp->mDemoJumpTarget, 20900);
    EXPECT_EQ(Store().ReadString(DemoJump::kJumpTimeValue).value_or("?"), "1:30");
}

TEST_F(DemoDialogsTest, TheStoredTextOpensSelectedAndEnterAppliesIt) {
    ASSERT_TRUE(Store().WriteString(DemoJump::kJumpTimeValue, "0:10"));
    // Enter alone takes over the stored text: 10 seconds plus the extra one are 1100 updates
    // before the end.
    Events().KeyDown(kReturn);
    ShowJumpToTimeDialog(*mApp);
    EXPECT_EQ(mApp->mDemoJumpTarget, kLength - 1100);
}

TEST_F(DemoDialogsTest, EscapeStoresAndAppliesNothing) {
    ASSERT_TRUE(Store().WriteString(DemoJump::kJumpTimeValue, "2:00"));
    // The typed 5 replaces the stored text in the field, but Escape drops it: the target stays 0
    // and the store keeps 2:00.
    Events().Text("5");
    Events().KeyDown(kEscape);
    ShowJumpToTimeDialog(*mApp);
    EXPECT_EQ(mApp->mDemoJumpTarget, 0);
    EXPECT_EQ(Store().ReadString(DemoJump::kJumpTimeValue).value_or("?"), "2:00");
}

TEST_F(DemoDialogsTest, AStoredTextOfTheFullLengthIsReadWithoutOverrun) {
    // Exactly as long as the buffer once was: its terminator used to land past the end.
    ASSERT_TRUE(Store().WriteString(DemoJump::kJumpTimeValue, std::string(999, '0') + "5"));
    Events().KeyDown(kReturn);
    ShowJumpToTimeDialog(*mApp);
    // The field keeps 499 characters: all zeros, so 0 seconds and the last second.
    EXPECT_EQ(mApp->mDemoJumpTarget, kLength - 100);
}

TEST_F(DemoDialogsTest, ALongTimeNeitherWrapsNorPassesTheDemo) {
    Events().Text("600:00:00");
    Events().KeyDown(kReturn);
    ShowJumpToTimeDialog(*mApp);
    EXPECT_EQ(mApp->mDemoJumpTarget, 0) << "before the start: nothing to fast-forward";
    // A negative time points past the end: 30000 + 9000 - 100 = 38900, which is cut to 30000. The
    // typed text also replaces the 600:00:00 stored by the first dialog.
    Events().Text("-90");
    Events().KeyDown(kReturn);
    ShowJumpToTimeDialog(*mApp);
    EXPECT_EQ(mApp->mDemoJumpTarget, kLength) << "clamped to the demo's end";
}

TEST_F(DemoDialogsTest, MarkerListJumpsToTheMarkerChosen) {
    // The marker at update 0 isn't ahead of the playback and is left out. The list opens without a
    // selection, so the first Down selects the marker at 1000 and the second the one at 12345.
    Events().KeyDown(kDown);
    Events().KeyDown(kDown);
    Events().KeyDown(kReturn);
    EXPECT_EQ(ShowMarkerListDialog(*mApp), 0);
    EXPECT_EQ(mApp->mDemoJumpTarget, 12345);
}

TEST_F(DemoDialogsTest, ADoubleClickOnAnEntryChoosesIt) {
    // Built directly rather than through the Show function, so that the state can be checked
    // between clicks. The last argument of HandleMouseDown is the click count: a single click
    // selects, a double click also chooses and ends the dialog.
    DemoPlaybackDialog dialog(DemoJump::ListMarkers(mApp->GetDemoSync()->GetMarkers(), 0, kLength, 10), 640, 480);
    ASSERT_EQ(dialog.Entries().size(), 3u);
    EXPECT_EQ(dialog.Entries()[2].text, u"Last update (00:00:00)");
    const Rect list = dialog.ListArea();
    dialog.HandleMouseDown(list.mX + 5, list.mY + 400, 2);
    EXPECT_FALSE(dialog.IsEnded()) << "a double click below the entries selects nothing";
    Events().MouseDown(0, 0, 1); // keeps the pump busy; the dialog below is driven directly
    dialog.HandleMouseDown(list.mX + 5, list.mY + 3, 1);
    EXPECT_EQ(dialog.Selection(), 0);
    EXPECT_FALSE(dialog.IsEnded());
    dialog.HandleMouseDown(list.mX + 5, list.mY + 3, 2);
    ASSERT_TRUE(dialog.ChosenUpdate().has_value());
    EXPECT_EQ(*dialog.ChosenUpdate(), 1000);
}

TEST_F(DemoDialogsTest, TheCharactersJAndLOpenTheDialogsDuringPlayback) {
    // The j opens the time dialog, and the rest of the queued input goes to it. 12 seconds plus
    // the extra one are 1300 updates.
    Events().Text("j12");
    Events().KeyDown(kReturn);
    (void)mApp->RunLoopStep(nullptr); // the message phase: the window procedure takes the keys
    EXPECT_EQ(mApp->mDemoJumpTarget, kLength - 1300);
}

} // namespace
} // namespace Orvel::Test
