/*
 * Opens the level-start dialog over a built level, works it with mouse events and checks the food
 * plan, the button states, the portraits, the goal rows and which dialogs stay open. Each test
 * calls BuildLevel first. Changes to the level's task come before the dialog is opened, which then
 * shows them. The plan, the tutorial's pause and the task are globals shared with the dialog, so
 * the tests set and read them directly.
 */
#include "FrontFixture.h"
#include "game/app/CDialogStartLevel.h"
#include "game/app/DialogIds.h"
#include "game/level/cTutorial.h"
#include "game/objects/sObjButton.h"
#include "game/objects/sObjText.h"
#include "game/world/FoodPlan.h"
#include "game/world/cCustomerProto.h"

namespace Orvel {
namespace {

class StartLevel : public Test::FrontFixture {
protected:
    // inLevel tells whether the dialog stands over the running level or comes from the shop, which
    // decides its second button and what Start does; portions is the budget that can be planned.
    CDialogStartLevel* OpenStart(bool inLevel, std::int32_t portions, std::int32_t stars = 2) {
        return Open(new CDialogStartLevel("dlgLevelGoal", kDialogLevelGoal, inLevel, portions, stars));
    }
    // A food button is hit at its x and y as they are, a portion button half its size further in:
    // x 100 and width 40 give 120. The move comes first so that the button is hovered before it is
    // pressed, and the results are dropped because some tests click buttons that must refuse.
    void ClickButton(const FoodButton& button) {
        const bool food = button.food != nullptr;
        const auto x = static_cast<std::int32_t>(food ? button.x : button.x + button.width / 2);
        const auto y = static_cast<std::int32_t>(food ? button.y : button.y + button.height / 2);
        WidgetManager& manager = app->GetWidgetManager();
        manager.HandleMouseMove(x, y);
        (void)manager.HandleMouseDown(x, y, 1);
        (void)manager.HandleMouseUp(x, y, 1);
    }
    // The text reads as portions left over budget. A missing text object gives "?", which matches
    // no expected value, so the test fails without a crash.
    std::u16string CookStar() const {
        const auto* text = dynamic_cast<const sObjText*>(Object(kDialogLevelGoal, "txtCookStar"));
        return text == nullptr ? u"?" : text->mText;
    }
    // Which buttons are enabled, food buttons first: "111111 000000".
    static std::string Enabled(const CDialogStartLevel& start) {
        std::string out;
        for (const FoodButton& b : start.FoodButtons())
            out += b.disabled != 0 ? '0' : '1';
        out += ' ';
        for (const FoodButton& b : start.PortionButtons())
            out += b.disabled != 0 ? '0' : '1';
        return out;
    }
};

TEST_F(StartLevel, PortionsGoOntoFoodsWithinTheCooksBudget) {
    BuildLevel(0, 0);
    // Filled with ones so that the zeroes expected after opening can only come from the dialog.
    gFoodPlan = {1, 1, 1, 1, 1, 1};
    const CDialogStartLevel* start = OpenStart(true, 3);
    EXPECT_EQ(gFoodPlan, (std::array<std::uint8_t, 6>{})) << "each start dialog plans afresh";
    EXPECT_EQ(CookStar(), u"3/3");
    // Nothing is planned yet, so there is no portion to take back and the whole second group is
    // off.
    EXPECT_EQ(Enabled(*start), "111111 000000");
    // Three clicks on the same food use up the budget of 3, which also shows that one food may
    // take all of it.
    for (int i = 0; i < 3; ++i)
        ClickButton(start->FoodButtons()[2]);
    EXPECT_EQ(gFoodPlan[2], 3);
    EXPECT_EQ(start->PortionsLeft(), 0);
    EXPECT_EQ(CookStar(), u"0/3");
    EXPECT_EQ(start->FoodButtons()[2].countText, u"x3");
    EXPECT_TRUE(start->FoodButtons()[1].countText.empty());
    EXPECT_EQ(Enabled(*start), "000000 001000") << "no portion left: every food is off";
    // A disabled food takes no click.
    ClickButton(start->FoodButtons()[0]);
    EXPECT_EQ(gFoodPlan[0], 0);

    // A portion button gives one portion back: the plan drops from 3 to 2, and the one now free
    // turns every food on again.
    ClickButton(start->PortionButtons()[2]);
    EXPECT_EQ(gFoodPlan[2], 2);
    EXPECT_EQ(start->PortionsLeft(), 1);
    EXPECT_EQ(Enabled(*start), "111111 001000");
    // Two more clicks bring the food to 0, where its count text disappears and its portion button
    // goes off.
    ClickButton(start->PortionButtons()[2]);
    ClickButton(start->PortionButtons()[2]);
    EXPECT_EQ(gFoodPlan[2], 0);
    EXPECT_EQ(start->PortionsLeft(), 3);
    EXPECT_TRUE(start->FoodButtons()[2].countText.empty());
    EXPECT_EQ(Enabled(*start), "111111 000000");
    EXPECT_EQ(app->ClickSounds(), 0u) << "the plan's buttons are no layout buttons";
}

// With a budget of 0 the foods are off from the start, the same state as after spending every
// portion.
TEST_F(StartLevel, WithoutABudgetNothingCanBePlanned) {
    BuildLevel(0, 0);
    const CDialogStartLevel* start = OpenStart(true, 0);
    EXPECT_EQ(CookStar(), u"0/0");
    EXPECT_EQ(Enabled(*start), "000000 000000");
    ClickButton(start->FoodButtons()[0]);
    EXPECT_EQ(gFoodPlan, (std::array<std::uint8_t, 6>{}));
}

TEST_F(StartLevel, PortraitsStandByTheNumberOfKindsAndShowTheirMood) {
    BuildLevel(0, 0);
    // A reference into the game data, so each case's edits reach the dialog opened after them.
    cTask& task = gGameData->GetTask(0, 0);
    struct Case {
        std::vector<std::string> kinds;
        std::vector<std::pair<float, float>> places;
    };
    // One kind stands in the middle column at x 695, two stand side by side at 595 and 795, three
    // put one above two, and four fill two rows of two.
    const Case cases[] = {
        {{"cat"}, {{695, 192}}},
        {{"cat", "dog"}, {{595, 207}, {795, 207}}},
        {{"cat", "dog", "bunny"}, {{695, 130}, {595, 255}, {795, 255}}},
        {{"cat", "dog", "bunny", "fox"}, {{595, 130}, {795, 130}, {595, 255}, {795, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds.size());
        // All four slots are emptied first, as kinds left in them would add portraits to the case.
        task.c0 = task.c1 = task.c2 = task.c3 = "";
        std::string* slots[] = {&task.c0, &task.c1, &task.c2, &task.c3};
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            *slots[i] = c.kinds[i];
        const CDialogStartLevel* start = OpenStart(false, 2);
        // Must hold before the loop below, which indexes the portraits by the number of places.
        ASSERT_EQ(start->Portraits().size(), c.places.size());
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_FLOAT_EQ(start->Portraits()[i].x, c.places[i].first);
            EXPECT_FLOAT_EQ(start->Portraits()[i].y, c.places[i].second);
            EXPECT_NE(start->Portraits()[i].proto, nullptr);
            EXPECT_EQ(start->Portraits()[i].mood, CustomerPortrait::kNoFood);
        }
        // Hovering a food turns every portrait to its kind's mood for it; leaving turns them back.
        const FoodButton& food = start->FoodButtons()[4];
        app->GetWidgetManager().HandleMouseMove(static_cast<std::int32_t>(food.x), static_cast<std::int32_t>(food.y));
        // Compares addresses: the hovered button has to be the very element of the food list, not
        // a copy.
        ASSERT_EQ(start->HoveredButton(), &food);
        for (const CustomerPortrait& portrait : start->Portraits())
            EXPECT_EQ(portrait.mood, portrait.proto->GetFoodReaction(4));
        // The point (2, 2) lies in the screen's corner, away from the buttons.
        app->GetWidgetManager().HandleMouseMove(2, 2);
        for (const CustomerPortrait& portrait : start->Portraits())
            EXPECT_EQ(portrait.mood, CustomerPortrait::kNoFood);
        app->CloseDialogById(kDialogLevelGoal);
        Tick();
    }
}

// The goal rows start under the title whatever their number, and the hint follows the last row
// (one goal left a band of 200 px between the title and its row); all stay above the buttons.
TEST_F(StartLevel, GoalRowsStartUnderTheTitleAndTheHintFollowsTheLastRow) {
    BuildLevel(0, 0);
    cTask& task = gGameData->GetTask(0, 0);
    ASSERT_FALSE(task.goals.empty());
    // A copy, because assign() below replaces the elements that front() refers to.
    const cTaskGoal goal = task.goals.front();
    for (const std::size_t rows : {1u, 2u, 3u}) {
        SCOPED_TRACE(rows);
        task.goals.assign(rows, goal);
        const CDialogStartLevel* start = OpenStart(false, 2);
        const Rect goals = start->GoalsArea();
        EXPECT_EQ(goals.mY, 250);
        // Each row is 100 high: three rows from 250 end at 550, which puts the hint's top at 560.
        EXPECT_EQ(goals.mHeight, static_cast<std::int32_t>(rows) * 100);
        const sObj* hint = Object(kDialogLevelGoal, "txtGoalsHint");
        ASSERT_NE(hint, nullptr);
        EXPECT_FLOAT_EQ(hint->mQuad.corners[0].y, static_cast<float>(goals.mY + goals.mHeight + 10));
        // Corner 2 serves as the hint's bottom edge and corner 0 as the button's top edge.
        EXPECT_LE(hint->mQuad.corners[2].y, Object(kDialogLevelGoal, "btnStart")->mQuad.corners[0].y);
        app->CloseDialogById(kDialogLevelGoal);
        Tick();
    }
}

TEST_F(StartLevel, TheTutorialsPauseKeepsTheButtonsFromTheMouse) {
    BuildLevel(0, 0);
    const CDialogStartLevel* start = OpenStart(true, 2);
    // Set after the dialog is open, so the pause has to be obeyed at the time of the mouse event.
    gTutorialPause = 1;
    const FoodButton& food = start->FoodButtons()[0];
    ClickButton(food);
    EXPECT_EQ(start->HoveredButton(), nullptr);
    EXPECT_EQ(gFoodPlan[0], 0);
    // The flag is global and would otherwise stay set for the tests that follow. The mouse then
    // moves away, so the next click enters the button anew.
    gTutorialPause = 0;
    app->GetWidgetManager().HandleMouseMove(2, 2);
    ClickButton(food);
    EXPECT_EQ(gFoodPlan[0], 1);
}

TEST_F(StartLevel, InTheLevelTheMenuOpensOverItAndStartLetsTheLevelRun) {
    cGame& level = BuildLevel(0, 0);
    // Both pauses are set by hand, as the test follows them separately: Start ends the dialog
    // pause at once and the start pause only when the dialog has faded.
    level.SetStartPause(true);
    level.SetDialogPause(true);
    OpenStart(true, 2);
    EXPECT_EQ(dynamic_cast<const sObjButton*>(Object(kDialogLevelGoal, "btnMenu"))->mText, u"Menu");
    // Pressing and ticking are separate steps here, which lets the click sound be checked before
    // the menu has opened.
    Press("btnMenu");
    EXPECT_EQ(app->ClickSounds(), 1u);
    Tick(kFade);
    ASSERT_NE(Dialog(kDialogGameMenu), nullptr);
    EXPECT_NE(Dialog(kDialogLevelGoal), nullptr) << "the start dialog stays under the menu";
    Click("btnResume");
    EXPECT_EQ(Dialog(kDialogGameMenu), nullptr);
    EXPECT_TRUE(level.IsDialogPaused()) << "resuming from here leaves the level under the start dialog";

    Press("btnStart");
    EXPECT_FALSE(level.IsDialogPaused());
    // The level must not start running under a dialog that is still fading out.
    EXPECT_TRUE(level.IsStartPaused());
    Tick(kFade);
    EXPECT_EQ(Dialog(kDialogLevelGoal), nullptr);
    EXPECT_FALSE(level.IsStartPaused());
}

// Both ways out close the start dialog, but only Start brings up the loading dialog. The dialog is
// opened a second time because the shop button has already closed the first.
TEST_F(StartLevel, FromTheShopStartLoadsTheLevelAndTheShopButtonGoesBack) {
    BuildLevel(0, 0);
    OpenStart(false, 2);
    EXPECT_EQ(dynamic_cast<const sObjButton*>(Object(kDialogLevelGoal, "btnMenu"))->mText, u"Shop");
    Click("btnMenu");
    EXPECT_EQ(Dialog(kDialogLevelGoal), nullptr);
    EXPECT_EQ(Dialog(kDialogLoadLevel), nullptr);

    OpenStart(false, 2);
    Click("btnStart");
    EXPECT_EQ(Dialog(kDialogLevelGoal), nullptr);
    EXPECT_NE(Dialog(kDialogLoadLevel), nullptr);
    // Closed by hand, so the load it stands for is not carried on in this test.
    app->CloseDialogById(kDialogLoadLevel);
}

} // namespace
} // namespace Orvel
