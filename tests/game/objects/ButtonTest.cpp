/*
 * Drives buttons and check boxes with scripted pointer input and checks what they report, the
 * state they hold and what they draw. Each test adds objects through Add, feeds a script to Run
 * and compares the string it returns: D and U mark a press and a release, and the digit tells
 * whether the object took it. In a script, m moves the pointer, d and u press and release the
 * numbered mouse button, and t runs that many updates. A press counts only after a move has put
 * the pointer over the object. Calls() gives the listener's log in order, so reports can be
 * checked apart from the results.
 */
#include "game/objects/sObjButton.h"
#include "game/objects/sObjCheck.h"

#include "engine/graphics/Graphics.h"
#include "support/RecordingImage.h"
#include "tests/game/objects/LayoutFixture.h"

#include <gtest/gtest.h>

namespace Orvel {
namespace {

using Test::Box;
using Test::LayoutFixture;
using Test::StripCel;

// Cel numbers count from 1. The button's three stand for normal, hover and pressed, the check
// box's two for unchecked and checked. With two columns hover and pressed share cel 2, and with
// four the button skips cel 1 and uses 2 to 4. A count without a layout of its own, such as 5,
// puts cel 1 everywhere.
TEST_F(LayoutFixture, CelMapsFollowTheImageColumns) {
    struct Case {
        int columns;
        std::array<std::int32_t, 3> button;
        std::array<std::int32_t, 2> check;
    };
    const Case cases[] = {
        {1, {1, 1, 1}, {1, 1}}, {2, {1, 2, 2}, {1, 2}}, {3, {1, 2, 3}, {2, 3}},
        {4, {2, 3, 4}, {1, 1}}, {5, {1, 1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        const std::string key = "strip" + std::to_string(c.columns);
        // The image is 4 pixels wide for each column and 4 high, so a cel stays 4 x 4 whatever the
        // count: three columns use a 12 x 4 picture.
        AddResource(key, "img\\" + std::to_string(c.columns * 4) + "x4.png", false, c.columns, 1);
        auto& button = Add<sObjButton>("btn", Box(0, 0, 10, 10), {{"_keyImg", key}});
        auto& check = Add<sObjCheck>("chk", Box(0, 0, 10, 10), {{"_keyImg", key}});
        EXPECT_EQ(button.mCelMap, c.button) << c.columns << " columns";
        EXPECT_EQ(check.mCelMap, c.check) << c.columns << " columns";
    }
    auto& bare = Add<sObjButton>("bare", Box(0, 0, 10, 10), {});
    // The map is filled by hand before SetListener runs, so a call that rebuilt it without an
    // image would show up as a change.
    bare.mCelMap = {2, 3, 4};
    bare.SetListener(&listener);
    EXPECT_EQ(bare.mCelMap, (std::array<std::int32_t, 3>{2, 3, 4})) << "without an image the map stays";
}

// A click needs a press that was taken and a release before the pointer leaves. Dragging off drops
// the pressed state for good: coming back gives hover again, but the release then returns 0 and
// nothing is reported. The border belongs to the button, so (10, 10) still hits a 10 x 10 box at
// the origin.
TEST_F(LayoutFixture, ButtonClicksOnlyOnAReleaseWhileStillPressed) {
    struct Case {
        const char* what;
        const char* script;
        const char* results;
        std::int32_t state;
        const char* calls;
        // Stands last with a default so that rows can leave it out. The one row that sets it uses
        // 254, which shows that a button even one step below full alpha refuses the press.
        std::int32_t alpha = 255;
    };
    const Case cases[] = {
        {"plain click", "m 5,5 d 0 u 0", "D1U1", sObjButton::kHover, "click btnA"},
        {"middle button", "m 5,5 d 1 u 1", "D1U1", sObjButton::kHover, "click btnA"},
        {"a second release clicks no more", "m 5,5 d 0 u 0 u 0", "D1U1U0", sObjButton::kHover, "click btnA"},
        {"press, drag off, release", "m 5,5 d 0 m 50,50 u 0", "D1U0", sObjButton::kNormal, ""},
        {"press, drag off and back, release", "m 5,5 d 0 m 50,50 m 5,5 u 0", "D1U0", sObjButton::kHover, ""},
        {"right button", "m 5,5 d -1 u -1", "D0U0", sObjButton::kHover, ""},
        {"press without hover", "d 0 u 0", "D0U0", sObjButton::kNormal, ""},
        {"press on the border", "m 10,10 d 0 u 0", "D1U1", sObjButton::kHover, "click btnA"},
        {"press during a fade", "m 5,5 d 0 u 0", "D0U0", sObjButton::kHover, "", 254},
        {"two clicks", "m 5,5 d 0 u 0 d 0 u 0", "D1U1D1U1", sObjButton::kHover, "click btnA; click btnA"},
    };
    for (const Case& c : cases) {
        listener.calls.clear();
        // The fixture lives through all rows, so the focus could still point at the button of the
        // row before, which nodes.clear() has taken away.
        root.mFocusedChild = nullptr;
        auto& button = Add<sObjButton>("btnA", Box(0, 0, 10, 10), {{"_iAlph", std::to_string(c.alpha)}});
        EXPECT_EQ(Run(c.script), c.results) << c.what;
        EXPECT_EQ(button.mState, c.state) << c.what;
        EXPECT_EQ(Calls(), c.calls) << c.what;
        nodes.clear();
    }
}

TEST_F(LayoutFixture, ButtonIgnoresPressesWhileAnAnimationPlays) {
    auto& button = Add<sObjButton>("btnA", Box(0, 0, 10, 10),
                                   {{"_iAniKey_pop", "10"},
                                    {"_iAniRate_pop", "10"},
                                    {"_sAniKey_pop_1", "s(1,1)"},
                                    {"_sAniKey_pop_10", "s(2,2)"},
                                    {"_sAnimYet", "pop"}});
    // Stops here if the animation did not start, since the refused press below would then prove
    // nothing.
    ASSERT_TRUE(button.IsPlaying());
    EXPECT_EQ(Run("m 5,5 d 0 u 0"), "D0U0");
    EXPECT_EQ(button.mState, sObjButton::kHover);
    // The script has no move: the press relies on the hover gained while the animation was still
    // running. The log must show the end of the animation before the click.
    EXPECT_EQ(Run("t 120 d 0 u 0"), "D1U1") << "the animation ended after a second";
    EXPECT_EQ(Calls(), "end btnA pop; click btnA");
}

TEST_F(LayoutFixture, HoverMovesTheFocusBetweenSiblings) {
    auto& left = Add<sObjButton>("btnLeft", Box(0, 0, 10, 10), {});
    auto& right = Add<sObjButton>("btnRight", Box(20, 0, 10, 10), {});
    // Moves add nothing to the result string, only presses and releases do.
    EXPECT_EQ(Run("m 5,5"), "");
    EXPECT_EQ(root.mFocusedChild, &left);
    // The pointer jumps from one button to the other without crossing empty space, so the same
    // move has to take the focus from the left button and give it to the right one.
    EXPECT_EQ(Run("m 25,5 d 0 u 0"), "D1U1");
    EXPECT_EQ(root.mFocusedChild, &right);
    EXPECT_EQ(left.mState, sObjButton::kNormal);
    EXPECT_EQ(Calls(), "click btnRight");
    EXPECT_EQ(Run("m 50,50 d 0"), "D0") << "dragging off a focused button drops the focus";
    EXPECT_EQ(root.mFocusedChild, nullptr);
    right.SetVisible(false);
    EXPECT_EQ(Run("m 25,5 d 0"), "D0") << "an invisible button takes no focus";
}

TEST_F(LayoutFixture, FourColumnButtonShowsCelsTwoToFourAndFadesTheOldCel) {
    AddResource("btn4", "img\\16x4.png", false, 4, 1);
    auto& button = Add<sObjButton>("btnA", Box(0, 0, 10, 10), {{"_keyImg", "btn4"}});
    // Lists the cels of one draw in drawing order, each with its alpha in hex. Later entries lie
    // on top, so "3/ff 2/f0" is the new cel with the old one fading out above it.
    const auto drawn = [&] {
        Orvel::Test::RecordingImage screen(64, 64);
        Graphics graphics(&screen);
        graphics.SetColorizeImages(true);
        button.Draw(graphics);
        std::string out;
        // Strip i is matched with call i, which holds as long as the button's draw records nothing
        // but strips. The colour follows the bracket that closes the clip, and its first two
        // digits are the alpha.
        for (std::size_t i = 0; i < screen.mStrips.size(); ++i) {
            const std::string& call = screen.mCalls[i];
            const std::size_t colour = call.find(") ", call.find(" clip ")) + 2;
            out += (i > 0 ? " " : "") + std::to_string(StripCel(screen.mStrips[i], 4)) + "/" +
                   call.substr(colour, 2); // cel / alpha byte
        }
        return out;
    };
    EXPECT_EQ(drawn(), "2/ff");
    Run("m 5,5");
    EXPECT_EQ(drawn(), "3/ff 2/ff") << "hover over the fading normal cel";
    Run("t 1");
    // The fade loses 15 for each update: 255 - 15 = 240, after 16 updates 255 - 240 = 15 (0f), and
    // the 17th reaches 0, where the old cel is no longer drawn.
    EXPECT_EQ(button.mFadeAlpha, 240);
    EXPECT_EQ(drawn(), "3/ff 2/f0");
    Run("t 15");
    EXPECT_EQ(drawn(), "3/ff 2/0f") << "16 updates leave 15";
    Run("t 1");
    EXPECT_EQ(drawn(), "3/ff") << "gone after 17 updates";
    Run("d 0");
    EXPECT_EQ(drawn(), "4/ff 3/ff");
    // The 17 updates finish the fade from hover to pressed first, so that the release starts a new
    // one with a single old cel.
    Run("t 17 u 0");
    EXPECT_EQ(drawn(), "3/ff 4/ff") << "the release fades the pressed cel";
    button.SetAlpha(100);
    EXPECT_EQ(drawn(), "3/64 4/64") << "the fade never shows above the button's alpha";
}

TEST_F(LayoutFixture, ButtonTextUsesTheStateFontAndSitsInTheMiddle) {
    std::vector<std::string> drawn;
    Orvel::Test::LogFont normal(&drawn, "N:");
    Orvel::Test::LogFont pressed(&drawn, "P:");
    // Separates two ways to have no font: FONT_UNBOUND is reported as found but leaves the pointer
    // untouched, while a name such as FONT_MISSING is reported as not found.
    GetObjectServices().findFont = [&](const std::string& name, Font*& font) {
        if (name == "FONT_NORMAL")
            font = &normal;
        else if (name == "FONT_PRESSED")
            font = &pressed;
        return name == "FONT_NORMAL" || name == "FONT_PRESSED" || name == "FONT_UNBOUND";
    };
    gTextTable = {{"txtOk", u"ok"}};
    struct Case {
        const char* what;
        std::vector<sProperty> fonts;
        const char* script;
        // Across, the box's centre is 30 and the two letters take 10 pixels, so the text starts at
        // 25. Without a normal font only the vertical centring is lost: the baseline lies at 20 +
        // 8 = 28.
        const char* line;
    };
    // a 40 x 30 box at (10, 20): one 10-pixel line centred, its top at 35 - 5 and baseline 8 lower
    const Case cases[] = {
        {"normal", {{"_sFont", "FONT_NORMAL"}}, "", "N:ok@25,38 a255"},
        {"hover without an active font",
         {{"_sFont", "FONT_NORMAL"}, {"_sFontActive", "FONT_MISSING"}},
         "m 15,25",
         "N:ok@25,38 a255"},
        {"hover in the pressed font's place",
         {{"_sFont", "FONT_NORMAL"}, {"_sFontActive", "FONT_PRESSED"}},
         "m 15,25",
         "P:ok@25,38 a255"},
        {"pressed moves one pixel",
         {{"_sFont", "FONT_NORMAL"}, {"_sFontPressed", "FONT_PRESSED"}},
         "m 15,25 d 0",
         "P:ok@26,39 a255"},
        {"pressed without a pressed font", {{"_sFont", "FONT_NORMAL"}}, "m 15,25 d 0", "N:ok@26,39 a255"},
        {"no normal font: not centred", {{"_sFontActive", "FONT_PRESSED"}}, "m 15,25", "P:ok@25,28 a255"},
        {"a bound name without a font", {{"_sFont", "FONT_UNBOUND"}}, "", ""},
    };
    for (const Case& c : cases) {
        drawn.clear();
        root.mFocusedChild = nullptr;
        std::vector<sProperty> properties = c.fonts;
        properties.push_back({"_keyText", "txtOk"});
        Add<sObjButton>("btnOk", Box(10, 20, 40, 30), properties);
        Run(c.script);
        Orvel::Test::RecordingImage screen(100, 100);
        Graphics graphics(&screen);
        nodes.back()->Draw(graphics);
        // the last line: measuring the height goes through the font too
        EXPECT_EQ(drawn.empty() ? "" : drawn.back(), c.line) << c.what;
        nodes.clear();
    }
}

// Unlike the button, the box acts on the press, so the release has nothing left to do and returns
// 0. Either accepted mouse button toggles it, and each toggle reports the new value as 1 or 0.
TEST_F(LayoutFixture, CheckBoxTogglesAndReportsOnThePress) {
    AddResource("chk2", "img\\8x4.png", false, 2, 1);
    auto& check = Add<sObjCheck>("chkSound", Box(0, 0, 10, 10), {{"_keyImg", "chk2"}});
    EXPECT_EQ(Run("d 0"), "D0") << "not under the pointer";
    EXPECT_EQ(Run("m 5,5 d 0"), "D1");
    EXPECT_TRUE(check.IsChecked());
    EXPECT_EQ(Run("u 0"), "U0") << "the release does nothing";
    EXPECT_EQ(Run("d -1"), "D0") << "right button";
    EXPECT_EQ(Run("d 1"), "D1");
    EXPECT_FALSE(check.IsChecked());
    EXPECT_EQ(Calls(), "check chkSound 1; check chkSound 0");
    check.SetChecked(true);
    EXPECT_EQ(Calls(), "check chkSound 1; check chkSound 0") << "set by the program: no report";
    Orvel::Test::RecordingImage screen(64, 64);
    Graphics graphics(&screen);
    check.Draw(graphics);
    ASSERT_EQ(screen.mStrips.size(), 1u);
    // A two-column strip gives the check box the map {1, 2}, so the checked state shows cel 2.
    EXPECT_EQ(StripCel(screen.mStrips[0], 2), 2);
    EXPECT_EQ(Run("m 50,50 d 0"), "D0") << "the pointer left it";
    check.SetVisible(false);
    EXPECT_EQ(Run("m 5,5 d 0"), "D0") << "an invisible box does not hover";
    EXPECT_TRUE(check.mAnimations.empty());
}

} // namespace
} // namespace Orvel
