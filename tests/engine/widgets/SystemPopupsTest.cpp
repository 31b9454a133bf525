/*
 * Checks the message boxes shown through the popup host, and two helpers around them. In screen
 * saver mode the text goes to the host's log; otherwise the host prepares, the box is shown unless
 * the application is shutting down, and the host recovers. The host records its calls and the
 * headless boxes record what was shown, so a test compares both.
 */
#include "WidgetTestSupport.h"

#include "engine/widgets/PopupHost.h"
#include "engine/widgets/SystemPopups.h"
#include "platform/headless/HeadlessClipboard.h"
#include "platform/headless/HeadlessMessageBoxes.h"

namespace Orvel::Test {
namespace {

// Records the order of the preparation, the boxes and the recovery.
class RecordingPopupHost : public PopupHost {
public:
    std::vector<std::string> mCalls;
    bool mScreenSaver = false;
    bool mShuttingDown = false;
    std::u16string mFatalTitle;

    bool IsScreenSaverMode() const override { return mScreenSaver; }
    void AppendScreensaverErrorLog(const std::string& text) override { mCalls.push_back("log " + text); }
    void PrepareForSystemPopup() override { mCalls.push_back("prepare"); }
    void RecoverFromSystemPopup() override { mCalls.push_back("recover"); }
    bool IsShuttingDown() const override { return mShuttingDown; }
    std::u16string GetLocalizedString(const std::string& id, const std::u16string& fallback) const override {
        // With mFatalTitle empty the caller's own fallback comes back, so a test can check both
        // the default and the localized title.
        return id == "FATAL_ERROR" && !mFatalTitle.empty() ? mFatalTitle : fallback;
    }
};

class SystemPopupsTest : public ::testing::Test {
protected:
    RecordingPopupHost mHost;
    Platform::HeadlessMessageBoxes mBoxes;
    SystemPopups mPopups{mHost, mBoxes};
};

TEST_F(SystemPopupsTest, BoxesArePreparedForAndRecoveredFrom) {
    mBoxes.ScriptAnswer(Platform::IDNO);
    // The narrow text is read as UTF-8: its two bytes c3 a9 reach the box as one wide character.
    // The scripted answer comes back as the result.
    EXPECT_EQ(mPopups.ShowMessageBox("Save caf\xc3\xa9?", "Question", Platform::MB_YESNO), Platform::IDNO);
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string>{"prepare", "recover"}));
    const auto shown = mBoxes.Log();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, u"Save caf\u00e9?");
    EXPECT_EQ(shown[0].title, u"Question");
    EXPECT_EQ(shown[0].type, Platform::MB_YESNO);
}

// Shutting down drops the box alone. Three calls leave two boxes but 3 * 2 = 6 host calls, so each
// preparation still has its recovery.
TEST_F(SystemPopupsTest, FatalErrorsAreTitledAndSkippedWhileShuttingDown) {
    mPopups.ShowFatalError("Disk full");
    mHost.mFatalTitle = u"Fehler";
    mPopups.ShowFatalErrorWide(u"Kaputt");
    mHost.mShuttingDown = true;
    mPopups.ShowFatalError("Too late");
    const auto shown = mBoxes.Log();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, u"FATAL ERROR");
    EXPECT_EQ(shown[0].type, Platform::MB_ICONERROR);
    EXPECT_EQ(shown[1].title, u"Fehler");
    // Prepared and recovered every time, shown or not.
    EXPECT_EQ(mHost.mCalls.size(), 6u);
}

TEST_F(SystemPopupsTest, ScreenSaverModeLogsInsteadOfShowing) {
    mHost.mScreenSaver = true;
    // Even a yes/no question returns IDOK in this mode, so a caller that compares with IDYES or
    // IDNO matches neither.
    EXPECT_EQ(mPopups.ShowMessageBox("one", "t", Platform::MB_YESNO), Platform::IDOK);
    EXPECT_EQ(mPopups.ShowMessageBoxWide(u"two", u"t", Platform::MB_OK), Platform::IDOK);
    mPopups.ShowFatalError("three");
    mPopups.ShowFatalErrorWide(u"four");
    EXPECT_TRUE(mBoxes.Log().empty());
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string>{"log one", "log two", "log three", "log four"}));
}

TEST_F(SystemPopupsTest, ClipboardTextIsSetOnceAsWideText) {
    Platform::HeadlessClipboard clipboard;
    EXPECT_TRUE(SystemPopups::PutTextOnClipboard(clipboard, "Crash at 0x1234\r\n\xc3\xa9", false));
    EXPECT_EQ(clipboard.GetText(), u"Crash at 0x1234\r\n\u00e9");
    // With true as the last argument the call returns false and leaves the earlier text in place.
    EXPECT_FALSE(SystemPopups::PutTextOnClipboard(clipboard, "other", true));
    EXPECT_EQ(clipboard.GetText(), u"Crash at 0x1234\r\n\u00e9");
}

using SystemPopupsInputTest = WidgetFixture;

// The button goes down and its release never arrives, as when a box takes the input. Recovery has
// to send the release itself, or the manager would keep its capture. A second run finds nothing
// held and sends nothing.
TEST_F(SystemPopupsInputTest, RecoveryReleasesButtonsTheBoxSwallowed) {
    Add("w", Rect(0, 0, 50, 50));
    mManager.HandleMousePosition(5, 5);
    mManager.HandleMouseDown(5, 5, 1);
    TakeLog();
    SystemPopups::RecoverInput(mManager);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"w:up 5 5 0 1"}));
    EXPECT_EQ(mManager.mCaptureMask, 0);
    SystemPopups::RecoverInput(mManager);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{});
}

} // namespace
} // namespace Orvel::Test
