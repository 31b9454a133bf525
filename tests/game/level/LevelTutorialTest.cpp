#include "RunningLevelFixture.h"

#include "game/level/cTutorial.h"
#include "game/world/OrderKinds.h"
#include "game/world/cAction.h"
#include "game/world/cCustomer.h"
#include "game/world/cObject.h"
#include "support/RecordingImage.h"
#include "support/SampleTexts.h"

#include <string>

namespace Orvel::Test {
namespace {

// The tutorial's steps and texts from the sample data over a level of the first episode, with a
// Next button of a size the clicks can hit.
class LevelTutorialTest : public RunningLevelTest {
protected:
    LevelTutorialTest() {
        ReadSampleTexts();
        cTutorialImages images;
        images.button = &mButton;
        images.center = &mBox;
        mBox.mName = "tipbox";
        gTutorial.LoadSteps(cTutorial::kFolder, images);
        Player().mTips = 1;
    }
    ~LevelTutorialTest() override {
        gTutorial.Clear();
        gTextTable.clear();
    }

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

    // A player who reads every tip and clicks the first waiting wish once a second, playing each
    // minigame at once with its own tip read, until `reached` holds after a tick (false when it
    // never does). Every hundredth tick `look` sees the frame first.
    template <typename Reached, typename Look>
    bool PlayUntil(Reached reached, Look look) {
        for (std::int32_t tick = 0; tick < 30000; ++tick) {
            Tick();
            if (reached())
                return true;
            if (tick % 100 != 0)
                continue;
            if (mGame->IsMiniGameOpen()) {
                mGame->SetMiniGameTutorialPause(false);
                mGame->OnMiniGameResult(1, 1, 0, 5);
                continue;
            }
            look();
            const cTutorialStep* shown = gTutorial.ShownStep();
            if (shown != nullptr && shown->mMessage.mButtonShown) {
                const cTutorialMessage& message = shown->mMessage;
                ClickAt(message.mButtonX + message.mButtonWidth / 2, message.mButtonY + message.mButtonHeight / 2);
                continue;
            }
            for (cObject* wishing : mGame->FindQueueableWishes())
                if (Click(*wishing))
                    break;
        }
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

// In level 1-1 (seed 24; where the player's pointer rests after a Next click changes the play) a
// level tip is still up when a minigame opens. The tip's box is drawn over
// the level but not while the game's dialog is up.
TEST_F(LevelTutorialTest, ALevelTipIsNotDrawnUnderAMinigame) {
    gRandomSeed = 24;
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    bool drawnOverLevel = false;
    const bool reached = PlayUntil(
        [&] {
            const cTutorialStep* shown = gTutorial.ShownStep();
            return mGame->IsMiniGameOpen() && shown != nullptr && !shown->IsMinigameStep();
        },
        [&] { drawnOverLevel = drawnOverLevel || (gTutorial.ShownStep() != nullptr && FrameDrawsTip()); });
    ASSERT_TRUE(reached) << "no minigame opened under a level tip";
    EXPECT_TRUE(drawnOverLevel) << "over the level itself the tips are drawn";
    EXPECT_FALSE(FrameDrawsTip()) << gTutorial.ShownStep()->mName << " under " << mDialogs.opened.back();
}

// Guests who have eaten leave their money on the table and walk off in the same moment; the bill
// tip starts when the table asks for that money to be collected. By then nobody sits at the table,
// so the tip speaks of the money left there, not of a guest who wants to pay.
TEST_F(LevelTutorialTest, TheBillTipSpeaksOfTheMoneyTheGuestsLeft) {
    gRandomSeed = 7;
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    const bool reached = PlayUntil(
        [] { return gTutorial.ShownStep() != nullptr && gTutorial.ShownStep()->mName == "game_bill"; }, [] {});
    ASSERT_TRUE(reached) << "no bill in 300 s";
    const cObject* table = nullptr;
    for (cObject* wishing : mGame->FindQueueableWishes())
        if (wishing->GetWish() != nullptr && wishing->GetWish()->orderId == kOrderBill)
            table = wishing;
    ASSERT_NE(table, nullptr) << "the bill tip without a table asking for the bill";
    for (const cCustomer* guest : mGame->GetCustomersInside())
        EXPECT_FALSE(guest->GetTable() == table || (guest->GetFootObject() != nullptr && guest->GetOwner() == table))
            << guest->GetSubType() << " in state " << guest->GetState() << " still at the table";
    const std::u16string& text = gTutorial.ShownStep()->mMessage.mText;
    EXPECT_NE(text.find(u"Money was left"), std::u16string::npos) << Platform::TextConversion::Utf16ToUtf8(text);
}

} // namespace
} // namespace Orvel::Test
