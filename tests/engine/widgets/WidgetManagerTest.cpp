/*
 * Feeds raw mouse, key, focus and application events to the widget manager and checks which widget
 * hears of them, in what order and in whose coordinates. Two widgets with empty space between them
 * serve as targets, and each call they receive leaves a line such as "a:move 10 20" in the log. A
 * press starts a capture that sends later mouse events to the pressed widget until the last button
 * is up; disabling, modal bases and loss of activation have to undo hover, capture, focus and held
 * keys. Tests drop the log of their setup with TakeLog before the step they examine.
 */
#include "WidgetTestSupport.h"

#include <cstdlib>

namespace Orvel::Test {
namespace {

using Log = std::vector<std::string>;

// Widget a covers x 0 to 99 and b 200 to 299, both y 0 to 99. Points with x from 100 to 199 hit
// neither, which several tests use as empty space.
class WidgetManagerTest : public WidgetFixture {
protected:
    LoggingWidget* mA = nullptr;
    LoggingWidget* mB = nullptr;

    void SetUp() override {
        mA = Add("a", Rect(0, 0, 100, 100));
        mB = Add("b", Rect(200, 0, 100, 100));
        // Throws away anything logged while adding, so that a test starts with an empty log.
        TakeLog();
    }
};

// Entering is reported before the first move, and a repeated position logs nothing. Moves are
// relative to the widget, so 210 is 10 in b. Going from a to b leaves a first; going to 150 leaves
// b and enters nothing.
TEST_F(WidgetManagerTest, PointerMovesEnterAndLeaveWidgets) {
    mManager.HandleMousePosition(10, 20);
    mManager.HandleMousePosition(10, 20);
    mManager.HandleMousePosition(11, 20);
    mManager.HandleMousePosition(210, 5);
    mManager.HandleMousePosition(150, 5);
    EXPECT_EQ(TakeLog(),
              (Log{"a:enter", "a:move 10 20", "a:move 11 20", "a:leave", "b:enter", "b:move 10 5", "b:leave"}));
    mManager.HandleMousePosition(210, 5);
    mManager.HandleMouseExit();
    EXPECT_EQ(TakeLog(), (Log{"b:enter", "b:move 10 5", "b:leave"}));
    EXPECT_FALSE(mManager.mPointerInside);
    EXPECT_FALSE(mB->mIsOver);
}

// The sign and size of a code become a button and a click count: 1 and 2 are button 0 clicked once
// or twice, -1 and -2 the same for button 1, and 3 is button 2 clicked once.
TEST_F(WidgetManagerTest, ClickCodesReachTheHandlersAsButtonAndCount) {
    struct Case {
        std::int32_t code;
        const char* down;
    } const cases[] = {{1, "a:down 5 5 0 1"},
                       {2, "a:down 5 5 0 2"},
                       {-1, "a:down 5 5 1 1"},
                       {-2, "a:down 5 5 1 2"},
                       {3, "a:down 5 5 2 1"}};
    for (const Case& c : cases) {
        mManager.HandleMouseDown(5, 5, c.code);
        mManager.HandleMouseUp(5, 5, c.code);
        const Log log = TakeLog();
        // Searches the log instead of comparing it whole, since enter, move and up lines may stand
        // around the press.
        EXPECT_NE(std::find(log.begin(), log.end(), c.down), log.end()) << c.code;
        // The release has to clear the capture bit its press set, or the next code would start
        // within an old capture.
        EXPECT_EQ(mManager.mCaptureMask, 0);
    }
}

// While a holds the capture, movement is logged as drags, even at (250, 50) outside its bounds,
// and b hears nothing. Hover is still tracked: a is left when the pointer goes off it and entered
// again when it returns, in both cases after the drag line.
TEST_F(WidgetManagerTest, DragOffAndBackKeepsTheCaptureAndTheReleaseReachesIt) {
    mManager.HandleMousePosition(10, 10);
    mManager.HandleMouseDown(10, 10, 1);
    EXPECT_TRUE(mA->mIsDown);
    TakeLog();
    mManager.HandleMousePosition(250, 50); // over b, but a holds the capture
    mManager.HandleMousePosition(20, 30);  // back on a
    mManager.HandleMouseUp(20, 30, 1);
    EXPECT_EQ(TakeLog(), (Log{"a:drag 250 50", "a:leave", "a:drag 20 30", "a:enter", "a:up 20 30 0 1"}));
    EXPECT_FALSE(mA->mIsDown);
    EXPECT_EQ(mManager.mLastDownWidget, nullptr);
}

// Each held button has a bit in the mask, and the capture ends when the mask is empty. After the
// left release the right button still binds the pointer to a, though mIsDown is already false; the
// second release clears mLastDownWidget.
TEST_F(WidgetManagerTest, CaptureHoldsAcrossBothButtons) {
    mManager.HandleMousePosition(10, 10);
    mManager.HandleMouseDown(10, 10, 1);
    mManager.HandleMouseDown(250, 20, -1); // right over b goes to a, relative to a
    EXPECT_EQ(mManager.mCaptureMask, WidgetManager::kCaptureLeft | WidgetManager::kCaptureRight);
    mManager.HandleMouseUp(250, 20, 1);
    EXPECT_EQ(mManager.mLastDownWidget, mA);
    EXPECT_FALSE(mA->mIsDown);
    mManager.HandleMouseUp(250, 20, -1);
    EXPECT_EQ(mManager.mLastDownWidget, nullptr);
    const Log log = TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "a:down 250 20 1 1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "a:up 250 20 0 1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "a:up 250 20 1 1"), log.end());
    // The last release ends the log: no event for b follows, although the release point lies over
    // it.
    EXPECT_EQ(log.back(), "a:up 250 20 1 1");
}

