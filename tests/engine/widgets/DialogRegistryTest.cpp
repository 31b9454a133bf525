/*
 * Checks how the dialog registry keeps its own list of dialogs by id, the widget tree in the
 * manager and the modal state in step. A test makes a dialog on the heap, registers it, and closes
 * it by id or through its modal loop. Closing with both flags set takes the dialog out of the tree
 * at once but only queues its deletion in the host, whose deletion pass frees it later. The loop
 * depth decides whether a queued entry is due, so a dialog can be closed while its own loop is
 * still running.
 */
#include "WidgetTestSupport.h"

#include "engine/widgets/Dialog.h"
#include "engine/widgets/DialogButton.h"
#include "engine/widgets/DialogListener.h"
#include "engine/widgets/DialogRegistry.h"

namespace Orvel::Test {
namespace {

class DialogRegistryTest : public WidgetFixture {
protected:
    DialogListener mListener;
    DialogRegistry mRegistry{mHost, mManager};
    FixedFont mFont{12, 16, 3};

    DialogRegistryTest() {
        mHost.mRegistry = &mRegistry;
        // Both rectangles are equal, so input coordinates and screen coordinates are the same
        // numbers in these tests.
        mManager.SetInputScaling(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    }
    // Dialogs still open are heap objects that point at mListener, so they are freed here, before
    // the members go. The registry gives them up first and the pass then frees them. Setting the
    // depth to 0 in between makes the pass run as at the outermost level.
    ~DialogRegistryTest() override {
        mRegistry.DeleteAllDialogs();
        mHost.mLoopDepth = 0;
        mHost.ProcessDeletions();
    }

    // A dialog owned by the tree from registration on, as the application makes them.
    Dialog* NewDialog(std::int32_t id, bool modal, std::int32_t mode = Dialog::kModeYesNo) {
        // The width stays 0, which makes registration choose the place and size; a test that wants
        // its own calls SetBounds first. The fonts must be set before that, since the height is
        // computed from them.
        auto* dialog = new Dialog(nullptr, nullptr, id, modal, u"Head", u"", u"", mode, &mListener);
        dialog->SetTitleFont(mFont);
        dialog->SetBodyFont(mFont);
        return dialog;
    }
};

// On the 800 by 600 screen the dialog comes out 400 wide at x = (800 - 400) / 2 = 200 and y = 120,
// a fifth of the height. Its height is what it computes for that width. As it is not modal, the
// modal base stays null and the host counts no opening.
TEST_F(DialogRegistryTest, RegisteringPlacesAWidthlessDialogAndAddsItAndItsButtons) {
    Dialog* dialog = NewDialog(5, false);
    mRegistry.RegisterDialogWithId(5, dialog);
    EXPECT_EQ(dialog->mX, 200);
    EXPECT_EQ(dialog->mY, 120);
    EXPECT_EQ(dialog->mWidth, 400);
    EXPECT_EQ(dialog->mHeight, dialog->ComputeHeightForWidth(400));
    EXPECT_EQ(mRegistry.FindDialog(5), dialog);
    EXPECT_EQ(mRegistry.CountDialogs(), 1);
    EXPECT_TRUE(mManager.ContainsChild(dialog));
    EXPECT_TRUE(mManager.ContainsChild(dialog->mYesButton.get()));
    EXPECT_EQ(mManager.mModalBase, nullptr);
    EXPECT_EQ(mHost.mModalOpened, 0);

    // A dialog with a size keeps it.
    Dialog* sized = NewDialog(6, false);
    sized->SetBounds(1, 2, 300, 100);
    mRegistry.RegisterDialogWithId(6, sized);
    EXPECT_EQ(sized->mX, 1);
    // The dialog registered last stands at the front of the list.
    EXPECT_EQ(mRegistry.GetDialogList().front(), sized);
}

TEST_F(DialogRegistryTest, OpeningAnIdAgainReplacesAndQueuesTheOldDialog) {
    Dialog* first = NewDialog(5, false);
    mRegistry.RegisterDialogWithId(5, first);
    Dialog* second = NewDialog(5, false);
    mRegistry.RegisterDialogWithId(5, second);
    EXPECT_EQ(mRegistry.FindDialog(5), second);
    EXPECT_EQ(mRegistry.CountDialogs(), 1);
    // The old dialog is queued but not yet freed, which is why its button can still be read below
    // to see that it left the tree too.
    EXPECT_TRUE(mHost.IsQueued(first));
    EXPECT_FALSE(mManager.ContainsChild(first));
    EXPECT_FALSE(mManager.ContainsChild(first->mYesButton.get()));
}

// Here the old and the new dialog for the id are the same object, so replacing it would queue for
// deletion the very dialog being opened. A second push on the modal stack would also outlast a
// single close.
TEST_F(DialogRegistryTest, RegisteringTheSameDialogAgainKeepsItAlive) {
    Dialog* dialog = NewDialog(5, true);
    mRegistry.RegisterDialogWithId(5, dialog);
    mRegistry.RegisterDialogWithId(5, dialog);
    EXPECT_FALSE(mHost.IsQueued(dialog));
    EXPECT_EQ(mRegistry.FindDialog(5), dialog);
    EXPECT_EQ(mRegistry.GetDialogList().size(), 1u);
    EXPECT_TRUE(mManager.ContainsChild(dialog));
    EXPECT_EQ(mManager.mModalStack.size(), 1u);
    EXPECT_EQ(mHost.mModalOpened, 1);
}

// Modal bases form a stack: closing dialog 2 gives the role back to dialog 1, and closing that
// leaves none. The masks for widgets below the base are cleared with the last one, and the host
// hears of as many closings as openings.
TEST_F(DialogRegistryTest, ModalDialogsPushAndPopTheModalBase) {
    LoggingWidget* below = Add("below", Rect(0, 0, 800, 600));
    Dialog* a = NewDialog(1, true);
    mRegistry.RegisterDialogWithId(1, a);
    EXPECT_EQ(mManager.mModalBase, a);
    EXPECT_EQ(mManager.mBelowModalMasks, mManager.mDefaultModalMasks);
    Dialog* b = NewDialog(2, true);
    mRegistry.RegisterDialogWithId(2, b);
    EXPECT_EQ(mManager.mModalBase, b);
    EXPECT_TRUE(mRegistry.RemoveDialogById(2, true, true));
    EXPECT_EQ(mManager.mModalBase, a);
    EXPECT_TRUE(mRegistry.RemoveDialogById(1, true, true));
    EXPECT_EQ(mManager.mModalBase, nullptr);
    EXPECT_EQ(mManager.mBelowModalMasks, WidgetFlagsMod{});
    EXPECT_EQ(mHost.mModalOpened, 2);
    EXPECT_EQ(mHost.mModalClosed, 2);
    EXPECT_EQ(mManager.FindWidgetAt(5, 5).mWidget, below);
}

// A dialog over the pointer closes: the widget now under the pointer is entered and sees the
// pointer where it is, whether it lies plainly below or is itself the modal base below the dialog
// (a dialog opened from a dialog), so that nothing of it stays hovered from before.
TEST_F(DialogRegistryTest, ClosingADialogEntersTheWidgetNowUnderThePointer) {
    for (const bool belowIsModal : {false, true}) {
        SCOPED_TRACE(belowIsModal ? "below is the modal base" : "below is a plain widget");
        LoggingWidget* below = Add("below", Rect(0, 0, 800, 600));
        if (belowIsModal)
            mManager.PushModalBaseDefault(below);
        (void)mManager.HandleMousePosition(50, 60);
        // The pointer is already at (50, 60) when the dialog opens over it, so registration has to
        // move the hover to the dialog without another mouse event.
        Dialog* dialog = NewDialog(7, true);
        dialog->SetBounds(0, 0, 800, 600);
        mRegistry.RegisterDialogWithId(7, dialog);
        ASSERT_EQ(mManager.mOverWidget, dialog);
        TakeLog();
        EXPECT_TRUE(mRegistry.RemoveDialogById(7, true, true));
        EXPECT_EQ(mManager.mOverWidget, below);
        EXPECT_TRUE(below->mIsOver);
        const std::vector<std::string> log = TakeLog();
        // Only the last two entries are compared, and this check keeps end() - 2 inside the
        // vector.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
                  (std::vector<std::string>{"below:enter", "below:move 50 60"}));
        if (belowIsModal)
            mManager.PopModalBase(below);
        // Both rounds share one manager, so each takes its widget out and frees the closed dialog
        // before the next begins.
        mManager.RemoveChild(below);
        mHost.ProcessDeletions();
    }
}

// With both flags false the registry drops its entry and nothing else. Taking the dialog out of
// the tree and freeing it is then left to the caller, as the last two lines do. The id is unknown
// from then on, so removing it again returns false.
TEST_F(DialogRegistryTest, RemovingWithoutFlagsOnlyForgetsTheDialog) {
    Dialog* dialog = NewDialog(3, false);
    mRegistry.RegisterDialogWithId(3, dialog);
    EXPECT_TRUE(mRegistry.RemoveDialogById(3, false, false));
    EXPECT_TRUE(mManager.ContainsChild(dialog));
    EXPECT_FALSE(mHost.IsQueued(dialog));
    EXPECT_EQ(mRegistry.FindDialog(3), nullptr);
    EXPECT_FALSE(mRegistry.RemoveDialogById(3, true, true));
    mManager.RemoveChild(dialog);
    delete dialog;
}

// Button 1000 maps to 2000 plus the dialog id and button 1001 to 3000 plus it, so dialog 7 gives
// 2007 and 3007. The neighbours 999 and 1002 give an empty result.
TEST_F(DialogRegistryTest, DialogButtonsMapToApplicationButtonIds) {
    struct Case {
        std::int32_t dialog, button;
        std::optional<std::int32_t> expected;
    } const cases[] = {
        {7, 1001, 3007}, {7, 1000, 2007}, {0, 1000, 2000}, {7, 999, std::nullopt}, {7, 1002, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(DialogRegistry::ApplicationButtonId(c.dialog, c.button), c.expected) << c.dialog << " " << c.button;
    }
}

TEST_F(DialogRegistryTest, ADialogClosedInsideItsModalLoopOutlivesTheLoop) {
    Dialog* dialog = NewDialog(9, true);
    mRegistry.RegisterDialogWithId(9, dialog);
    const IntPoint yes{dialog->mYesButton->mX + 2, dialog->mYesButton->mY + 2};
    // The application closes the dialog from its click handler and runs its deletion
    // pass inside the nested loop step.
    class ClosingListener : public DialogListener {
    public:
        DialogRegistry* registry = nullptr;
        void OnDialogButtonClicked(std::int32_t dialogId, std::int32_t) override {
            registry->RemoveDialogById(dialogId, true, true);
        }
    } closer;
    closer.registry = &mRegistry;
    dialog->mDialogListener = &closer;
    std::int32_t steps = 0;
    // The first step clicks the button, and the listener closes the dialog while RunModalLoop is
    // still running on it. The pass right after must hold the deletion back, or the loop would go
    // on in a freed object. The step asks to continue until the fifth call, so stopping after one
    // is due to the dialog; the limit prevents a hang.
    mHost.mLoopStep = [&](bool*) {
        ++steps;
        if (steps == 1) {
            mManager.HandleMousePosition(yes.mX, yes.mY);
            mManager.HandleMouseDown(yes.mX, yes.mY, 1);
            mManager.HandleMouseUp(yes.mX, yes.mY, 1);
        }
        mHost.ProcessDeletions();
        return steps < 5;
    };
    const std::int32_t result = dialog->RunModalLoop(false);
    EXPECT_EQ(result, Dialog::kButtonYes);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(mHost.mDeleted.empty());
    EXPECT_EQ(mRegistry.FindDialog(9), nullptr);
    EXPECT_EQ(mManager.mModalBase, nullptr);
    // The deletion now waits at the caller's depth.
    ASSERT_TRUE(mHost.IsQueued(dialog));
    mHost.ProcessDeletions();
    // The pointer is only compared, not followed, as the dialog is gone by now.
    EXPECT_EQ(mHost.mDeleted, std::vector<Widget*>{dialog});
}

// Called with true, the loop closes the dialog itself once there is a result. The deletion is
// filed at depth 0, the caller's, so that the caller's next pass can free it.
TEST_F(DialogRegistryTest, ModalLoopClosingWhenDoneQueuesTheDialogAtTheCallersDepth) {
    Dialog* dialog = NewDialog(4, true);
    mRegistry.RegisterDialogWithId(4, dialog);
    mHost.mLoopStep = [&](bool*) {
        dialog->OnButtonClicked(Dialog::kButtonNo);
        return true;
    };
    EXPECT_EQ(dialog->RunModalLoop(true), Dialog::kButtonNo);
    EXPECT_EQ(mRegistry.CountDialogs(), 0);
    ASSERT_EQ(mHost.mDeletions.size(), 1u);
    EXPECT_EQ(mHost.mDeletions.front().mDepth, 0);
}

} // namespace
} // namespace Orvel::Test
