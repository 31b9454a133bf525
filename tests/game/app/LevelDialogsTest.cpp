/*
 * Drives the dialogs that open over a level: the results, the game menu and the goals. A test
 * builds a level, opens a dialog on it and moves time on with Tick, 10 ms an update, then reads
 * the dialog's objects by name and the level's score, limit and pause state. The results dialog
 * changes the level while it is open, turning the remaining time into points, so the level's
 * values must be noted before that count. Leaving a level is seen in the application's fader,
 * which names the screen to come.
 */
#include "FrontFixture.h"

#include <cstdio>

#include "game/app/CDialogGameMenu.h"
#include "game/app/CDialogGoals.h"
#include "game/app/CDialogLevelUp.h"
#include "game/app/DialogIds.h"
#include "game/objects/sObjText.h"
#include "game/services/GameHelpers.h"

namespace Orvel {
namespace {

class LevelDialogs : public Test::FrontFixture {
protected:
    // An object that is missing or holds no text gives "?", so a wrong name shows up as a failed
    // comparison and not as a null access.
    std::u16string Text(std::int32_t dialog, std::string_view name) const {
        const auto* text = dynamic_cast<const sObjText*>(Object(dialog, name));
        return text == nullptr ? u"?" : text->mText;
    }
    // A missing object counts as not shown.
    bool Shown(std::int32_t dialog, std::string_view name) const {
        const sObj* object = Object(dialog, name);
        return object != nullptr && object->mVisible;
    }
    // The results' time row: "m<separator>ss/m<separator>ss" of the clock and the limit.
    static std::u16string TimeRow(std::uint32_t clock, std::uint32_t limit) {
        const std::u16string dot = gGameData->GetTimeSeparator();
        // Part seconds are dropped: 182500 ms is 3 minutes and "02" seconds. The modulo keeps the
        // number below 60, so two digits and the terminator fit the buffer.
        const auto part = [&dot](std::uint32_t ms) {
            char seconds[8];
            std::snprintf(seconds, sizeof seconds, "%02u", ms / 1000 % 60);
            return MakeWideString(std::to_string(ms / 60000)) + dot + MakeWideString(seconds);
        };
        return part(clock) + u"/" + part(limit);
    }
};

TEST(LevelUpTimeBonus, EverySecondLeftIsOneTickAndTheLastPartCountsWhole) {
    struct Case {
        std::uint32_t clock;
        std::uint32_t limit;
        std::int32_t ticks;
    };
    // From 170000 to 182500 there are 12 whole seconds and a 500 ms rest, which takes a tick of
    // its own, making 13. A clock at or past the limit gives none.
    for (const Case& c : {Case{170000, 182500, 13}, Case{180000, 180000, 0}, Case{0, 500, 1}, Case{5000, 8000, 3},
                          Case{9000, 8000, 0}}) {
        std::uint32_t shown = c.limit;
        std::int32_t ticks = 0;
        // StepTimeBonus lowers `shown` through its reference and returns false once nothing is
        // left to take.
        while (CDialogLevelUp::StepTimeBonus(shown, c.clock))
            ++ticks;
        EXPECT_EQ(ticks, c.ticks) << c.clock << " " << c.limit;
        // With the clock already past the limit, the limit stays as it was: 9000 against 8000
        // leaves 8000.
        EXPECT_EQ(shown, std::min(c.clock, c.limit)) << "the shown limit ends at the clock";
    }
}

TEST_F(LevelDialogs, TheResultRevealsItsValuesAndCountsTheTimeLeft) {
    cGame& level = BuildLevel(0, 0);
    const std::int32_t score = level.GetScore();
    const std::uint32_t limit = level.GetTimeLimit();
    // The counting below needs some time left on the level.
    ASSERT_GT(limit, level.GetClock());
    // With false the dialog only reports and offers btnDone; with true it asks a question,
    // answered by btnYes or btnNo.
    auto* result = Open(new CDialogLevelUp("dlgLevelUp", kDialogLevelUp, false));
    EXPECT_EQ(Text(kDialogLevelUp, "txtLevelVal"), u"1-1");
    EXPECT_EQ(Text(kDialogLevelUp, "txtRatingVal"), u"+" + MakeWideString(std::to_string(level.GetGoalGrade())));
    EXPECT_EQ(Text(kDialogLevelUp, "txtComboVal"), MakeWideString(std::to_string(level.GetCombo().longest)));
    EXPECT_EQ(Text(kDialogLevelUp, "txtLooseVal"), u"0");
    EXPECT_EQ(Text(kDialogLevelUp, "txtHeader"), u"Today's results");
    EXPECT_FALSE(Shown(kDialogLevelUp, "btnYes"));
    EXPECT_TRUE(Shown(kDialogLevelUp, "btnDone"));
    // The first wait of 100 ms and two reveals of 300 ms passed while the dialog appeared.
    EXPECT_EQ(result->Step(), 2);
    EXPECT_TRUE(Shown(kDialogLevelUp, "txtScoresVal"));
    EXPECT_FALSE(Shown(kDialogLevelUp, "txtTimeVal"));
    // Thirty updates are the 300 ms of one more reveal, which brings the time row.
    Tick(30);
    EXPECT_EQ(result->Step(), 3);
    // Now every second left becomes 10 points, one a tick, before the next reveal.
    const auto seconds = static_cast<std::int32_t>((limit - level.GetClock() + 999) / 1000);
    Tick(seconds);
    EXPECT_EQ(level.GetScore(), score + 10 * seconds);
    EXPECT_EQ(result->ShownLimit(), level.GetClock());
    EXPECT_EQ(level.GetTimeLimit(), level.GetClock()) << "the time turned into points is gone";
    EXPECT_EQ(Text(kDialogLevelUp, "txtTimeVal"), TimeRow(level.GetClock(), level.GetClock()));
    // The step has not moved, because the next reveal waits until the count is over.
    EXPECT_EQ(result->Step(), 3);
    EXPECT_EQ(Text(kDialogLevelUp, "txtScoresVal"), FormatGroupedNumber(score + 10 * seconds));
    // Four more reveals of 30 updates each, and one update beyond them.
    Tick(4 * 30 + 1);
    EXPECT_EQ(result->Step(), CDialogLevelUp::kDone);
    for (const char* name : {"txtLevelVal", "txtTimeVal", "txtComboVal", "txtLooseVal", "txtRatingVal", "sprSign"})
        EXPECT_TRUE(Shown(kDialogLevelUp, name)) << name;
    EXPECT_GT(result->ActiveParticles(), 0) << "the last burst still sparkles";
}

TEST_F(LevelDialogs, TheGradeChoosesItsSignAndTexts) {
    BuildLevel(0, 0);
    auto* result = Open(new CDialogLevelUp("dlgLevelUp", kDialogLevelUp, false));
    const char* names[] = {"sprMaster",      "sprExpert",     "sprLevelUp",   "txtLevelExpert",
                           "txtLevelMaster", "txtLevelDone0", "txtLevelDone1"};
    // Each digit belongs to the name at the same position: "1000100" for grade 2 shows sprMaster
    // and txtLevelMaster. Grades outside 1 to 3 show none of them. All rows use one dialog, so a
    // grade must also hide what the one before it showed.
    const std::pair<std::int32_t, const char*> rows[] = {
        {1, "0010011"}, {2, "1000100"}, {3, "0101000"}, {0, "0000000"}, {4, "0000000"}};
    for (const auto& [grade, shown] : rows) {
        result->ShowByGrade(grade);
        for (std::size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(Shown(kDialogLevelUp, names[i]), shown[i] == '1') << "grade " << grade << " " << names[i];
    }
}

TEST_F(LevelDialogs, AskingToCloseTheCafe) {
    cGame& level = BuildLevel(0, 0);
    // Serves as a marker: it stays 1 while the result is only shown and turns 0 once btnYes
    // commits it.
    CurrentProfile()->mFirstPlay = 1;
    // The pause holds the clock still through the hundreds of updates below, so the limit can be
    // compared with one fixed value.
    level.SetDialogPause(true);
    auto* result = Open(new CDialogLevelUp("dlgLevelUp", kDialogLevelUp, true));
    EXPECT_TRUE(Shown(kDialogLevelUp, "txtMessage"));
    EXPECT_TRUE(Shown(kDialogLevelUp, "btnNo"));
    EXPECT_FALSE(Shown(kDialogLevelUp, "btnDone"));
    const std::uint32_t clock = level.GetClock();
    ASSERT_GT(level.GetTimeLimit(), clock);
    EXPECT_EQ(Text(kDialogLevelUp, "txtTimeVal"), TimeRow(clock, level.GetTimeLimit()));
    // Four seconds of updates, enough for the reveals and the time count; the dialog then stays at
    // step 6 until a button answers it.
    Tick(400);
    EXPECT_EQ(result->Step(), 6) << "waits before the sign";
    EXPECT_FALSE(Shown(kDialogLevelUp, "sprSign"));
    // The points for the time left were paid with that time: the limit stands at the clock.
    EXPECT_EQ(level.GetClock(), clock) << "the dialog pauses the level";
    EXPECT_EQ(level.GetTimeLimit(), clock);
    EXPECT_EQ(Text(kDialogLevelUp, "txtTimeVal"), TimeRow(clock, clock));
    Click("btnNo");
    EXPECT_FALSE(level.IsDialogPaused()) << "the level goes on";
    EXPECT_EQ(level.GetTimeLimit(), clock) << "with no time given back";
    EXPECT_EQ(CurrentProfile()->mFirstPlay, 1) << "nothing committed";
    EXPECT_TRUE(app->GetFader()->IsIdle());

    // The limit already stands at the clock, so this second dialog has no time left to turn into
    // points.
    Open(new CDialogLevelUp("dlgLevelUp", kDialogLevelUp, true));
    Click("btnYes");
    EXPECT_EQ(Dialog(kDialogLevelUp), nullptr);
    EXPECT_EQ(CurrentProfile()->mFirstPlay, 0);
    // The screen change has only begun at this point, so the fader still knows both the old and
    // the new screen.
    EXPECT_EQ(app->GetFader()->GetState(), CFade::kFadingOut);
    EXPECT_EQ(app->GetFader()->GetOldSlot(), static_cast<std::int32_t>(ScreenSlot::Level));
    // Its goal was not reached: the player stays at the first level, which has no story, so the
    // map comes next.
    EXPECT_EQ(CurrentProfile()->mLevel, 0);
    EXPECT_EQ(app->GetFader()->GetNewSlot(), static_cast<std::int32_t>(ScreenSlot::Map));
}

TEST_F(LevelDialogs, TheMenuResumesOrLeavesTheLevel) {
    cGame& level = BuildLevel(0, 0);
    struct Case {
        const char* button;
        CDialogGameMenu::Opener opener;
        bool pausedAfter;
        bool leaves;
    };
    using enum CDialogGameMenu::Opener;
    // Resuming lifts the pause only when the menu was opened from the level; over the start dialog
    // the level has to stay paused. Both exits leave it paused and start a change to the main
    // menu.
    const Case cases[] = {
        {"btnResume", Level, false, false},
        {"btnResume", StartDialog, true, false},
        {"btnExit", Level, true, true},
        {"btnExit", StartDialog, true, true},
    };
    for (const Case& c : cases) {
        const bool fromStartDialog = c.opener == StartDialog;
        SCOPED_TRACE(std::string(c.button) + (fromStartDialog ? " from the start dialog" : " from the level"));
        // Set again for each case, since a resume from the level clears it.
        level.SetDialogPause(true);
        Open(new CBaseDialog("dlgLowRating", kDialogLevelGoal, nullptr)); // stands in for the start dialog
        Open(new CDialogGameMenu("dlgGameMenu", kDialogGameMenu, static_cast<std::int32_t>(ScreenSlot::Level), c.opener,
                                 nullptr));
        Click(c.button);
        EXPECT_EQ(Dialog(kDialogGameMenu), nullptr);
        EXPECT_EQ(level.IsDialogPaused(), c.pausedAfter);
        // The dialog underneath is closed only by an exit from a menu that was opened over it; in
        // the other three cases it stays.
        EXPECT_EQ(Dialog(kDialogLevelGoal) == nullptr, c.leaves && fromStartDialog);
        EXPECT_EQ(app->GetFader()->IsIdle(), !c.leaves);
        if (c.leaves) {
            EXPECT_EQ(app->GetFader()->GetNewSlot(), static_cast<std::int32_t>(ScreenSlot::MainMenu));
        }
        app->CloseDialogById(kDialogLevelGoal);
        // Lets a screen change begun by an exit run to its end, because the next case checks
        // whether the fader is idle.
        Tick(120);
    }
}

TEST_F(LevelDialogs, TheMenusOptionsOpenOverIt) {
    BuildLevel(0, 0);
    Open(new CDialogGameMenu("dlgGameMenu", kDialogGameMenu, 2, CDialogGameMenu::Opener::Level, nullptr));
    Press("btnOptions");
    EXPECT_EQ(app->ClickSounds(), 1u);
    Tick(kFade);
    EXPECT_NE(Dialog(kDialogOptions), nullptr);
    EXPECT_NE(Dialog(kDialogGameMenu), nullptr);
    // The menu stays open under the options, so the handled click must not remain as its clicked
    // name.
    EXPECT_EQ(Dialog(kDialogGameMenu)->ClickedName(), "");
}

TEST_F(LevelDialogs, AnyButtonOfTheGoalsResumes) {
    cGame& level = BuildLevel(0, 0);
    // The pause is set beforehand, so finding it gone at the end shows that closing the goals
    // released it.
    level.SetDialogPause(true);
    Open(new CDialogGoals("dlgGoals", kDialogGoals, nullptr));
    Click("btnOk");
    EXPECT_EQ(Dialog(kDialogGoals), nullptr);
    EXPECT_FALSE(level.IsDialogPaused());
}

} // namespace
} // namespace Orvel