// A press that hits no widget still captures. Moving onto a with the button held therefore logs
// nothing, and a is entered after the release.
TEST_F(WidgetManagerTest, PressOnEmptySpaceStillCapturesThePointer) {
    mManager.HandleMousePosition(150, 150);
    mManager.HandleMouseDown(150, 150, 1);
    mManager.HandleMousePosition(10, 10);
    EXPECT_EQ(TakeLog(), Log{});
    mManager.HandleMouseUp(10, 10, 1);
    EXPECT_EQ(TakeLog(), (Log{"a:enter", "a:move 10 10"}));
}

// A disabled widget must not be left believing it is hovered, pressed or focused. It gets the
// leave, then a release for each held button at the last pointer position, then the blur.
TEST_F(WidgetManagerTest, DisablingTheCapturingWidgetReleasesItsButtonsAndFocus) {
    // Makes the press below give a the focus, which is where the blur at the end of the log comes
    // from.
    mA->mWantsFocus = true;
    mManager.HandleMousePosition(10, 10);
    mManager.HandleMouseDown(10, 10, 1);
    mManager.HandleMouseDown(10, 10, 3);
    TakeLog();
    mA->SetDisabled(true);
    EXPECT_EQ(TakeLog(), (Log{"a:leave", "a:up 10 10 0 1", "a:up 10 10 2 1", "a:blur"}));
    EXPECT_FALSE(mA->mIsDown);
    EXPECT_FALSE(mA->mIsOver);
    EXPECT_EQ(mManager.mCaptureMask, 0);
    // Enabled again under the pointer, it is entered at once.
    mA->SetDisabled(false);
    // No mouse event was sent in between; the manager goes by the position it remembers.
    EXPECT_EQ(TakeLog(), (Log{"a:enter", "a:move 10 10"}));
}

// The popup covers 50 to 69. A press inside leaves it open; one outside removes it and is then
// still delivered, so a ends up with the capture.
TEST_F(WidgetManagerTest, PressOutsideThePopupDismissesItFirst) {
    LoggingWidget* popup = Add("popup", Rect(50, 50, 20, 20));
    mManager.SetPopupWidget(popup);
    mManager.HandleMouseDown(55, 55, 1);
    mManager.HandleMouseUp(55, 55, 1);
    EXPECT_TRUE(mManager.ContainsChild(popup));
    mManager.HandleMouseDown(10, 10, 1);
    EXPECT_FALSE(mManager.ContainsChild(popup));
    EXPECT_EQ(mManager.mPopupWidget, nullptr);
    EXPECT_EQ(mManager.mLastDownWidget, mA);
}

