/*
 * Opens, replaces and closes dialogs through the application and checks that its lookup by id, its
 * dialog count and the widget manager's children agree after each step. The fixture starts a fresh
 * application for each test, with a subclass that records button ids in place of the base
 * handlers. Dialog button events are fed straight to the application's dialog callbacks, without
 * mouse input.
 */
#include <gtest/gtest.h>

#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetManager.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

// Records the button ids the application's button listener is told of.
class ButtonApp : public TestApp {
public:
    using TestApp::TestApp;
    std::vector<std::int32_t> downs;
    std::vector<std::int32_t> clicks;
    void OnButtonDown(std::int32_t id) override { downs.push_back(id); }
    void OnButtonClicked(std::int32_t id) override { clicks.push_back(id); }
};

class AppDialogTest : public AppFixture {
protected:
    void SetUp() override {
        mApp = std::make_unique<ButtonApp>(Environment());
        mApp->mProductName = "OrvelTest";
        mApp->mLoadingThreadWanted = false;
        mApp->InitializeApplication();
    }

    Dialog* Open(std::int32_t id, bool modal = false) {
        return mApp->OpenDialog(id, modal, u"Header", u"Some lines", u"", Dialog::kModeYesNo);
    }

    WidgetManager& Manager() { return mApp->GetWidgetManager(); }

    // Destroyed before the members of AppFixture, whose environment it was built from.
    std::unique_ptr<ButtonApp> mApp;
};

TEST_F(AppDialogTest, OpenedDialogIsRegisteredShownAndSizedToTheScreen) {
    Dialog* dialog = Open(5);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(mApp->FindDialog(5), dialog);
    EXPECT_EQ(mApp->CountDialogs(), 1);
    EXPECT_TRUE(Manager().ContainsChild(dialog));
    // Width 0 asks for half the screen's width, centred, a fifth of the height down.
    EXPECT_EQ(dialog->mWidth, 320);
    // The expected numbers fit a 640 x 480 screen: (640 - 320) / 2 = 160 and 480 / 5 = 96.
    EXPECT_EQ(dialog->mX, 160);
    EXPECT_EQ(dialog->mY, 96);
}

TEST_F(AppDialogTest, CloseByIdRemovesTheDialogAndUnknownIdsReportFalse) {
    Dialog* dialog = Open(5);
    EXPECT_FALSE(mApp->CloseDialogById(6));
    EXPECT_TRUE(mApp->CloseDialogById(5));
    EXPECT_FALSE(Manager().ContainsChild(dialog));
    EXPECT_EQ(mApp->FindDialog(5), nullptr);
    EXPECT_EQ(mApp->CountDialogs(), 0);
    EXPECT_FALSE(mApp->CloseDialogById(5)) << "closed once only";
    mApp->ProcessWidgetDeletions(); // the queued deletion frees it (the sanitizer sees a leak otherwise)
}

TEST_F(AppDialogTest, OpeningAnIdAgainReplacesTheOlderDialog) {
    Dialog* first = Open(5);
    Dialog* second = Open(5);
    // From here on the replaced dialog serves only as an address to compare; it is not
    // dereferenced.
    EXPECT_NE(first, second);
    EXPECT_EQ(mApp->FindDialog(5), second);
    EXPECT_EQ(mApp->CountDialogs(), 1);
    EXPECT_FALSE(Manager().ContainsChild(first));
    EXPECT_TRUE(Manager().ContainsChild(second));
}

TEST_F(AppDialogTest, ModalDialogBecomesTheModalBaseUntilClosed) {
    // Closing must bring back whatever base was there before, so it is remembered rather than
    // taken to be null.
    Widget* before = Manager().mModalBase;
    Dialog* dialog = Open(9, true);
    EXPECT_EQ(Manager().mModalBase, dialog);
    mApp->CloseDialog(dialog);
    EXPECT_EQ(Manager().mModalBase, before);
}

// Button 1000 is reported as 2000 plus the dialog id and button 1001 as 3000 plus it, so dialog 7
// gives 2007 and 3007; buttons 1002 and 0 report nothing.
TEST_F(AppDialogTest, DialogButtonsReachTheApplicationAsButtonIds) {
    const struct {
        std::int32_t dialog;
        std::int32_t button;
        std::vector<std::int32_t> reported;
    } cases[] = {{7, 1000, {2007}}, {7, 1001, {3007}}, {12, 1000, {2012}}, {7, 1002, {}}, {7, 0, {}}};
    for (const auto& c : cases) {
        // One application serves all the cases, so ids left from the case before would spoil the
        // comparison.
        mApp->downs.clear();
        mApp->clicks.clear();
        mApp->OnDialogButtonDown(c.dialog, c.button);
        mApp->OnDialogButtonClicked(c.dialog, c.button);
        EXPECT_EQ(mApp->downs, c.reported) << c.dialog << " " << c.button;
        EXPECT_EQ(mApp->clicks, c.reported) << c.dialog << " " << c.button;
    }
}

TEST_F(AppDialogTest, OpenDialogsEndWithTheApplication) {
    Open(1);
    // The modal dialog is still open when the application goes, so the teardown also runs with a
    // modal base set.
    Open(2, true);
    mApp.reset(); // the sanitizer reports any dialog left behind
}

} // namespace
} // namespace Orvel::Test
