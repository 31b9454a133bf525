// Every tip box of the sample data, laid out with the build's fonts and pictures: its Next button
// inside the box, and a minigame's tip inside the minigame's dialog.

#include "TipDataFixture.h"

#include "game/services/GameHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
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
        const Rect text{m.mX + (m.mWidth - m.mTextWidth) / 2, m.mY + 60, m.mTextWidth, m.mTextHeight};
        EXPECT_TRUE(Inside(button, box, kButtonMargin))
            << step->mName << "'s Next " << BoxText(button) << " is not inside its box " << BoxText(box);
        EXPECT_TRUE(Inside(skip, box, kButtonMargin))
            << step->mName << "'s skip box " << BoxText(skip) << " is not inside its box " << BoxText(box);
        EXPECT_FALSE(Overlap(button, skip)) << step->mName << "'s Next " << BoxText(button) << " covers the skip box";
        EXPECT_FALSE(Overlap(button, text)) << step->mName << "'s Next " << BoxText(button) << " covers the text";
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

// The menu game's steps aim their arrow at the first food of a kind, which may stand at any
// place of the column: for every place the arrow points along the food's row (plate, then the
// cook's star) from beside it, covering neither, nor the guests' portraits or the tip's box.
TEST_F(TipBoxes, MenuArrowsPointAtTheFoodFromBesideIt) {
    const char* const menu = "data\\mini\\menu0.ini";
    const auto read = [menu](const char* key) { return ReadIniInt(menu, "main", key); };
    const float scale = ReadIniFloat(menu, "main", "normal_scale");
    const auto plate = PictureOfSize("../../mini/menu/menu_red", 1);
    const auto star = PictureOfSize("../../mini/menu/cook", 2);
    ASSERT_TRUE(plate != nullptr && star != nullptr);
    const auto plateWidth = static_cast<std::int32_t>(std::lround(static_cast<float>(plate->GetWidth()) * scale));
    const auto plateHeight = static_cast<std::int32_t>(std::lround(static_cast<float>(plate->GetHeight()) * scale));
    const std::int32_t starSize = star->GetCelWidth();
    ASSERT_GT(plateWidth, 0);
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
            // The code aims the arrow 20 px above the plate's middle.
            step->AimFirstArrowAt(x, y - 20);
            const Rect arrow = step->mArrows.front().Bounds(mImages);
            const Rect dish{x - plateWidth / 2, y - plateHeight / 2, plateWidth, plateHeight};
            const std::int32_t starX = x + read("star_offset_x");
            const Rect cook{starX - starSize / 2, y - starSize / 2, starSize, starSize};
            const std::int32_t rowLeft = dish.mX;
            const std::int32_t rowRight = cook.mX + cook.mWidth;
            const std::string where = step->mName + " at food " + std::to_string(place) + ": arrow " + BoxText(arrow);
            EXPECT_FALSE(Overlap(arrow, dish)) << where << " covers the dish " << BoxText(dish);
            EXPECT_FALSE(Overlap(arrow, cook)) << where << " covers the cook's star " << BoxText(cook);
            const bool touchesLeft = std::abs(arrow.mX + arrow.mWidth - rowLeft) <= 8;
            const bool touchesRight = std::abs(arrow.mX - rowRight) <= 8;
            EXPECT_TRUE(touchesLeft || touchesRight) << where << " does not reach the food's row";
            EXPECT_TRUE(arrow.mY < y && arrow.mY + arrow.mHeight > y) << where << " is not level with the food";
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