// Pushing a base cuts off the widgets below at once: a is left, its held button released and its
// focus taken, just as if it had been disabled. The manager remembers that a had the focus and
// returns it on the pop.
TEST_F(WidgetManagerTest, ModalBaseTakesHoverCaptureAndFocusFromWidgetsBelow) {
    mA->mWantsFocus = true;
    mManager.HandleMousePosition(10, 10);
    mManager.HandleMouseDown(10, 10, 1);
    TakeLog();
    LoggingWidget* dialog = Add("dialog", Rect(400, 0, 100, 100));
    mManager.PushModalBaseDefault(dialog);
    EXPECT_EQ(TakeLog(), (Log{"a:leave", "a:up 10 10 0 1", "a:blur"}));
    // Below the base the mouse and keys are gone; the dialog still hears them.
    mManager.HandleMouseDown(10, 10, 1);
    mManager.HandleMouseUp(10, 10, 1);
    mManager.HandleMouseDown(410, 10, 1);
    // The press at (10, 10) left no line, since a is below the base. The one at (410, 10) arrives
    // as (10, 10) in the dialog.
    EXPECT_EQ(TakeLog(), (Log{"dialog:enter", "dialog:move 10 10", "dialog:down 10 10 0 1"}));
    mManager.HandleMouseUp(410, 10, 1);
    // The first press did not need to move the focus; with this set, the next one gives it to the
    // dialog.
    dialog->mWantsFocus = true;
    mManager.HandleMouseDown(410, 10, 1);
    mManager.HandleMouseUp(410, 10, 1);
    EXPECT_EQ(mManager.mFocusWidget, dialog);
    // Takes the focus from the dialog and drops what that logs, so the check after the pop sees
    // nothing but a gaining the focus.
    mManager.SetKeyboardFocus(nullptr);
    TakeLog();
    // Popping restores the old base and gives the focus back.
    mManager.PopModalBase(dialog);
    EXPECT_EQ(mManager.mModalBase, nullptr);
    EXPECT_EQ(mManager.mBelowModalMasks, WidgetFlagsMod{});
    EXPECT_EQ(mManager.mFocusWidget, mA);
    EXPECT_EQ(TakeLog(), Log{"a:focus"});
}

// Bases are popped strictly from the top. Asking for a while b is on top leaves both entries in
// place; after b is popped, a is the base again with the masks it was pushed with.
TEST_F(WidgetManagerTest, PopOfAWidgetNotOnTopDoesNothing) {
    mManager.PushModalBaseDefault(mA);
    mManager.PushModalBaseDefault(mB);
    mManager.PopModalBase(mA);
    EXPECT_EQ(mManager.mModalStack.size(), 2u);
    EXPECT_EQ(mManager.mModalBase, mB);
    mManager.PopModalBase(mB);
    EXPECT_EQ(mManager.mModalBase, mA);
    EXPECT_EQ(mManager.mBelowModalMasks, mManager.mDefaultModalMasks);
}

// When a leaves the manager its entry can no longer serve as a base. Popping b therefore skips it
// and ends with no base and empty masks, rather than masking widgets on behalf of one that is
// gone.
TEST_F(WidgetManagerTest, PoppingPastARemovedBaseEmptiesTheStack) {
    mManager.PushModalBaseDefault(mA);
    mManager.PushModalBaseDefault(mB);
    mManager.RemoveChild(mA);
    mManager.PopModalBase(mB);
    EXPECT_TRUE(mManager.mModalStack.empty());
    EXPECT_EQ(mManager.mModalBase, nullptr);
    EXPECT_EQ(mManager.mBelowModalMasks, WidgetFlagsMod{});
}

// Held keys are released by ascending code, so 16 comes before 65 although it was pressed later,
// and the key-ups go out before the blur. Code 300 gets no key-up because it was never recorded as
// held.
TEST_F(WidgetManagerTest, LosingTheApplicationFocusReleasesHeldKeysInOrder) {
    mManager.SetKeyboardFocus(mA);
    mManager.HandleKeyDown(65);
    mManager.HandleKeyDown(16);
    mManager.HandleKeyDown(300); // outside the table: passed on, not recorded
    TakeLog();
    mManager.OnAppDeactivated();
    EXPECT_EQ(TakeLog(), (Log{"a:keyup 16", "a:keyup 65", "a:blur"}));
    EXPECT_FALSE(mManager.IsKeyDown(16));
    // A second deactivation logs nothing. The focus widget is kept while the application is
    // inactive, so activation gives a its focus line.
    mManager.OnAppDeactivated();
    mManager.OnAppActivated();
    EXPECT_EQ(TakeLog(), Log{"a:focus"});
}

