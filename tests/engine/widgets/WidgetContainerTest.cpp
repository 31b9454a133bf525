/*
 * Exercises the widget manager as a container: the sorted child list, the update walk,
 * invalidation, hit tests, modal masks, attachment and the draw pass. Named widgets go in with
 * Add, and after an action the outcome is read back as text: Order gives the names from bottom to
 * top, TakeLog the calls logged since it was last taken, DirtyNames the widgets marked dirty. The
 * invalidation tests call ClearDirty after their setup, so that what they read comes from the
 * action alone. The two drawing tests use widgets on the stack and a recording screen, and take
 * both out of the manager before they end.
 */
#include "WidgetTestSupport.h"

#include "engine/graphics/Graphics.h"

#include "support/RecordingImage.h"

namespace Orvel::Test {
namespace {

using WidgetContainerTest = WidgetFixture;

// One reordering to try. The widgets are named by their index, so start {0, 5, 5} makes a, b and
// c, and expected lists those names from bottom to top after the move.
struct ZOrderCase {
    const char* what;
    std::vector<std::int32_t> start; // z values of a, b, c, ... added in order
    const char* operation;           // "top", "bottom", "behind", "front"
    std::int32_t moved;              // index of the widget moved
    // Read for "behind" and "front"; the rows for "top" and "bottom" hold a plain 0. The value 99
    // is no index but selects a widget that was never added.
    std::int32_t reference;          // index of the reference
    const char* expected;
};

// A newcomer goes after the children with the same z and before the first greater one: c with z 0
// lands between a (0) and b (5), and d with z 5 goes after b.
TEST_F(WidgetContainerTest, AddingKeepsZOrderWithNewcomersOnTopOfTheirEquals) {
    Add("a", {}, 0);
    Add("b", {}, 5);
    Add("c", {}, 0);
    Add("d", {}, 5);
    EXPECT_EQ(Order(mManager), "a c b d");
}

// A move never breaks the sorting by z; it picks the nearest slot the widget's own z permits. With
// z values (0, 1, 5, 1) the list is a b d c; moving b (1) in front of c (5) cannot pass c, so b
// goes after d, the last one not greater, giving a d b c. Moving c (5) behind a (0) in (0, 1, 5,
// 7) puts it before d (7), the first greater one.
TEST_F(WidgetContainerTest, ReorderingKeepsTheListSorted) {
    const ZOrderCase cases[] = {
        {"lower z5 in (0,5,5) lands below its equals", {0, 5, 5}, "bottom", 2, 0, "a c b"},
        {"raise z0 in (0,0,5) lands above its equal", {0, 0, 5}, "top", 0, 0, "b a c"},
        {"raise the top widget stays on top", {0, 0, 0}, "top", 2, 0, "a b c"},
        {"lower among equals goes first", {0, 0, 0}, "bottom", 2, 0, "c a b"},
        {"behind an equal goes right before it", {0, 0, 0}, "behind", 2, 0, "c a b"},
        {"in front of an equal goes right after it", {0, 0, 0}, "front", 0, 1, "b a c"},
        {"in front of a greater z stays below it", {0, 3, 5, 5}, "front", 0, 2, "a b c d"},
        {"smaller z in front of a greater lands after the last not greater", {0, 1, 5, 1}, "front", 1, 2, "a d b c"},
        {"greater z behind a smaller lands before the first greater", {0, 1, 5, 7}, "behind", 2, 0, "a b c d"},
        {"greater z behind a smaller skips equal-or-less ones", {0, 3, 3, 9}, "behind", 3, 0, "a b c d"},
        {"behind a widget that is not a child goes to the top slot", {0, 0}, "behind", 0, 99, "b a"},
    };
    for (const ZOrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The manager is shared by all rows, so the children of the previous row have to go, or
        // their names would turn up in the order compared below.
        mManager.RemoveAllChildren(false, false);
        std::vector<Widget*> widgets;
        for (std::size_t i = 0; i < c.start.size(); ++i) {
            // Index 0 becomes "a", 1 becomes "b" and so on. The vector keeps the order of adding,
            // which is what the moved and reference indices refer to, not the z order.
            widgets.push_back(Add(std::string(1, static_cast<char>('a' + i)), {}, c.start[i]));
        }
        Widget* moved = widgets[static_cast<std::size_t>(c.moved)];
        Widget* stranger = Make("x");
        // The test for 99 has to come before the indexing, since no row has that many widgets.
        Widget* reference = c.reference == 99 ? stranger : widgets[static_cast<std::size_t>(c.reference)];
        // A std::string makes the comparisons below compare text; two const char pointers would
        // compare addresses.
        const std::string op = c.operation;
        if (op == "top") {
            mManager.RaiseToTop(moved);
        } else if (op == "bottom") {
            mManager.LowerToBottom(moved);
        } else if (op == "behind") {
            mManager.PlaceBehind(moved, reference);
        } else {
            // Takes whatever the branches above did not match, so a further operation needs its
            // own branch ahead of this one.
            mManager.PlaceInFrontOf(moved, reference);
        }
        EXPECT_EQ(Order(mManager), c.expected);
    }
}

// The walk must not depend on the current child staying where it was. First b removes itself and c
// is still reached; then a moves itself to the end, where the walk meets it a second time.
TEST_F(WidgetContainerTest, UpdateWalkSurvivesRemovalAndRaisingOfTheWidgetBeingUpdated) {
    LoggingWidget* a = Add("a");
    LoggingWidget* b = Add("b");
    Add("c");
    b->mOnUpdate = [&] { mManager.RemoveChild(b); };
    mManager.UpdateWidgets();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a:update", "b:update", "c:update"}));

    // Raised to the end it is walked again, but its own update runs once.
    mManager.AddChild(b);
    // Puts the returned widget first, so the list is b a c before the second walk.
    mManager.LowerToBottom(b);
    // Without this, b would take itself out of the manager again during the next walk.
    b->mOnUpdate = nullptr;
    a->mOnUpdate = [&] { mManager.RaiseToTop(a); };
    mManager.UpdateWidgets();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b:update", "a:update", "c:update"}));
    EXPECT_EQ(Order(mManager), "b c a");
}

// Here the callback removes the widget the walk would visit next. The walk has to go on from a to
// c without touching b, so a next position saved before a's update would have to be corrected by
// the removal.
TEST_F(WidgetContainerTest, UpdateWalkSurvivesRemovalOfTheNextSibling) {
    LoggingWidget* a = Add("a");
    LoggingWidget* b = Add("b");
    Add("c");
    a->mOnUpdate = [&] { mManager.RemoveChild(b); };
    mManager.UpdateWidgets();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a:update", "c:update"}));
}

// The inner walk starts while the outer one stands at a, and it updates both widgets. The outer
// walk then stops instead of going on to b, which is why the log holds two updates of a but one of
// b. The second call shows that a later walk is complete again.
TEST_F(WidgetContainerTest, UpdateWalkNestedInAnUpdateEndsTheOuterWalkSafely) {
    LoggingWidget* a = Add("a");
    Add("b");
    bool nested = false;
    a->mOnUpdate = [&] {
        // The inner walk updates a as well and so runs this same callback; the flag ends the
        // recursion after one level.
        if (!nested) {
            nested = true; // a modal loop running updates from inside an update
            mManager.UpdateWidgets();
        }
    };
    mManager.UpdateWidgets();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a:update", "a:update", "b:update"}));
    mManager.UpdateWidgets();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a:update", "b:update"}));
}

// The flags a child is updated with come from its own masks and, below the modal base, from the
// masks given with that base. The base itself and what lies above it are exempt from the latter.
TEST_F(WidgetContainerTest, UpdateFlagsFollowMasksAndTheModalBase) {
    LoggingWidget* a = Add("a");
    LoggingWidget* b = Add("b");
    LoggingWidget* c = Add("c");
    a->mFlagMasks.mRemoveFlags = kWidgetUpdate;
    // The first value holds flags to add, the second flags to remove, so widgets below b lose
    // their updates.
    mManager.PushModalBase(b, WidgetFlagsMod{0, kWidgetUpdate});
    mManager.UpdateWidgets();
    // a is masked and below the base; b is the base; c above it.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b:update", "c:update"}));
    // An invisible modal base still switches the update walk.
    b->mVisible = false;
    mManager.UpdateWidgets();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b:update", "c:update"}));
    // The add mask works in the same way: it switches on a flag for c alone, and the walk then
    // marks c dirty though nothing about it changed.
    c->mFlagMasks.mAddFlags = kWidgetInvalidateEveryUpdate;
    ClearDirty();
    mManager.UpdateWidgets();
    EXPECT_TRUE(c->mDirty);
}

// An opaque widget hides what is under it, so "below" stays clean. Of the widgets over mid, which
// spans 10 to 59, "above" starts at 40 and overlaps it; "apart" does not touch it, and "hidden"
// overlaps but is invisible.
TEST_F(WidgetContainerTest, InvalidatingAnOpaqueChildRedrawsOnlyWhatLiesAboveIt) {
    Add("below", Rect(0, 0, 100, 100));
    LoggingWidget* mid = Add("mid", Rect(10, 10, 50, 50));
    Add("above", Rect(40, 40, 50, 50));
    Add("apart", Rect(200, 200, 10, 10));
    LoggingWidget* hidden = Add("hidden", Rect(10, 10, 50, 50));
    hidden->mVisible = false;
    ClearDirty();
    mid->Invalidate();
    EXPECT_EQ(DirtyNames(), "mid above");
    EXPECT_TRUE(mManager.mDirty);
    // Already dirty: nothing more happens.
    mManager.mDirty = false;
    // The manager's flag was cleared by hand while mid is still dirty. Had the call gone past
    // mid's own dirty check, the flag would be set again.
    mid->Invalidate();
    EXPECT_FALSE(mManager.mDirty);
}

// What shows through pane has to be redrawn too, so the search goes down until an opaque widget
// contains its whole area. Pane spans 10 to 109 and cover 0 to 199, so cover is the last one
// marked and floor stays clean. Glassbelow lies between the two, and top overlaps pane from 100 to
// 109; both are marked.
TEST_F(WidgetContainerTest, InvalidatingATranslucentChildRedrawsDownToTheFirstOpaqueCover) {
    Add("floor", Rect(0, 0, 640, 480));
    Add("cover", Rect(0, 0, 200, 200));
    LoggingWidget* glass = Add("glassbelow", Rect(20, 20, 50, 50));
    glass->mHasTransparencies = true;
    LoggingWidget* pane = Add("pane", Rect(10, 10, 100, 100));
    pane->mTranslucent = true;
    Add("top", Rect(100, 100, 50, 50));
    ClearDirty();
    pane->Invalidate();
    EXPECT_EQ(DirtyNames(), "cover glassbelow pane top");
}

// The widget spans 600 to 699 by 400 to 499, which "screen" does not contain. Cut to the 640 by
// 480 screen, the area is 600 to 639 by 400 to 479, and "screen" counts as its cover.
TEST_F(WidgetContainerTest, AreaOutsideTheScreenIsClippedBeforeLookingForACover) {
    Add("screen", Rect(0, 0, 640, 480));
    LoggingWidget* hanging = Add("hanging", Rect(600, 400, 100, 100));
    hanging->mTranslucent = true;
    ClearDirty();
    hanging->InvalidateArea();
    EXPECT_EQ(DirtyNames(), "screen hanging");
}

// Hiding w uncovers floor, so both are marked. Showing it again marks w alone, since it is opaque
// and covers its place by itself.
TEST_F(WidgetContainerTest, HidingInvalidatesWhatLiesUnderAndShowingTheWidgetItself) {
    Add("floor", Rect(0, 0, 640, 480));
    LoggingWidget* w = Add("w", Rect(10, 10, 20, 20));
    ClearDirty();
    w->SetVisible(false);
    EXPECT_EQ(DirtyNames(), "floor w");
    ClearDirty();
    w->SetVisible(true);
    EXPECT_EQ(DirtyNames(), "w");
}

// The hit is the deepest widget of the topmost matching child, with the point given relative to
// that widget. Inner sits at 50 + 5 = 55 on the screen, so (60, 60) becomes (5, 5) in it. Right
// and bottom edges are exclusive: front ends at 149, and 150 misses.
TEST_F(WidgetContainerTest, HitTestFindsTheTopmostDeepestWidget) {
    LoggingWidget* back = Add("back", Rect(0, 0, 100, 100));
    LoggingWidget* front = Add("front", Rect(50, 50, 100, 100));
    LoggingWidget* inner = Make("inner", Rect(5, 5, 10, 10));
    front->AddChild(inner);
    LoggingWidget* ghost = Add("ghost", Rect(0, 0, 640, 480));
    // Ghost lies over the whole screen, above back and front, but is passed over by the search;
    // otherwise it would win at their points.
    ghost->mMouseVisible = false;
    LoggingWidget* inset = Add("inset", Rect(300, 300, 40, 40));
    // Insets shrink the area that answers, not the origin of the coordinates: the widget at 300
    // responds from 310 to 329, and 310 is still reported as 10.
    inset->mInsets = Rect(10, 10, 10, 10);

    struct Case {
        std::int32_t x, y;
        const char* expected;
        std::int32_t wx, wy;
    } const cases[] = {
        {10, 10, "back", 10, 10}, {60, 60, "inner", 5, 5},     {149, 149, "front", 99, 99}, {150, 150, "", 0, 0},
        {305, 305, "", 0, 0},     {310, 310, "inset", 10, 10}, {329, 329, "inset", 29, 29}, {330, 330, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const WidgetHit hit = mManager.FindWidgetAt(c.x, c.y);
        const std::string name = hit.Found() ? static_cast<LoggingWidget*>(hit.mWidget)->mName : "";
        EXPECT_EQ(name, c.expected);
        if (hit.Found()) {
            EXPECT_EQ(hit.mX, c.wx);
            EXPECT_EQ(hit.mY, c.wy);
        }
    }
    // A disabled widget shadows what lies under it; an invisible one does not.
    front->mDisabled = true;
    EXPECT_FALSE(mManager.FindWidgetAt(149, 149).Found());
    EXPECT_TRUE(mManager.FindAnyWidgetAt(149, 149).Found());
    front->mVisible = false;
    // The same point gave inner before. Hiding front takes its child out of the search as well,
    // and the hit falls through to back.
    EXPECT_EQ(mManager.FindWidgetAt(60, 60).mWidget, back);
}

// Under has the area at (10, 10) to itself, yet gives no hit while dialog is the modal base. Later
// is added after the push, so it lies above the base and is not masked.
TEST_F(WidgetContainerTest, BelowTheModalBaseTheModalMasksApplyToHitTests) {
    LoggingWidget* under = Add("under", Rect(0, 0, 100, 100));
    LoggingWidget* dialog = Add("dialog", Rect(50, 50, 100, 100));
    mManager.PushModalBaseDefault(dialog);
    EXPECT_EQ(mManager.FindWidgetAt(10, 10).mWidget, nullptr);
    EXPECT_EQ(mManager.FindWidgetAt(60, 60).mWidget, dialog);
    LoggingWidget* later = Add("later", Rect(0, 0, 20, 20));
    EXPECT_EQ(mManager.FindWidgetAt(10, 10).mWidget, later);
    mManager.PopModalBase(dialog);
    // Asks at (30, 30) because later, which ends at 19, would still answer at (10, 10).
    EXPECT_EQ(mManager.FindWidgetAt(30, 30).mWidget, under);
}

// The answer follows one walk over the tree, here a, child, b: whichever is met first is behind. A
// widget is behind itself, and two widgets outside the tree give false.
TEST_F(WidgetContainerTest, IsBehindWalksContainersBeforeTheirChildren) {
    LoggingWidget* a = Add("a");
    LoggingWidget* b = Add("b");
    LoggingWidget* child = Make("child");
    a->AddChild(child);
    EXPECT_TRUE(mManager.IsBehind(a, b));
    EXPECT_FALSE(mManager.IsBehind(b, a));
    EXPECT_TRUE(mManager.IsBehind(child, b));
    EXPECT_TRUE(mManager.IsBehind(a, child));
    EXPECT_TRUE(mManager.IsBehind(a, a));
    EXPECT_FALSE(mManager.IsBehind(Make("x"), Make("y")));
}

// A child added to a loose parent has no manager yet; it receives one when the parent is attached.
// Screen positions add up along the parents: 10 + 5 and 20 + 6. Removing the parent must also drop
// the focus held by the child, or the manager would keep pointing to a widget that has left it.
TEST_F(WidgetContainerTest, AttachingAndDetachingReachTheWholeSubtree) {
    LoggingWidget* parent = Make("parent", Rect(10, 20, 100, 100));
    LoggingWidget* child = Make("child", Rect(5, 6, 10, 10));
    parent->AddChild(child);
    EXPECT_EQ(child->mManager, nullptr);
    mManager.AddChild(parent);
    EXPECT_EQ(child->mManager, &mManager);
    EXPECT_EQ(child->GetScreenPosition().mX, 15);
    EXPECT_EQ(child->GetScreenPosition().mY, 26);
    mManager.SetKeyboardFocus(child);
    mManager.RemoveChild(parent);
    EXPECT_EQ(child->mManager, nullptr);
    EXPECT_EQ(parent->mParent, nullptr);
    EXPECT_EQ(mManager.mFocusWidget, nullptr);
    EXPECT_FALSE(child->mHasFocus);
}

// Counts its own draws and the clip it was given.
class DrawCountingWidget : public Widget {
public:
    std::int32_t mDraws = 0;
    // Screen coordinates of the latest draw. A second draw in the same pass overwrites it.
    Rect mClip;
    void Draw(Graphics& g) override {
        ++mDraws;
        mClip = g.mClipRect;
    }
};

TEST_F(WidgetContainerTest, DrawPassDrawsDirtyVisibleTopLevelWidgetsWithTheirSubtrees) {
    RecordingImage screen(640, 480);
    mManager.mScreenImage = &screen;
    DrawCountingWidget a;
    DrawCountingWidget b;
    DrawCountingWidget child;
    a.SetBounds(0, 0, 50, 50);
    b.SetBounds(100, 100, 50, 50);
    child.SetBounds(5, 5, 100, 100);
    a.AddChild(&child);
    mManager.AddChild(&a);
    mManager.AddChild(&b);
    // The flags are set by hand so that the pass finds exactly one dirty child of the manager,
    // whatever the adding did to them.
    a.mDirty = true;
    b.mDirty = false;
    EXPECT_TRUE(mManager.DrawDirtyWidgets());
    EXPECT_EQ(a.mDraws, 1);
    EXPECT_EQ(child.mDraws, 1);
    EXPECT_EQ(b.mDraws, 0);
    EXPECT_FALSE(a.mDirty);
    // The child is clipped to its own bounds inside the parent's.
    EXPECT_EQ(child.mClip.mX, 5);
    EXPECT_EQ(child.mClip.mWidth, 45);
    EXPECT_FALSE(mManager.DrawDirtyWidgets());
    // The widgets and the screen are locals and the manager outlives them, so it must let go of
    // all of them before the test returns.
    mManager.RemoveChild(&a);
    mManager.RemoveChild(&b);
    a.RemoveChild(&child);
    mManager.mScreenImage = nullptr;
}

// A changed part redraws, within it, every widget it touches (the one that changed, the one
// under it and the one above), and nothing else; parts far apart are drawn each on its own,
// parts that overlap as one; a whole dirty widget makes the pass whole again.
TEST_F(WidgetContainerTest, ChangedPartsRedrawEverythingInThemClippedToThem) {
    RecordingImage screen(640, 480);
    mManager.mScreenImage = &screen;
    DrawCountingWidget back;
    DrawCountingWidget mover;
    DrawCountingWidget above;
    DrawCountingWidget aside;
    back.SetBounds(0, 0, 640, 480);
    mover.SetBounds(100, 100, 200, 200);
    above.SetBounds(150, 150, 50, 50);
    aside.SetBounds(500, 400, 40, 40);
    for (DrawCountingWidget* w : {&back, &mover, &above, &aside})
        mManager.AddChild(w);
    // Starts from clean widgets, so that the first pass has nothing but the parts below to draw.
    for (DrawCountingWidget* w : {&back, &mover, &above, &aside})
        w->mDirty = false;
    const auto expectClip = [](const DrawCountingWidget& w, const Rect& r) {
        EXPECT_EQ(w.mClip.mX, r.mX);
        EXPECT_EQ(w.mClip.mY, r.mY);
        EXPECT_EQ(w.mClip.mWidth, r.mWidth);
        EXPECT_EQ(w.mClip.mHeight, r.mHeight);
    };
    mover.InvalidatePart(Rect(40, 30, 20, 10));   // (140, 130) on the screen
    mover.InvalidatePart(Rect(50, 35, 20, 10));   // overlaps it: one part (140, 130, 30, 15)
    mover.InvalidatePart(Rect(160, 160, 10, 10)); // (260, 260): far off, a part of its own
    EXPECT_FALSE(mover.mDirty) << "a part leaves the widget itself clean";
    EXPECT_TRUE(mManager.DrawDirtyWidgets());
    // The single part is the box around all parts: from 140 to 270 across and from 130 to 270
    // down, thus 130 by 140.
    ASSERT_TRUE(mManager.LastDrawnPart().has_value());
    EXPECT_EQ(mManager.LastDrawnPart()->mX, 140);
    EXPECT_EQ(mManager.LastDrawnPart()->mWidth, 130);
    EXPECT_EQ(mManager.LastDrawnPart()->mHeight, 140);
    const std::vector<Rect> parts{Rect(140, 130, 30, 15), Rect(260, 260, 10, 10)};
    EXPECT_EQ(mManager.LastDrawnParts(), parts) << "each part on its own";
    // One draw for each of the two parts, because both lie within back and mover.
    EXPECT_EQ(back.mDraws, 2);
    EXPECT_EQ(mover.mDraws, 2);
    // Above begins at y 150, while the first part ends at 145 and the second begins at 260.
    EXPECT_EQ(above.mDraws, 0) << "no part reaches it";
    EXPECT_EQ(aside.mDraws, 0);
    // Each draw stays inside its part, also where a widget clears its clip.
    expectClip(back, Rect(260, 260, 10, 10));
    expectClip(mover, Rect(260, 260, 10, 10));
    // LimitClip sets an outer bound that ClearClipRect falls back to, so the width stays 10 rather
    // than growing to the 640 of the image.
    Graphics limited(&screen);
    limited.LimitClip(Rect(260, 260, 10, 10));
    limited.ClearClipRect();
    EXPECT_EQ(limited.mClipRect.mWidth, 10);
    EXPECT_FALSE(mManager.DrawDirtyWidgets()) << "the parts are drawn once";

    mover.InvalidatePart(Rect(60, 60, 10, 10)); // (160, 160): the widget above is drawn in it
    EXPECT_TRUE(mManager.DrawDirtyWidgets());
    EXPECT_EQ(above.mDraws, 1);
    expectClip(above, Rect(160, 160, 10, 10));

    // Whole and part together: the widgets in the part are drawn whole, the pass is no part.
    mover.InvalidatePart(Rect(0, 0, 10, 10));
    // Nothing but aside is marked whole, yet the pass is no longer limited: mover is drawn with
    // its full width of 200 instead of the 10 of its part.
    aside.mDirty = true;
    EXPECT_TRUE(mManager.DrawDirtyWidgets());
    EXPECT_FALSE(mManager.LastDrawnPart().has_value());
    EXPECT_TRUE(mManager.LastDrawnParts().empty());
    EXPECT_EQ(aside.mDraws, 1);
    // Two draws in the first pass, one in the second and one in this.
    EXPECT_EQ(mover.mDraws, 4);
    EXPECT_EQ(mover.mClip.mWidth, 200);

    // A removed widget's place is drawn again.
    const std::int32_t backDraws = back.mDraws;
    // The place of above, 150 to 199 both ways, becomes a part of its own. Back lies under it and
    // is drawn once more; aside starts at (500, 400) and is not.
    mManager.RemoveChild(&above);
    EXPECT_TRUE(mManager.DrawDirtyWidgets());
    EXPECT_EQ(back.mDraws, backDraws + 1);
    EXPECT_EQ(aside.mDraws, 1) << "far from it, nothing else is drawn";
    for (DrawCountingWidget* w : {&back, &mover, &aside})
        mManager.RemoveChild(w);
    mManager.mScreenImage = nullptr;
}

} // namespace
} // namespace Orvel::Test
