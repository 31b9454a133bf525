#include "RunningLevelFixture.h"

#include "game/level/cTutorial.h"
#include "game/world/cObject.h"
#include "support/RecordingImage.h"

#include <string>

namespace Orvel::Test {
namespace {

// The tutorial's steps from the sample data over a level of the first episode, with a Next button
// of a size the clicks can hit.
class LevelTutorialTest : public RunningLevelTest {
protected:
    LevelTutorialTest() {
        cTutorialImages images;
        images.button = &mButton;
        images.center = &mBox;
        mBox.mName = "tipbox";
        gTutorial.LoadSteps(cTutorial::kFolder, images);
        Player().mTips = 1;
    }
    ~LevelTutorialTest() override { gTutorial.Clear(); }

    void ClickAt(std::int32_t x, std::int32_t y) {
        mGame->OnMouseMove(x, y);
        mGame->OnMouseDownCode(x, y, 1);
        mGame->OnMouseUpCode(x, y, 1);
    }

    // Whether a frame draws the shown step's box (its frame's centre piece).
    bool FrameDrawsTip() {
        RecordingImage screen{1024, 768};
        Graphics graphics(&screen);
        mGame->Draw(graphics);
        for (const std::string& call : screen.mCalls)
            if (call.find(" tipbox ") != std::string::npos)
                return true;
        return false;
    }

    RecordingImage mButton{120, 40};
    RecordingImage mBox{16, 16};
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

// A player who reads every tip and clicks the first waiting wish once a second: in level 1-1 the
// table-clearing tip is still up when the pan game opens (40 s). The tip's box is drawn over the
// level but not while the game's dialog is up.
TEST_F(LevelTutorialTest, ALevelTipIsNotDrawnUnderAMinigame) {
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    bool reached = false;
    bool drawnOverLevel = false;
    for (std::int32_t tick = 0; tick < 30000 && !reached; ++tick) {
        Tick();
        const cTutorialStep* shown = gTutorial.ShownStep();
        reached = mGame->IsMiniGameOpen() && shown != nullptr && !shown->IsMinigameStep();
        if (tick % 100 != 0 || reached)
            continue;
        if (mGame->IsMiniGameOpen()) {
            // Played at once, as its dialog would, with its own tip read.
            mGame->SetMiniGameTutorialPause(false);
            mGame->OnMiniGameResult(1, 1, 0, 5);
            continue;
        }
        const bool drawn = FrameDrawsTip();
        drawnOverLevel = drawnOverLevel || (shown != nullptr && drawn);
        if (shown != nullptr && shown->mMessage.mButtonShown) {
            const cTutorialMessage& message = shown->mMessage;
            ClickAt(message.mButtonX + message.mButtonWidth / 2, message.mButtonY + message.mButtonHeight / 2);
            continue;
        }
        for (cObject* wishing : mGame->FindQueueableWishes())
            if (Click(*wishing))
                break;
    }
    ASSERT_TRUE(reached) << "no minigame opened under a level tip";
    EXPECT_TRUE(drawnOverLevel) << "over the level itself the tips are drawn";
    EXPECT_FALSE(FrameDrawsTip()) << gTutorial.ShownStep()->mName << " under " << mDialogs.opened.back();
}

} // namespace
} // namespace Orvel::Test
