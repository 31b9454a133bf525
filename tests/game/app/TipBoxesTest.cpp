// Every tip box of the sample data, laid out with the build's fonts and pictures: its Next button
// inside the box, and a minigame's tip inside the minigame's dialog.

#include "TipDataFixture.h"

#include "game/services/GameHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Orvel::Test {
namespace {

class TipBoxes : public TipData {
protected:
    // The box's frame edge is 3 px; the button keeps clear of it.
    static constexpr std::int32_t kButtonMargin = 8;

    static bool Inside(const Rect& inner, const Rect& outer, std::int32_t margin) {
        return inner.mX >= outer.mX + margin && inner.mY >= outer.mY + margin &&
               inner.mX + inner.mWidth <= outer.mX + outer.mWidth - margin &&
               inner.mY + inner.mHeight <= outer.mY + outer.mHeight - margin;
    }
};

TEST_F(TipBoxes, EveryNextButtonLiesInsideItsBoxBesideTheSkipBoxAndUnderTheText) {
    std::int32_t buttons = 0;
    for (const auto& step : mTutorial.Steps()) {
        const cTutorialMessage& m = step->mMessage;
        const Rect box{m.mX, m.mY, m.mWidth, m.mHeight};
        EXPECT_TRUE(Inside(box, Rect{0, 0, 1024, 768}, 0))
            << step->mName << " " << BoxText(box) << " leaves the screen";
        if (!m.mButtonShown)
            continue;
        ++buttons;
        const Rect button{m.mButtonX, m.mButtonY, m.mButtonWidth, m.mButtonHeight};
        const Rect skip{m.mSkipX, m.mSkipY, m.mSkipWidth, m.mSkipHeight};
        const Rect text{m.mX + (m.mWidth - m.mTextWidth) / 2, m.mY + m.mTextTop, m.mTextWidth, m.mTextHeight};
        EXPECT_TRUE(Inside(button, box, kButtonMargin))
            << step->mName << "'s Next " << BoxText(button) << " is not inside its box " << BoxText(box);
        EXPECT_TRUE(Inside(skip, box, kButtonMargin))
            << step->mName << "'s skip box " << BoxText(skip) << " is not inside its box " << BoxText(box);
        EXPECT_FALSE(Overlap(button, skip)) << step->mName << "'s Next " << BoxText(button) << " covers the skip box";
        EXPECT_FALSE(Overlap(button, text)) << step->mName << "'s Next " << BoxText(button) << " covers the text";
        // The line that asks to read the tip first stays in the box, off its text.
        struct Area {
            std::string what;
            Rect box;
        };
        ExpectNextFirstLineInside(*step, std::vector<Area>{});
    }
    EXPECT_GT(buttons, 0);
}

// A minigame's tip shows over its dialog: the box, Next button included, stays inside the
// dialog's box, off the level around it.
TEST_F(TipBoxes, MinigameTipsStayInsideTheirDialogs) {
    const std::map<std::string, std::string> dialogs{{"mini_menu", "dlgMenu"},
                                                     {"mini_menu_complete", "dlgMenu"},
                                                     {"mini_menu_process", "dlgMenu"},
                                                     {"mini_menu_incomplete", "dlgMenu"},
                                                     {"mini_money", "dlgMoney"},
                                                     {"mini_bento", "dlgBento"},
                                                     {"mini_blender", "dlgBlender"},
                                                     {"mini_cookies", "dlgCookies"},
                                                     {"mini_fish", "dlgFishtank"},
                                                     {"mini_carver", "dlgOrigami"},
                                                     {"mini_origami", "dlgOrigami"},
                                                     {"mini_pelmen", "dlgOrigami"},
                                                     {"mini_flowers", "dlgFlowers"},
                                                     {"mini_icecreem", "dlgIcecreem"},
                                                     {"mini_pan", "dlgPan"},
                                                     {"mini_shashlik", "dlgShashlik"},
                                                     {"mini_tea", "dlgTea"}};
    std::size_t tips = 0;
    for (const auto& step : mTutorial.Steps()) {
        if (!step->mName.starts_with("mini_"))
            continue;
        ++tips;
        const auto dialog = dialogs.find(step->mName);
        ASSERT_NE(dialog, dialogs.end()) << step->mName << " has no dialog in this test";
        const Rect panel = LayoutRect(dialog->second, dialog->second);
        ASSERT_GT(panel.mWidth, 0) << dialog->second;
        const cTutorialMessage& m = step->mMessage;
        const Rect box{m.mX, m.mY, m.mWidth, m.mHeight};
        EXPECT_TRUE(Inside(box, panel, 0))
            << step->mName << " " << BoxText(box) << " leaves " << dialog->second << " " << BoxText(panel);
    }
    EXPECT_EQ(tips, dialogs.size());
}

// Steps whose arrow is about a button of a screen point at it: the arrow's tip (a text arrow's
// point, a plain arrow's front end) reaches the button as it bobs, and comes from outside it.
TEST_F(TipBoxes, ArrowsPointAtTheButtonTheyAreAbout) {
    struct Case {
        const char* step;
        const char* layout;
        const char* button;
    };
    const Case cases[] = {{"shop_location", "mnShop", "btnLocation"}, {"pre_start", "dlgLevelGoal", "btnStart"}};
    for (const Case& c : cases) {
        const cTutorialStep* step = nullptr;
        for (const auto& candidate : mTutorial.Steps())
            step = candidate->mName == c.step ? candidate.get() : step;
        ASSERT_NE(step, nullptr) << c.step;
        ASSERT_FALSE(step->mArrows.empty()) << c.step;
        const cTutorialArrow& arrow = step->mArrows.front();
        const Rect button = LayoutRect(c.layout, c.button);
        ASSERT_GT(button.mWidth, 0) << c.layout << " " << c.button;
        // The direction's length is the bob: 8 px.
        const float ux = arrow.mDx / 8.0f;
        const float uy = arrow.mDy / 8.0f;
        const float reach = arrow.mHasText ? 0.0f : static_cast<float>(mImages.arrow->GetWidth()) / 2.0f;
        const float tipX = static_cast<float>(arrow.mX) + ux * reach;
        const float tipY = static_cast<float>(arrow.mY) + uy * reach;
        const auto inButton = [&button](float x, float y) {
            return x >= static_cast<float>(button.mX) && x < static_cast<float>(button.mX + button.mWidth) &&
                   y >= static_cast<float>(button.mY) && y < static_cast<float>(button.mY + button.mHeight);
        };
        const std::string where = std::string(c.step) + "'s arrow, its tip at " + std::to_string(tipX) + "," +
                                  std::to_string(tipY) + ", and " + c.button + " " + BoxText(button);
        EXPECT_TRUE(inButton(tipX + arrow.mDx, tipY + arrow.mDy)) << where << ": the tip does not reach the button";
        EXPECT_FALSE(inButton(tipX - 3.0f * arrow.mDx, tipY - 3.0f * arrow.mDy)) << where << ": it starts inside";
    }
}

// The menu game's steps point their arrow down at the first food of a kind, which may stand at
// any place of the column: for every place the arrow stands over the food, off the guests'
// portraits and the tip's box, inside the dialog.
TEST_F(TipBoxes, MenuArrowsPointAtTheFoodOffTheTipAndThePortraits) {
    const char* const menu = "data\\mini\\menu0.ini";
    const auto read = [menu](const char* key) { return ReadIniInt(menu, "main", key); };
    const std::int32_t x = read("x");
    const Rect dialog = LayoutRect("dlgMenu", "dlgMenu");
    const std::array<const char*, 3> portraits{"sprChar0", "sprChar", "sprChar1"};
    std::size_t aimed = 0;
    for (const auto& step : mTutorial.Steps()) {
        if (!step->mName.starts_with("mini_menu_"))
            continue;
        ASSERT_FALSE(step->mArrows.empty()) << step->mName;
        const Rect box = TipBox(step->mMessage);
        for (std::int32_t place = 0; place < 6; ++place) {
            const std::int32_t y = read("y") + read("step_y") / 2 + place * read("step_y");
            // As the game aims it at the plate's middle.
            step->SetFirstArrow(x, y - 20, x, y);
            const Rect arrow = step->mArrows.front().Bounds(mImages);
            const std::string where = step->mName + " at food " + std::to_string(place) + ": arrow " + BoxText(arrow);
            EXPECT_TRUE(arrow.mX <= x && x < arrow.mX + arrow.mWidth && arrow.mY < y)
                << where << " is not over the food";
            EXPECT_FALSE(Overlap(arrow, box)) << where << " covers the tip " << BoxText(box);
            EXPECT_TRUE(Inside(arrow, dialog, 0)) << where << " leaves the dialog";
            for (const char* portrait : portraits)
                EXPECT_FALSE(Overlap(arrow, LayoutRect("dlgMenu", portrait))) << where << " covers " << portrait;
        }
        for (const char* portrait : portraits)
            EXPECT_FALSE(Overlap(box, LayoutRect("dlgMenu", portrait)))
                << step->mName << "'s tip " << BoxText(box) << " covers " << portrait;
        ++aimed;
    }
    EXPECT_EQ(aimed, 3U);
}

} // namespace
} // namespace Orvel::Test