// Key 9 moves the focus along mTabNext, and with key 16 held along mTabPrevious: from a to b, then
// back from b to a.
TEST_F(WidgetManagerTest, TabFollowsTheTabChainAndCtrlTabIsKeptFromTheFocus) {
    mA->mTabNext = mB;
    mA->mTabPrevious = mB;
    mB->mTabPrevious = mA;
    mManager.SetKeyboardFocus(mA);
    mManager.HandleKeyDown(9);
    EXPECT_EQ(mManager.mFocusWidget, mB);
    mManager.HandleKeyUp(9);
    mManager.HandleKeyDown(16);
    mManager.HandleKeyDown(9);
    EXPECT_EQ(mManager.mFocusWidget, mA);
    mManager.HandleKeyUp(16);
    mManager.HandleKeyUp(9);
    TakeLog();
    // With Ctrl held the key-down reaches the focus, the character and key-up do not.
    mManager.HandleKeyDown(17);
    mManager.HandleKeyDown(9);
    mManager.HandleChar(u'\t');
    mManager.HandleKeyUp(9);
    const Log log = TakeLog();
    // Sums the lines of both widgets, so the checks do not depend on which of them has the focus
    // at that moment.
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:keydown 9") + std::count(log.begin(), log.end(), "a:keydown 9"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:char 9") + std::count(log.begin(), log.end(), "b:char 9"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:keyup 9") + std::count(log.begin(), log.end(), "b:keyup 9"), 0);
    // Key 17 is still down. With a named as the receiver, the tab character that was held back
    // before is now delivered.
    mManager.SetCtrlTabWidget(mA);
    mManager.HandleChar(u'\t');
    EXPECT_EQ(TakeLog(), Log{"a:char 9"});
}

// The pointer rests over b throughout, yet b never gets the wheel. Without a focus widget the
// wheel event is dropped; with a focused, a receives it. The character is logged by its code, 120
// for x.
TEST_F(WidgetManagerTest, WheelAndCharactersGoToTheFocusWidget) {
    mManager.HandleMousePosition(210, 10);
    TakeLog();
    mManager.HandleMouseWheel(-1);
    EXPECT_EQ(TakeLog(), Log{});
    mManager.SetKeyboardFocus(mA);
    mManager.HandleMouseWheel(-1);
    mManager.HandleChar(u'x');
    EXPECT_EQ(TakeLog(), (Log{"a:focus", "a:wheel -1", "a:char 120"}));
}

// A window point is taken relative to source, scaled by the ratio of the sizes and moved by the
// corner of dest. Fractions are cut toward zero: 1279 * 640 / 1280 = 639.5 gives 639, and (99 -
// 100) * 640 / 440, about -1.45, gives -1. Points outside source are not clamped.
TEST_F(WidgetManagerTest, PointerScalingMapsTheClientAreaToTheLogicalScreen) {
    struct Case {
        Rect dest, source;
        std::int32_t x, y, ex, ey;
    } const cases[] = {
        {{0, 0, 640, 480}, {0, 0, 1280, 960}, 1279, 959, 639, 479},
        {{0, 0, 640, 480}, {0, 0, 1280, 960}, 0, 0, 0, 0},
        {{0, 0, 640, 480}, {80, 0, 1120, 840}, 80, 839, 0, 479},
        {{10, 20, 640, 480}, {0, 0, 640, 480}, 5, 5, 15, 25},
        {{0, 0, 640, 480}, {100, 0, 440, 480}, 99, 0, -1, 0},
    };
    for (const Case& c : cases) {
        mManager.SetInputScaling(c.dest, c.source);
        const IntPoint p = mManager.ScaleMousePoint(c.x, c.y);
        EXPECT_EQ(p.mX, c.ex);
        EXPECT_EQ(p.mY, c.ey);
        // and back: the window point of a logical point scales onto it, or onto its neighbour
        // where a window smaller than the logical screen skips the point
        const bool exact = c.source.mWidth >= c.dest.mWidth && c.source.mHeight >= c.dest.mHeight;
        // The way back can be exact only if the window has at least one pixel for each logical
        // one. In the last row 440 window columns stand for 640 logical ones, so some logical
        // columns cannot be reached and a difference of 1 is accepted.
        for (const IntPoint logical : {IntPoint{c.ex, c.ey}, IntPoint{0, 0}, IntPoint{333, 217}, IntPoint{639, 479}}) {
            const IntPoint window = mManager.WindowPointOf(logical.mX, logical.mY);
            const IntPoint back = mManager.ScaleMousePoint(window.mX, window.mY);
            EXPECT_LE(std::abs(back.mX - logical.mX), exact ? 0 : 1) << logical.mX << " via " << window.mX;
            EXPECT_LE(std::abs(back.mY - logical.mY), exact ? 0 : 1) << logical.mY << " via " << window.mY;
        }
    }
    EXPECT_EQ(mManager.mWidth, 640);
    mManager.SetInputScaling(Rect(10, 20, 640, 480), Rect(0, 0, 640, 480));
    // The offset of dest counts on both sides: 10 + 640 + 10 across and 20 + 480 + 20 down.
    EXPECT_EQ(mManager.mWidth, 660);
    EXPECT_EQ(mManager.mHeight, 520);
}

