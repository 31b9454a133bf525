/*
 * Checks what a single widget does by itself: its colour table, click code conversion, setters,
 * digit counting, number and text drawing, and cursor requests. Plain widgets are enough where no
 * manager is needed; tests on events or invalidation attach a logging widget. Drawing is checked
 * through a recording image or a font that writes down each string with its position and colour.
 */
#include "WidgetTestSupport.h"

#include "engine/graphics/MemoryImage.h"

#include "support/RecordingImage.h"

namespace Orvel::Test {
namespace {

using WidgetTest = WidgetFixture;

// Setting entry 5 of an empty table creates six entries, the five skipped ones in opaque black.
// Reading never grows the table: an index past the end, or -1, yields black or the fallback passed
// in.
TEST_F(WidgetTest, ColourTableGrowsWithOpaqueBlackAndAnswersDefaultsPastItsEnd) {
    Widget w;
    const Color c(1, 2, 3, 4);
    w.SetColor(5, c);
    ASSERT_EQ(w.mColors.size(), 6u);
    for (std::int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(w.GetColor(i), Color(0, 0, 0, 255));
    }
    EXPECT_EQ(w.GetColor(5), c);
    EXPECT_EQ(w.GetColor(9), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColorOr(9, c), c);
    EXPECT_EQ(w.GetColorOr(-1, c), c);
    static constexpr std::array<std::int32_t, 4> kRows[] = {{10, 20, 30, 40}, {50, 60, 70, 80}};
    w.SetColorsRGBA(kRows);
    // Two rows replace the six earlier entries instead of being merged into them.
    ASSERT_EQ(w.mColors.size(), 2u);
    EXPECT_EQ(w.GetColor(1), Color(50, 60, 70, 80));
}

TEST_F(WidgetTest, ClickCodesConvertToButtonAndCount) {
    struct Case {
        std::int32_t code, button, count;
    } const cases[] = {
        {1, kMouseLeft, 1}, {2, kMouseLeft, 2}, {-1, kMouseRight, 1}, {-2, kMouseRight, 2}, {3, kMouseMiddle, 1}};
    for (const Case& c : cases) {
        const MouseClick click = MouseClick::FromCode(c.code);
        EXPECT_EQ(click.mButton, c.button) << c.code;
        EXPECT_EQ(click.mCount, c.count) << c.code;
    }
    LoggingWidget* w = Add("w");
    w->OnMouseDownCode(1, 2, -2);
    w->OnMouseUpCode(1, 2, 3);
    // The code variants convert and pass on to the ordinary handlers: -2 arrives as button 1 with
    // count 2, and 3 as button 2 with count 1.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"w:down 1 2 1 2", "w:up 1 2 2 1"}));
}

// Each setter is given the value the widget already has, and must return before marking anything
// for redraw. MoveTo then makes a real change of position and keeps the size.
TEST_F(WidgetTest, SettersThatChangeNothingInvalidateNothing) {
    LoggingWidget* w = Add("w", Rect(1, 2, 3, 4));
    ClearDirty();
    w->SetBounds(1, 2, 3, 4);
    w->SetVisible(true);
    w->SetDisabled(false);
    EXPECT_EQ(DirtyNames(), "");
    EXPECT_FALSE(mManager.mDirty);
    w->MoveTo(5, 6);
    EXPECT_EQ(w->GetBounds().mX, 5);
    EXPECT_EQ(w->GetBounds().mWidth, 3);
    EXPECT_TRUE(mManager.mDirty);
}

TEST_F(WidgetTest, DecimalDigitsAreCounted) {
    const Widget w;
    // Covers both sides of a power of ten; zero counts as one digit.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1},    {9, 1},         {10, 2},         {999, 3},
                                                           {1000, 4}, {999999999, 9}, {1000000000, 10}};
    for (const auto& [n, digits] : cases) {
        EXPECT_EQ(w.CountDecimalDigits(n), digits) << n;
    }
}

// The strip holds ten cels, so each is 100 / 10 = 10 wide, and the gap of 2 makes a step of 12.
// The result is the number of digits drawn.
TEST_F(WidgetTest, NumbersAreDrawnDigitByDigitFromTheDigitStrip) {
    RecordingImage screen(640, 480);
    RecordingImage digits(100, 16);
    Graphics g(&screen);
    Widget w;
    EXPECT_EQ(w.DrawNumberFromDigitImage(g, 305, 50, 7, &digits, 2), 3);
    // Cels 3, 0 and 5 land at x, x + 12, x + 24; the strip is shifted so one cel shows.
    const char* expected[] = {" 50,7 (30,0,10,16)", " 62,7 (0,0,10,16)", " 74,7 (50,0,10,16)"};
    ASSERT_EQ(screen.mCalls.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(screen.mCalls[i].find(expected[i]), std::string::npos) << screen.mCalls[i];
    }
}

// The text is 20 wide, so it starts at (100 - 20) / 2 = 40, and its box begins 12 above the given
// y of 20. With a shadow the box is the union of both: an offset of (2, 2) extends it to 22 by 18,
// while (-2, -2) also moves its corner to (38, 6).
TEST_F(WidgetTest, CentredTextAndItsShadowCoverTheExpectedRectangles) {
    std::vector<std::string> drawn;
    FixedFont font(12, 16, 0, &drawn);
    Graphics g(nullptr);
    g.SetFont(&font);
    Widget w;
    w.mWidth = 100;
    const Rect plain = w.DrawCenteredText(g, 20, u"abcde");
    EXPECT_EQ(plain.mX, 40);
    EXPECT_EQ(plain.mY, 8);
    EXPECT_EQ(plain.mWidth, 20);
    EXPECT_EQ(plain.mHeight, 16);
    const Rect down = w.DrawCenteredTextShadowed(g, 20, u"abcde", Color(1, 1, 1), Color(0, 0, 0), IntPoint{2, 2});
    EXPECT_EQ(down.mX, 40);
    EXPECT_EQ(down.mY, 8);
    EXPECT_EQ(down.mWidth, 22);
    EXPECT_EQ(down.mHeight, 18);
    const Rect up = w.DrawCenteredTextShadowed(g, 20, u"abcde", Color(1, 1, 1), Color(0, 0, 0), IntPoint{-2, -2});
    EXPECT_EQ(up.mX, 38);
    EXPECT_EQ(up.mY, 6);
    EXPECT_EQ(up.mWidth, 22);
    EXPECT_EQ(up.mHeight, 18);
    // The shadow first, the text over it, and the text colour is left set.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[1], "abcde@42,22 0,0,0,255");
    EXPECT_EQ(drawn[2], "abcde@40,20 1,1,1,255");
    EXPECT_EQ(g.GetColor(), Color(1, 1, 1));
}

// A widget without a manager has no host to ask, so nothing is recorded. Once attached, entering
// it requests the hand and leaving it the arrow.
TEST_F(WidgetTest, HandCursorIsAskedForOnlyWhileAttached) {
    Widget loose;
    loose.ShowHandCursor(true);
    EXPECT_TRUE(mHost.mCursorKinds.empty());
    LoggingWidget* w = Add("w", Rect(0, 0, 50, 50));
    w->mWantsHandCursor = true;
    mManager.HandleMousePosition(5, 5);
    mManager.HandleMousePosition(60, 60);
    EXPECT_EQ(mHost.mCursorKinds, (std::vector<std::int32_t>{WidgetHost::kCursorHand, WidgetHost::kCursorArrow}));
}

} // namespace
} // namespace Orvel::Test
