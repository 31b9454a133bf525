#include "RunningLevelFixture.h"

#include "game/level/cTutorial.h"

namespace Orvel::Test {
namespace {

// The tutorial's steps from the sample data over a level of the first episode, with a Next button
// of a size the clicks can hit.
class LevelTutorialTest : public RunningLevelTest {
protected:
    LevelTutorialTest() {
        cTutorialImages images;
        images.button = &mButton;
        gTutorial.LoadSteps(cTutorial::kFolder, images);
        Player().mTips = 1;
    }
    ~LevelTutorialTest() override { gTutorial.Clear(); }

    void ClickAt(std::int32_t x, std::int32_t y) {
        mGame->OnMouseMove(x, y);
        mGame->OnMouseDownCode(x, y, 1);
        mGame->OnMouseUpCode(x, y, 1);
    }

    RecordingImage mButton{120, 40};
};

// The level's first running tick starts the goal step, which pauses the level and waits for its
// Next button: a click elsewhere is swallowed, a click on the button shows the chain's next step.
TEST_F(LevelTutorialTest, TheNextButtonIsPressedThroughTheLevel) {
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    Tick(2);
    const cTutorialStep* goal = gTutorial.ShownStep();
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->mName, "game_goal");
    const std::uint32_t clock = mGame->GetClock();

    ClickAt(20, 20);
    Tick(2);
    EXPECT_EQ(gTutorial.ShownStep(), goal);

    const cTutorialMessage& message = goal->mMessage;
    ClickAt(message.mButtonX + message.mButtonWidth / 2, message.mButtonY + message.mButtonHeight / 2);
    Tick();
    ASSERT_NE(gTutorial.ShownStep(), nullptr);
    EXPECT_EQ(gTutorial.ShownStep()->mName, "game_score");
    EXPECT_EQ(mGame->GetClock(), clock) << "the level stands still while a pausing step is shown";
}

} // namespace
} // namespace Orvel::Test