// Setting the masks changes nothing while the application is active. After the deactivation the
// mouse flag is taken from the manager's own flags, and even a point inside a finds no widget.
TEST_F(WidgetManagerTest, InactiveMasksApplyWhileTheApplicationIsInactive) {
    mManager.mInactiveMasks = WidgetFlagsMod{0, kWidgetMouse};
    EXPECT_EQ(mManager.GetCurrentWidgetFlags(), kDefaultWidgetFlags);
    mManager.OnAppDeactivated();
    EXPECT_EQ(mManager.GetCurrentWidgetFlags(), kDefaultWidgetFlags & ~kWidgetMouse);
    EXPECT_FALSE(mManager.FindWidgetAt(10, 10).Found());
}

TEST_F(WidgetManagerTest, RemovingTheOverWidgetLeavesItAndRefreshFindsTheNext) {
    LoggingWidget* top = Add("top", Rect(0, 0, 50, 50));
    mManager.HandleMousePosition(10, 10);
    TakeLog();
    mManager.RemoveChild(top);
    // Widget a also lies under the pointer, but the removal does not enter it at this point.
    EXPECT_EQ(TakeLog(), (Log{"top:leave"}));
    top->SetBounds(0, 0, 60, 60);
    mManager.AddChild(top);
    // Adding a widget refreshes the hover at the remembered position, so top is entered without
    // any mouse movement.
    EXPECT_EQ(TakeLog(), (Log{"top:enter", "top:move 10 10"}));
    mManager.RemoveChild(top);
}

TEST_F(WidgetManagerTest, WhileAButtonIsHeldOnlyTheCapturingWidgetStaysHovered) {
    mManager.HandleMousePosition(10, 10);
    mManager.HandleMouseDown(10, 10, 1);
    TakeLog();
    // A widget appearing under the pointer is not entered while a holds the capture.
    LoggingWidget* cover = Add("cover", Rect(0, 0, 50, 50));
    EXPECT_EQ(TakeLog(), (Log{"a:leave"}));
    EXPECT_EQ(mManager.mOverWidget, nullptr);
    // With the cover gone, a is again the topmost widget under the pointer when the button goes
    // up.
    mManager.RemoveChild(cover);
    mManager.HandleMouseUp(10, 10, 1);
    // The release goes to the capturing widget first; hover is worked out anew once the capture
    // has ended.
    EXPECT_EQ(TakeLog(), (Log{"a:up 10 10 0 1", "a:enter", "a:move 10 10"}));
}

// Layers queue with a priority and are drawn from low to high, those of equal priority in the
// order they were added. A limit of 3 draws the one with 2 and keeps both with 5 queued;
// kNoPriority sets no limit and empties the queue.
TEST_F(WidgetManagerTest, DeferredLayersDrawInPriorityOrder) {
    // Draws into a log when its deferred layer is drawn.
    struct Layer : Widget {
        std::vector<std::string>& log;
        std::string name;
        Layer(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
        void DrawDeferredLayer(Graphics&, std::int32_t priority) override {
            log.push_back(name + " " + std::to_string(priority));
        }
    };
    Layer one(mLog, "one");
    Layer two(mLog, "two");
    Layer three(mLog, "three");
    Graphics g(nullptr);
    // No draw pass runs here, so the graphics the layers are handed must be set by hand.
    mManager.mCurrentGraphics = &g;
    mManager.AddDeferredLayer(&one, 5);
    mManager.AddDeferredLayer(&two, 2);
    mManager.AddDeferredLayer(&three, 5);
    mManager.DrawDeferredWidgets(3);
    EXPECT_EQ(TakeLog(), (Log{"two 2"}));
    mManager.DrawDeferredWidgets(WidgetManager::kNoPriority);
    EXPECT_EQ(TakeLog(), (Log{"one 5", "three 5"}));
    EXPECT_TRUE(mManager.mDeferredEntries.empty());
    // The graphics object is a local, and the manager must not keep its address after the test.
    mManager.mCurrentGraphics = nullptr;
}

} // namespace
} // namespace Orvel::Test
