/*
 * Checks what minigame dialogs share, using a game whose end and results the test sets by hand:
 * portraits, the appear and closing fades, the success and failure sequences, the pause on lost
 * focus and the report. A test opens the game, sets results and tips, ends it by the over flag, a
 * button or FinishNow, and reads what reached host.results. The way it ends matters: a finished
 * game has its results evaluated, a button sends them as they stand, and a cancel clears the
 * reported flag.
 */
#include "MiniGameFixture.h"

#include <string>

namespace Orvel::Test {
namespace {

// A game whose end and results the test sets; it counts its game steps.
class ScriptedGame : public CDialogMini {
public:
    // The name matches no layout, so a test that needs portraits adds the sprites itself before it
    // opens the dialog. 150 is the id by which the dialog can be found while it is open.
    ScriptedGame(cGuest* a, cGuest* b) : CDialogMini("no such layout", 150, a, b, nullptr, 0) {}
    bool over = false;
    int steps = 0;
    int shownCalls = 0;
    bool IsGameOver() const override { return over; }
    void OnShown() override { ++shownCalls; }
    // The base step runs first, so a step is counted after the shared work is done. The count
    // stands still whenever the dialog holds the game back, which the focus test relies on.
    void UpdateGame() override {
        CDialogMini::UpdateGame();
        ++steps;
    }
};

using MiniDialog = MiniGameTest;

TEST_F(MiniDialog, ResultsTipsAndRewardOfOneCustomer) {
    struct Case {
        std::int32_t result, tips, hearts;
        std::int32_t shown;
        const char16_t* text;
        std::int32_t reward;
    };
    // The factor on the tips is the hearts plus one for a good result, as in (3 + 1) x 20 = 80,
    // and the hearts alone for a neutral one, 1 x 20 = 20. The bad row fits the hearts less one,
    // (2 - 1) x 20 = 20.
    const Case cases[] = {
        {3, 20, 3, 4, u"20 x 4", 80}, // a good result is shown as very good; tips times hearts + 1
        {4, 20, 0, 4, u"20 x 1", 20}, {2, 20, 1, 2, u"20", 20}, // neutral: the tips alone, no heart
        {1, 20, 2, 0, u"", 20}, // bad becomes very bad: no tips text, but the reward formula stands
        {0, 0, 5, 0, u"", 0},   // nothing earned
        {2, 0, 5, 2, u"", 0},
    };
    for (const Case& c : cases) {
        FakeGuest guest(c.hearts);
        auto* game = new ScriptedGame(&guest, nullptr);
        AddPortraitSprites(*game);
        Open(*game);
        game->SetResult(0, c.result);
        game->SetTips(0, c.tips);
        game->over = true;
        ASSERT_TRUE(RunToReport(*game)) << c.result;
        const auto& r = host.results.back();
        EXPECT_EQ(r.a, c.shown) << c.result;
        EXPECT_EQ(r.b, 1) << "an absent customer keeps the preset";
        EXPECT_EQ(r.value, -1);
        EXPECT_EQ(r.reward, c.reward) << c.result << " " << c.tips;
        EXPECT_TRUE(r.reported);
        EXPECT_EQ(game->GetTipsText(0), c.text) << c.result;
        EXPECT_EQ(game->GetSuccessStage() != 0, c.shown > 2) << c.result;
        EXPECT_EQ(game->GetFailureStage() != 0, c.shown <= 2) << "a result of 2 arms the failure sequence";
    }
}

// With nothing set, the preset result of 1 is evaluated like any other bad one and ends as 0.
TEST_F(MiniDialog, AnUntouchedGameEndsBadWithoutTips) {
    FakeGuest guest(4);
    auto* game = new ScriptedGame(&guest, nullptr);
    Open(*game);
    game->over = true;
    ASSERT_TRUE(RunToReport(*game));
    EXPECT_EQ(host.results.back().a, 0);
    EXPECT_EQ(host.results.back().reward, 0);
    EXPECT_TRUE(game->GetTipsText(0).empty());
}

TEST_F(MiniDialog, PortraitsOfOneCustomerOrAPair) {
    FakeGuest a(1);
    FakeGuest b(2);
    auto* single = new ScriptedGame(&a, nullptr);
    AddPortraitSprites(*single);
    Open(*single);
    EXPECT_TRUE(single->Find("sprChar")->mVisible);
    EXPECT_FALSE(single->Find("sprChar0")->mVisible);
    EXPECT_FALSE(single->Find("sprChar1")->mVisible);
    // The box is the sprite's corners moved in by the default insets.
    EXPECT_EQ(single->GetPortraitTopLeft(0).x, 155.0f);
    EXPECT_EQ(single->GetPortraitTopLeft(0).y, 125.0f);
    EXPECT_EQ(single->GetPortraitBottomRight(0).x, 245.0f);
    EXPECT_EQ(single->GetPortraitBottomRight(0).y, 388.0f);
    EXPECT_FALSE(single->HasPortrait(1));
    single->Close();

    auto* pair = new ScriptedGame(&a, &b);
    AddPortraitSprites(*pair);
    Open(*pair);
    EXPECT_FALSE(pair->Find("sprChar")->mVisible);
    EXPECT_TRUE(pair->Find("sprChar0")->mVisible);
    EXPECT_TRUE(pair->HasPortrait(1));
    EXPECT_EQ(pair->GetPortraitTopLeft(1).y, 325.0f);
    pair->Close();
}

TEST_F(MiniDialog, AWinnerAndALoserCloseWhenBothSequencesEndedAndASecondPassed) {
    FakeGuest a(2);
    FakeGuest b(3);
    auto* game = new ScriptedGame(&a, &b);
    AddPortraitSprites(*game);
    Open(*game);
    // 60 updates are more than the 51 the fade takes, so what is timed below is the ending alone.
    Updates(*game, 60); // the appear fade ends
    game->SetResult(0, 3);
    game->SetTips(0, 20);
    game->SetResult(1, 1);
    game->over = true;
    game->Update();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(game->GetFinishTimer(), 0);
    // The timer grows by 10 an update. The loop ends at exactly 1000 with the dialog still open,
    // and the next update, at 1010, closes it: the wait must be more than a second, not equal to
    // it.
    while (game->GetFinishTimer() < 1000) {
        game->Update();
        ASSERT_FALSE(game->IsClosing()) << game->GetFinishTimer();
    }
    EXPECT_EQ(game->GetSuccessStage(), 4);
    EXPECT_EQ(game->GetFailureStage(), 5);
    game->Update();
    EXPECT_EQ(game->GetFinishTimer(), 1010);
    EXPECT_TRUE(game->IsClosing()) << "both sequences are over well before a second";
    const int stepsAtClose = game->steps;
    ASSERT_TRUE(RunToReport(*game));
    EXPECT_EQ(game->GetFinishTimer(), 1010) << "nothing moves while the dialog fades out";
    // The game step still runs during the closing fade; just the finish timer is held.
    EXPECT_GT(game->steps, stepsAtClose);
    const auto& r = host.results.back();
    EXPECT_EQ(r.a, 4);
    EXPECT_EQ(r.b, 0);
    // The loser has no tips, so the 60 comes from the winner alone.
    EXPECT_EQ(r.reward, (1 + 2) * 20);
    EXPECT_EQ(app->FindDialog(150), nullptr);
}

// The level withdrew the task: both results 0, and the level is told not to apply them.
TEST_F(MiniDialog, ACancelReportsZeroesWithoutTheReportFlag) {
    FakeGuest a(3);
    FakeGuest b(3);
    auto* game = new ScriptedGame(&a, &b);
    Open(*game);
    game->SetResult(0, 3);
    game->SetResult(1, 3);
    // The game was not over, so the results of 3 set just before are thrown away and both
    // customers report 0.
    game->FinishNow();
    EXPECT_FALSE(game->ReportsResult());
    ASSERT_TRUE(RunToReport(*game));
    const auto& r = host.results.back();
    EXPECT_EQ(r.a, 0);
    EXPECT_EQ(r.b, 0);
    EXPECT_FALSE(r.reported);
}

// A layout button ends the game through the dialog's fade with the results as they stand, and
// the level applies them: the customers do not stay in their minigame.
TEST_F(MiniDialog, ALayoutButtonEndsTheGameWithItsResultsReported) {
    FakeGuest a(3);
    FakeGuest b(3);
    auto* game = new ScriptedGame(&a, &b);
    Open(*game);
    Updates(*game, 60); // the appear fade ends
    game->SetResult(0, 3);
    game->SetResult(1, 2);
    game->SetTips(0, 10);
    game->OnButtonClick("btnClose");
    EXPECT_TRUE(game->ReportsResult());
    ASSERT_TRUE(RunToReport(*game));
    const auto& r = host.results.back();
    // Evaluation would have turned this 3 into 4. The reward is still worked out, (1 + 3) x 10 =
    // 40, and the second customer adds nothing without tips.
    EXPECT_EQ(r.a, 3) << "not evaluated: as it stood";
    EXPECT_EQ(r.b, 2);
    EXPECT_TRUE(r.reported);
    EXPECT_EQ(r.reward, (1 + 3) * 10);
}

TEST_F(MiniDialog, AFinishedGameKeepsItsResultsWhenCancelledLate) {
    FakeGuest a(0);
    auto* game = new ScriptedGame(&a, nullptr);
    Open(*game);
    game->SetResult(0, 3);
    // Being over before the cancel is what saves the result: it is evaluated from 3 to 4 instead
    // of being zeroed. The cancel still decides the flag, so the level is told not to apply it.
    game->over = true;
    game->FinishNow();
    ASSERT_TRUE(RunToReport(*game));
    EXPECT_EQ(host.results.back().a, 4);
    EXPECT_FALSE(host.results.back().reported);
}

TEST_F(MiniDialog, AButtonDuringTheClosingFadeChangesNothing) {
    FakeGuest a(1);
    auto* game = new ScriptedGame(&a, nullptr);
    Open(*game);
    game->SetResult(0, 4);
    game->over = true;
    // Waits for the game to begin closing by itself, so that the click falls inside the fade.
    while (!game->IsClosing())
        game->Update();
    game->OnButtonClick("btnClose");
    ASSERT_TRUE(RunToReport(*game));
    EXPECT_EQ(host.results.back().a, 4);
    EXPECT_TRUE(host.results.back().reported);
}

TEST_F(MiniDialog, LosingTheFocusFreezesTheGameAndItResumesAfter150Updates) {
    FakeGuest a(1);
    auto* game = new ScriptedGame(&a, nullptr);
    Open(*game);
    Updates(*game, 5);
    EXPECT_EQ(game->steps, 5);
    // The flag is a global and is put back to 0 below, since a value left at 1 would hold back the
    // games of later tests.
    gFocusLost = 1;
    Updates(*game, 200);
    EXPECT_EQ(gPauseDim, 1500);
    EXPECT_EQ(game->steps, 5);
    gFocusLost = 0;
    // The dim of 1500 is gone after 150 updates, 10 for each, and the game does not step during
    // any of them. The next update is the first to play again.
    Updates(*game, 150);
    EXPECT_EQ(gPauseDim, 0);
    EXPECT_EQ(game->steps, 5);
    game->Update();
    EXPECT_EQ(game->steps, 6);
    game->Close();
}

TEST_F(MiniDialog, ShownAtTheShowAndWhenTheFadeEnds) {
    FakeGuest a(1);
    auto* game = new ScriptedGame(&a, nullptr);
    Open(*game);
    EXPECT_EQ(game->shownCalls, 1);
    // 50 updates leave the fade one short of its end. The next one ends it and brings the second
    // call, and no further call follows.
    Updates(*game, 50);
    EXPECT_EQ(game->shownCalls, 1);
    Updates(*game, 1);
    EXPECT_EQ(game->shownCalls, 2);
    Updates(*game, 10);
    EXPECT_EQ(game->shownCalls, 2);
    game->Close();
}

} // namespace
} // namespace Orvel::Test
