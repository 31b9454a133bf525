// The sample data's kitchen-plan tips on the level-start dialog, laid out with the pictures and
// fonts the build makes, against what the dialog shows on every level.

#include "TipDataFixture.h"
#include "game/app/CDialogStartLevel.h"
#include "game/app/CustomerPortrait.h"
#include "game/world/cTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

class StartLevelTips : public TipData {};

// The kitchen-plan tips start on the first level-start dialog a player meets with tips on; tips
// can be switched on before any level, so each tip and its arrows must leave in view the goals'
// heading, the goal rows of the level with the most goals, the guests' portraits of the level with
// the most kinds, and the goals' hint; the tip's box also the kitchen plan's label. (Over the
// cafe's stars at the top left: the dialog has no other place as large.) The line that asks to read a tip
// first stays in the tip's own box.
TEST_F(StartLevelTips, KitchenPlanTipsLeaveTheGoalsPortraitsAndHintInView) {
    std::int32_t mostGoals = 0;
    std::size_t mostKinds = 0;
    for (std::int32_t episode = 0; episode < 4; ++episode)
        for (std::int32_t level = 0; level < 10; ++level) {
            cTask task;
            ASSERT_TRUE(task.Read(TaskFilePath(episode, level), u":")) << episode << "-" << level;
            mostGoals = std::max(mostGoals, static_cast<std::int32_t>(task.goals.size()));
            std::size_t kinds = 0;
            for (const std::string* kind : {&task.c0, &task.c1, &task.c2, &task.c3})
                kinds += kind->empty() ? 0 : 1;
            mostKinds = std::max(mostKinds, kinds);
        }
    ASSERT_EQ(mostGoals, 3);
    ASSERT_GE(mostKinds, 3u);
    struct Area {
        std::string what;
        Rect box;
        bool arrowsToo;
    };
    std::vector<Area> areas{{"the goals", CDialogStartLevel::GoalsAreaFor(mostGoals), true},
                            {"the kitchen plan's label", LayoutRect("dlgLevelGoal", "txtKitchen"), false},
                            {"the goals' heading", LayoutRect("dlgLevelGoal", "txtTitle"), true}};

    // The hint follows the last goal row.
    const Rect hint = LayoutRect("dlgLevelGoal", "txtGoalsHint");
    for (std::int32_t rows = 1; rows <= mostGoals; ++rows)
        areas.push_back({"the hint under " + std::to_string(rows) + " goals",
                         Rect(hint.mX, CDialogStartLevel::HintTopFor(rows), hint.mWidth, hint.mHeight), true});
    for (std::size_t kinds = 1; kinds <= mostKinds; ++kinds)
        for (const FloatPoint& at : CDialogStartLevel::PortraitPlaces(kinds))
            areas.push_back(
                {"a portrait of " + std::to_string(kinds) + " kinds",
                 Rect(static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y - CustomerPortrait::kHeight),
                      static_cast<std::int32_t>(CustomerPortrait::kWidth),
                      static_cast<std::int32_t>(CustomerPortrait::kHeight)),
                 true});
    for (const Area& area : areas)
        ASSERT_GT(area.box.mHeight, 0) << area.what;
    std::int32_t tips = 0;
    for (const auto& step : mTutorial.Steps()) {
        if (!step->mName.starts_with("pre_"))
            continue;
        ++tips;
        const Rect box = TipBox(step->mMessage);
        ASSERT_GT(step->mMessage.mTextHeight, 0) << step->mName;
        EXPECT_TRUE(box.mX >= 0 && box.mY >= 0 && box.mX + box.mWidth <= 1024 && box.mY + box.mHeight <= 768)
            << step->mName << " " << BoxText(box) << " leaves the screen";
        for (const Area& area : areas)
            EXPECT_FALSE(Overlap(box, area.box))
                << step->mName << " " << BoxText(box) << " covers " << area.what << " " << BoxText(area.box);
        for (const cTutorialArrow& arrow : step->mArrows) {
            const Rect bounds = arrow.Bounds(mImages);
            ASSERT_GT(bounds.mWidth, 0) << step->mName;
            for (const Area& area : areas)
                EXPECT_FALSE(area.arrowsToo && Overlap(bounds, area.box))
                    << step->mName << "'s arrow " << BoxText(bounds) << " covers " << area.what << " "
                    << BoxText(area.box);
        }
        if (step->mMessage.mButtonShown)
            ExpectNextFirstLineInside(*step, areas);
    }
    EXPECT_EQ(tips, 9);
}

// Only a wish's bubble takes the click that serves it, not the guest or the table under it, so
// the level's tips that ask for that click say to click the bubble; the longer text still leaves
// the tip's box on the screen and above the level's goal board (its top at y 674).
TEST_F(StartLevelTips, TheWishTipsSayToClickTheBubble) {
    constexpr std::int32_t kGoalBoardTop = 674;
    for (const char* name : {"game_start_table", "game_start_food", "game_bill", "game_clear"}) {
        const cTutorialStep* step = nullptr;
        for (const auto& candidate : mTutorial.Steps())
            step = candidate->mName == name ? candidate.get() : step;
        ASSERT_NE(step, nullptr) << name;
        const cTutorialMessage& m = step->mMessage;
        EXPECT_NE(m.mText.find(u"Click the bubble"), std::u16string::npos)
            << name << ": " << Platform::TextConversion::Utf16ToUtf8(m.mText);
        const Rect box = TipBox(m);
        EXPECT_TRUE(box.mX >= 0 && box.mY >= 0 && box.mX + box.mWidth <= 1024 && box.mY + box.mHeight <= kGoalBoardTop)
            << name << " at " << BoxText(box);
    }
}

} // namespace
} // namespace Orvel::Test
