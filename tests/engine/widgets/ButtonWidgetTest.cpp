/*
 * Feeds pointer events to a widget manager holding one button and checks what the button reports
 * to its listener, how its hover fade advances and what it draws. The listener turns each call
 * into a line of text, so a test compares a whole sequence at once, order included. Most event
 * tests first move the pointer onto the button, then press, release or update, and take the log
 * between steps. The drawing tests call the button directly, with a recording font for the label
 * and a small memory image for the bevel.
 */
#include "WidgetTestSupport.h"

#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/ButtonWidget.h"

#include "support/MemoryImageFixture.h"

namespace Orvel::Test {
namespace {

using Log = std::vector<std::string>;

// Writes every call as "event id [args]".
class LoggingButtonListener : public ButtonListener {
public:
    Log mCalls;
    void OnButtonDownWithClicks(std::int32_t id, std::int32_t clicks) override {
        mCalls.push_back("down " + std::to_string(id) + " " + std::to_string(clicks));
    }
    void OnButtonClicked(std::int32_t id) override { mCalls.push_back("clicked " + std::to_string(id)); }
    void OnButtonHeld(std::int32_t id) override { mCalls.push_back("held " + std::to_string(id)); }
    void OnButtonHoverStart(std::int32_t id) override { mCalls.push_back("hover " + std::to_string(id)); }
    void OnButtonHoverEnd(std::int32_t id) override { mCalls.push_back("unhover " + std::to_string(id)); }
    void OnButtonHoverMove(std::int32_t id, std::int32_t x, std::int32_t y) override {
        mCalls.push_back("hovermove " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    // Hands over the log and leaves it empty, so the next expectation covers only what happened
    // since. Tests also call it just to discard the events of their setup.
    Log Take() {
        Log out;
        out.swap(mCalls);
        return out;
    }
};

class ButtonWidgetTest : public WidgetFixture {
protected:
    LoggingButtonListener mListener;
    // Declared after the listener it points to, so it is destroyed first.
    ButtonWidget mButton{7, &mListener};

    void SetUp() override {
        // The pointer position 110,110 is therefore 10,10 inside the button, and 300,300 is well
        // outside it.
        mButton.SetBounds(100, 100, 100, 24);
        mManager.AddChild(&mButton);
    }
    // The button is destroyed before the inherited manager, so it has to be taken out while both
    // still exist.
    void TearDown() override { mManager.RemoveChild(&mButton); }
};

TEST_F(ButtonWidgetTest, ClickAndDragOffWithoutClick) {
    mManager.HandleMousePosition(110, 110);
    mManager.HandleMouseDown(110, 110, 1);
    mManager.HandleMouseUp(110, 110, 1);
    EXPECT_EQ(mListener.Take(), (Log{"hover 7", "hovermove 7 10 10", "down 7 1", "clicked 7"}));

    mManager.HandleMouseDown(110, 110, 1);
    EXPECT_TRUE(mButton.IsPressed());
    mManager.HandleMousePosition(300, 300);
    EXPECT_FALSE(mButton.IsPressed()); // drawn released while off the button
    mManager.HandleMousePosition(120, 110);
    EXPECT_TRUE(mButton.IsPressed());
    mManager.HandleMousePosition(300, 300);
    mManager.HandleMouseUp(300, 300, 1);
    // Returning to the button with the mouse held logs a hover but no hovermove, and the release
    // outside logs no click.
    EXPECT_EQ(mListener.Take(), (Log{"down 7 1", "unhover 7", "hover 7", "unhover 7"}));
}

TEST_F(ButtonWidgetTest, DoubleClickAndRightClickAreClicksToo) {
    mManager.HandleMousePosition(110, 110);
    mListener.Take();
    mManager.HandleMouseDown(110, 110, 1);
    mManager.HandleMouseUp(110, 110, 1);
    mManager.HandleMouseDown(110, 110, 2);
    mManager.HandleMouseUp(110, 110, 1);
    // A count of -1 is a right click; the listener is told of one click, the same as for a single
    // left click.
    mManager.HandleMouseDown(110, 110, -1);
    mManager.HandleMouseUp(110, 110, -1);
    EXPECT_EQ(mListener.Take(), (Log{"down 7 1", "clicked 7", "down 7 2", "clicked 7", "down 7 1", "clicked 7"}));
}

TEST_F(ButtonWidgetTest, ReleaseWhileTheApplicationIsInactiveIsNoClick) {
    mManager.HandleMousePosition(110, 110);
    mManager.HandleMouseDown(110, 110, 1);
    mManager.mActive = false;
    mManager.HandleMouseUp(110, 110, 1);
    const Log calls = mListener.Take();
    // Only the absence of a click is required; other events on release are left open.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "clicked 7"), 0);
}

TEST_F(ButtonWidgetTest, HeldButtonRepeatsOncePerUpdate) {
    mManager.HandleMousePosition(110, 110);
    mManager.HandleMouseDown(110, 110, 1);
    mListener.Take();
    for (int i = 0; i < 5; ++i) {
        mManager.UpdateWidgets();
    }
    // One report per update, starting with the first, with no initial delay.
    EXPECT_EQ(mListener.Take(), Log(5, "held 7"));
    mManager.HandleMousePosition(300, 300);
    mListener.Take();
    mManager.UpdateWidgets();
    EXPECT_EQ(mListener.Take(), Log{});
}

// The speeds are amounts per update, and the alpha stops at 0 and 1. In the second case it stays 0
// while the pointer is over, yet the first update after leaving gives 0.75: leaving starts the
// fade out from 1. The steps are exact in binary, so the sums match exactly.
TEST_F(ButtonWidgetTest, OverAlphaFades) {
    struct Case {
        const char* what;
        double fadeIn, fadeOut;
        std::vector<double> whileOver; // after each update while over
        std::vector<double> afterLeaving;
    } const cases[] = {
        {"in 0.25, out 0.5", 0.25, 0.5, {0.25, 0.5, 0.75, 1.0, 1.0}, {0.5, 0.0, 0.0}},
        {"out 0.25 only", 0.0, 0.25, {0.0, 0.0}, {0.75, 0.5, 0.25, 0.0}},
        {"no fades", 0.0, 0.0, {0.0}, {0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mButton.mOverAlpha = 0.0;
        mButton.mOverAlphaFadeInSpeed = c.fadeIn;
        mButton.mOverAlphaFadeOutSpeed = c.fadeOut;
        mManager.HandleMousePosition(110, 110);
        for (const double expected : c.whileOver) {
            mManager.UpdateWidgets();
            EXPECT_DOUBLE_EQ(mButton.mOverAlpha, expected);
        }
        mManager.HandleMousePosition(300, 300);
        for (const double expected : c.afterLeaving) {
            mManager.UpdateWidgets();
            EXPECT_DOUBLE_EQ(mButton.mOverAlpha, expected);
        }
    }
}

TEST_F(ButtonWidgetTest, LabelIsPlacedFromTheFontMetrics) {
    std::vector<std::string> drawn;
    FixedFont font(12, 16, 0, &drawn);
    mButton.SetLabelFont(font);
    // The button is 100 wide, so 60 pixels are spare: centring puts the label at 30, right
    // alignment at 60 and left alignment at 0. The inverted look shifts it by one pixel both ways.
    mButton.mLabel = u"0123456789"; // 40 pixels
    struct Case {
        std::int32_t justification;
        bool inverted;
        const char* expected;
    } const cases[] = {
        {0, false, "0123456789@30,16 0,0,0,255"},
        {1, false, "0123456789@60,16 0,0,0,255"},
        {-1, false, "0123456789@0,16 0,0,0,255"},
        {0, true, "0123456789@31,17 0,0,0,255"},
    };
    for (const Case& c : cases) {
        mButton.mLabelJustification = c.justification;
        mButton.mInverted = c.inverted;
        Graphics g(nullptr);
        mButton.Draw(g);
        ASSERT_FALSE(drawn.empty());
        // The list grows with each draw, so only its last entry belongs to this case.
        EXPECT_EQ(drawn.back(), c.expected);
    }
}

// Golden pixels of the imageless bevel on a 6 x 5 button.
class BevelGoldenTest : public MemoryImageFixture {};

constexpr std::uint32_t W = 0xFFFFFFFF;
constexpr std::uint32_t K = 0xFF000000;
constexpr std::uint32_t M = 0xFF848484;
constexpr std::uint32_t F = 0xFFD4D4D4;

TEST_F(BevelGoldenTest, ReleasedAndPressedBevels) {
    LoggingButtonListener listener;
    ButtonWidget button(1, &listener);
    button.mWidth = 6;
    button.mHeight = 5;
    // The dark right and bottom edges own the corners they share with the light ones; the pressed
    // grid mirrors this with the light edges.
    const std::vector<std::uint32_t> released = {
        W, W, W, W, W, K, //
        W, F, F, F, M, K, //
        W, F, F, F, M, K, //
        W, M, M, M, M, K, //
        K, K, K, K, K, K,
    };
    const std::vector<std::uint32_t> pressed = {
        K, K, K, K, K, W, //
        K, M, M, M, F, W, //
        K, M, F, F, F, W, //
        K, F, F, F, F, W, //
        W, W, W, W, W, W,
    };
    for (const bool inverted : {false, true}) {
        // The fill colour appears in neither grid, so a pixel the button fails to paint shows up
        // as a mismatch.
        auto image = Make(std::vector<std::uint32_t>(30, 0xFF123456), 6);
        Graphics g(image.get());
        button.mInverted = inverted;
        button.Draw(g);
        EXPECT_EQ(Pixels(*image), inverted ? pressed : released);
    }
    // Held down under the pointer draws pressed too.
    button.mInverted = false;
    // The inverted flag is off again, so the pressed look has to come from these two flags
    // together.
    button.mIsDown = true;
    button.mIsOver = true;
    auto image = Make(std::vector<std::uint32_t>(30, 0xFF123456), 6);
    Graphics g(image.get());
    button.Draw(g);
    EXPECT_EQ(Pixels(*image), pressed);
    // Frame-no-draw leaves the face and bevel out.
    button.mFrameNoDraw = true;
    // The button is still down and over here, so the flag must suppress the pressed bevel too.
    auto untouched = Make(std::vector<std::uint32_t>(30, 0xFF123456), 6);
    Graphics g2(untouched.get());
    button.Draw(g2);
    EXPECT_EQ(Changed(*untouched, 0xFF123456), std::vector<std::string>{});
}

} // namespace
} // namespace Orvel::Test
