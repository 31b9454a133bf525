/*
 * Checks a bar that holds a target and a shown value: setting changes the target, and each update
 * moves the shown value toward it by at most the speed. Dragging sets both at once and reports to
 * the listener. The tests use the layout fixture, whose mouse scripts send presses and releases to
 * the root's focused child, so a script has to move onto a widget before it presses. Drawing is
 * checked on the recorded vertex strips.
 */
#include "game/objects/sObjButton.h"
#include "game/objects/sObjProgress.h"

#include "engine/graphics/Graphics.h"
#include "support/RecordingImage.h"
#include "tests/game/objects/LayoutFixture.h"

#include <gtest/gtest.h>

namespace Orvel {
namespace {

using Test::Box;
using Test::LayoutFixture;

TEST_F(LayoutFixture, ProgressValueIsClampedAndMovesAtMostTheSpeedPerUpdate) {
    auto& bar = Add<sObjProgress>("progLoad", Box(0, 0, 100, 10), {{"_fSpeed", "0.01"}});
    const std::pair<float, float> clamps[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& [set, target] : clamps) {
        bar.SetValue(set);
        EXPECT_EQ(bar.mTarget, target) << set;
    }
    EXPECT_EQ(bar.GetValue(), 0.0f) << "setting moves nothing by itself";
    // The bar stays hidden for the loops below, so its value has to advance without being visible.
    bar.SetVisible(false);
    bar.SetValue(1.0f);
    int updates = 0;
    float last = 0.0f;
    // The limit of 1000 turns a bar that never fills into a failure instead of an endless loop.
    while (!bar.IsFull() && updates < 1000) {
        bar.Update(updates++);
        EXPECT_LE(bar.GetValue() - last, 0.01f + 1e-6f);
        EXPECT_LE(bar.GetValue(), 1.0f);
        last = bar.GetValue();
    }
    // A distance of 1 at 0.01 per update takes 100 updates; rounding in the repeated float
    // additions may shift that by one either way.
    EXPECT_GE(updates, 99) << "full only once the value is exactly 1";
    EXPECT_LE(updates, 101);
    bar.SetValue(0.0f);
    for (int i = 0; i < 101; ++i)
        bar.Update(i);
    EXPECT_EQ(bar.GetValue(), 0.0f) << "and back down at the same speed";
    EXPECT_TRUE(listener.calls.empty()) << "a set value is never reported";
}

TEST_F(LayoutFixture, ProgressWithoutAUsableSpeedShowsItsValueAtOnce) {
    // Zero, negative, not-a-number and empty speeds all behave alike: the next update jumps
    // straight to the target.
    for (const char* speed : {"0", "-0.5", "nan", ""}) {
        auto& bar = Add<sObjProgress>("progLoad", Box(0, 0, 100, 10), {{"_fSpeed", speed}});
        bar.SetValue(0.7f);
        bar.Update(0);
        EXPECT_EQ(bar.GetValue(), 0.7f) << "speed \"" << speed << "\"";
        bar.SetValue(1.0f);
        bar.Update(1);
        EXPECT_TRUE(bar.IsFull()) << "speed \"" << speed << "\"";
    }
}

TEST_F(LayoutFixture, SliderFollowsTheDragClampedToItsEnds) {
    // the axis runs from (100, 60) to (300, 60)
    auto& slider = Add<sObjProgress>("progMusic", Box(100, 50, 200, 20), {{"_fSpeed", "0.01"}});
    slider.SetDraggable(true);
    struct Step {
        const char* script;
        float value;
    };
    // The value is (x - 100) / 200 clamped to 0..1, and y has no effect during a drag: x 150 gives
    // 0.25 at y 60 and at y 500. The first step's press starts the drag that the later steps
    // depend on.
    const Step steps[] = {
        {"m 150,60 d 0", 0.25f}, {"m 250,60", 0.75f},  {"m 400,60", 1.0f},  {"m 20,60", 0.0f},
        {"m 50,500", 0.0f},      {"m 150,500", 0.25f}, {"m 200,-90", 0.5f},
    };
    for (const Step& step : steps) {
        const std::size_t before = listener.sliderValues.size();
        Run(step.script);
        // One report per step: the first step's move comes before the press and reports nothing,
        // while a later move reports even if the value stays 0. The check stops the test on
        // failure, so back() below has an element to read.
        ASSERT_EQ(listener.sliderValues.size(), before + 1) << step.script;
        EXPECT_NEAR(listener.sliderValues.back(), step.value, 1e-6f) << "the value under the pointer: " << step.script;
        EXPECT_EQ(slider.GetValue(), listener.sliderValues.back()) << "shown at once: " << step.script;
        // With the target moved too, a later update has nothing to pull the slider back to.
        EXPECT_EQ(slider.mTarget, slider.GetValue());
    }
    EXPECT_EQ(listener.sliderValues[2], 1.0f) << "beyond the end is exactly 1";
    EXPECT_EQ(listener.sliderValues[3], 0.0f);
    // The release is taken although the pointer is at (200, -90), far above the bar; the move
    // after it no longer drags.
    EXPECT_EQ(Run("u 0 m 250,60"), "U1");
    EXPECT_EQ(listener.sliderValues.size(), std::size(steps)) << "no reports after the release";
    EXPECT_EQ(listener.calls.front().rfind("slider progMusic ", 0), 0u);
}

TEST_F(LayoutFixture, SliderKeepsTheFocusWhileDragged) {
    auto& slider = Add<sObjProgress>("progSound", Box(0, 0, 100, 10), {});
    auto& button = Add<sObjButton>("btnNear", Box(0, 20, 100, 10), {});
    EXPECT_EQ(Run("m 50,5 d 0"), "D0") << "not draggable: not taken";
    EXPECT_TRUE(listener.sliderValues.empty());
    EXPECT_EQ(root.mFocusedChild, nullptr) << "nor does it take the focus";
    slider.SetDraggable(true);
    // The last move is over the button while the slider is still held.
    EXPECT_EQ(Run("m 50,5 d 0 m 50,25"), "D1");
    EXPECT_EQ(root.mFocusedChild, &slider);
    EXPECT_EQ(button.mState, sObjButton::kNormal) << "the button could not take the focus during the drag";
    EXPECT_EQ(Run("u 0 m 50,26"), "U1");
    EXPECT_EQ(root.mFocusedChild, &button);
    EXPECT_EQ(button.mState, sObjButton::kHover);
    // The button was never pressed, so it does not take this release.
    EXPECT_EQ(Run("u 0"), "U0") << "a release goes to the button now";
}

TEST_F(LayoutFixture, ProgressDrawsBackFillAndTheHandleOnTheAxis) {
    AddResource("back", "img\\40x8.png", false, 1, 1);
    AddResource("fill", "img\\solid40x8.png", false, 1, 1);
    AddResource("knob", "img\\solid9x31.png", false, 1, 1);
    auto& bar =
        Add<sObjProgress>("progLoad", Box(10, 20, 200, 20),
                          {{"_keyImg", "fill"}, {"_keyImgBack", "back"}, {"_keyImgCenter", "knob"}, {"_iAlph", "128"}});
    bar.SetValue(0.5f);
    // No speed is given, so this one update brings the shown value to 0.5; drawing uses the shown
    // value, not the target.
    bar.Update(0);
    Orvel::Test::RecordingImage screen(300, 100);
    Graphics graphics(&screen);
    graphics.SetColorizeImages(true);
    bar.Draw(graphics);
    // Strips are recorded in drawing order, so the handle lies on top.
    ASSERT_EQ(screen.mStrips.size(), 3u) << "back, fill, handle";
    EXPECT_FLOAT_EQ(screen.mStrips[0][3].mU, 1.0f) << "the whole back";
    // The fill is cut, not squeezed: half the texture covers half the width, ending at 10 + 200 /
    // 2 = 110.
    EXPECT_FLOAT_EQ(screen.mStrips[1][3].mU, 0.5f) << "half the fill";
    EXPECT_FLOAT_EQ(screen.mStrips[1][3].mX, 110.0f) << "on half the quad";
    // the handle's corner: the axis middle (110, 30) less half its picture (4, 15); the 3D
    // strip holds y negated
    EXPECT_FLOAT_EQ(screen.mStrips[2][1].mX, 106.0f);
    EXPECT_FLOAT_EQ(-screen.mStrips[2][1].mY, 15.0f);
    // The far corner is the near one plus the picture's 9 x 31 size: 106 + 9 and 15 + 31.
    EXPECT_FLOAT_EQ(screen.mStrips[2][2].mX, 115.0f);
    EXPECT_FLOAT_EQ(-screen.mStrips[2][2].mY, 46.0f);
    for (const std::string& call : screen.mCalls)
        EXPECT_NE(call.find(" 80ffffff "), std::string::npos) << "the bar's alpha on every part: " << call;
    bar.SetDraggable(true);
    // The handle covers y 15 to 46 and the bar starts at y 20, so y 17 hits only within the
    // handle's x range of 106 to 115.
    EXPECT_TRUE(bar.MouseDown(110, 17, 0)) << "the handle's picture reaches above the bar";
    EXPECT_FALSE(bar.MouseDown(130, 17, 0));
    bar.ReleaseImages();
    EXPECT_FALSE(IsResourceLoaded("knob"));
    EXPECT_FALSE(IsResourceLoaded("fill"));
}

} // namespace
} // namespace Orvel
