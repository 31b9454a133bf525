/*
 * Opens the high-score table over a real score file in the test's data folder and checks its rows,
 * dimming, clearing and opening from the main menu. The fixture enters three scores before a test
 * starts, so the first three rows are filled and the other seven show the layout's placeholders.
 * Dialogs advance only through Tick, so a test must let a fade run before it reads final alpha
 * values. Names and scores live in global state shared by the dialog, the menu and the file
 * functions.
 */
#include "FrontFixture.h"
#include "game/app/CDialogHighscore.h"
#include "game/app/CMainMenu.h"
#include "game/app/DialogIds.h"
#include "game/app/HighScores.h"
#include "game/objects/sObjText.h"

namespace Orvel {
namespace {

class HighScoreDialog : public Test::FrontFixture {
protected:
    HighScoreDialog() {
        // False because the new data folder holds no score file yet; the clearing test later
        // expects true from the same path.
        EXPECT_FALSE(LoadHighScores(mData.Path() / "highscore.dat"));
        // Cy is created last and so stays the current profile, which the closing-scene test relies
        // on.
        for (const auto& [name, score] : {std::pair{u"Ann", 123456}, {u"Bea", 2500}, {u"Cy", 40}}) {
            EXPECT_TRUE(CreateProfile(name));
            CurrentProfile()->mTotalScore = score;
            EXPECT_GT(AddHighScore(), 0);
        }
    }
    CDialogHighscore* Table(std::int32_t rank, bool highlight) {
        auto* table = new CDialogHighscore("dlgScores", kDialogScores, rank);
        table->SetHighlight(highlight);
        return Open(table);
    }
};

TEST_F(HighScoreDialog, RowsShowTheTableFromTheTemplates) {
    const CDialogHighscore* table = Table(0, false);
    ASSERT_EQ(table->RowCount(), 10);
    const auto* number = dynamic_cast<const sObjText*>(table->Find("txtNum"));
    ASSERT_NE(number, nullptr);
    const float height = number->mQuad.corners[2].y - number->mQuad.corners[0].y;
    // The height is cut to a whole number before the gap is added: 20.6 would give a step of 22.
    EXPECT_EQ(table->RowStep(), static_cast<std::int32_t>(height) + 2) << "the layout's gap is 2";
    EXPECT_FALSE(number->mVisible) << "the templates are hidden";
    const std::u16string names[] = {u"Ann", u"Bea", u"Cy"};
    const std::u16string scores[] = {u"123456", u"2500", u"40"};
    for (std::int32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table->NumberText(i).mText, MakeWideString(std::to_string(i + 1) + "."));
        EXPECT_TRUE(table->NameText(i).mVisible);
        // Row 0 lies exactly on the template and row i lies i steps below it.
        EXPECT_FLOAT_EQ(table->NameText(i).mQuad.corners[3].y,
                        number->mQuad.corners[3].y + static_cast<float>(i * table->RowStep()));
        if (i < 3) {
            EXPECT_EQ(table->NameText(i).mText, names[i]);
            EXPECT_EQ(table->ScoreText(i).mText, scores[i]);
        } else {
            EXPECT_EQ(table->NameText(i).mText, u"---") << "the layout's own text";
            EXPECT_EQ(table->ScoreText(i).mText, u"-");
        }
    }
}

TEST(HighScoreRows, CountFromTheLayout) {
    // An empty property gives the default of 10, larger numbers are capped at 10 and negative ones
    // become 0.
    const std::pair<const char*, std::int32_t> cases[] = {{"", 10}, {"25", 10}, {"10", 10},
                                                          {"7", 7}, {"0", 0},   {"-3", 0}};
    for (const auto& [property, rows] : cases)
        EXPECT_EQ(CDialogHighscore::RowCountOf(property), rows) << property;
}

TEST_F(HighScoreDialog, TheHighlightDimsEveryOtherRow) {
    struct Case {
        std::int32_t rank;
        bool highlight;
        std::int32_t brightRow; // -1: none
    };
    // Ranks count from 1 and rows from 0, so rank 4 lights row 3. Rank 0 belongs to no row and
    // dims them all; -2 stands for no highlight, where every row is bright.
    for (const Case& c : {Case{4, true, 3}, Case{0, true, -1}, Case{4, false, -2}}) {
        SCOPED_TRACE(c.rank);
        auto* table = new CDialogHighscore("dlgScores", kDialogScores, c.rank);
        table->SetHighlight(c.highlight);
        table->Show(nullptr);
        // Ten updates stop in the middle of the fade, so dimming can be checked on a partly
        // transparent table.
        Tick(10);
        const std::int32_t fading = table->Fader().mAlpha;
        ASSERT_GT(fading, 0);
        ASSERT_LT(fading, 255);
        for (std::int32_t i = 0; i < 10; ++i) {
            const bool bright = c.brightRow == -2 || i == c.brightRow;
            // Dimming scales the dialog's current alpha instead of replacing it: a fade at 50
            // gives 50 * 128 / 255 = 25, and a full 255 gives 128.
            EXPECT_EQ(table->RowAlpha(i), bright ? fading : fading * 128 / 255) << i;
        }
        Tick(kFade);
        for (std::int32_t i = 0; i < 10; ++i) {
            const bool bright = c.brightRow == -2 || i == c.brightRow;
            EXPECT_EQ(table->RowAlpha(i), bright ? 255 : 128) << i;
        }
        app->CloseDialogById(kDialogScores);
        // Runs the deferred deletion before the next case opens a dialog with the same id.
        Tick();
    }
}

TEST_F(HighScoreDialog, ClearingEmptiesTheRowsAndTheFile) {
    const CDialogHighscore* table = Table(0, false);
    // The table stays open beneath the question, so the ticks that follow are there to let the
    // question appear.
    Press("btnClear");
    Tick(kFade);
    ASSERT_NE(Dialog(kDialogClearScore), nullptr);
    EXPECT_EQ(app->ClickSounds(), 0u) << "the clear button itself makes no sound";
    Click("btnNo");
    EXPECT_EQ(table->NameText(0).mText, u"Ann");

    Press("btnClear");
    Tick(kFade);
    Click("btnYes");
    EXPECT_EQ(Dialog(kDialogClearScore), nullptr);
    EXPECT_NE(Dialog(kDialogScores), nullptr);
    // The same dialog object is read again: clearing refreshes the open table's rows in place.
    for (std::int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(table->NameText(i).mText, u"---") << i;
    // A restart reads no old scores.
    EXPECT_TRUE(LoadHighScores(mData.Path() / "highscore.dat"));
    // The entries were just reloaded, so zeros here show that the clearing reached the file and
    // not only memory.
    for (const sHighScore& entry : gHighScores.Entries())
        EXPECT_EQ(entry.mScore, 0u);
    Click("btnOk");
    EXPECT_EQ(Dialog(kDialogScores), nullptr);
}

TEST_F(HighScoreDialog, AfterTheClosingSceneTheMenuEntersTheScoreAndShowsItsRank) {
    CurrentProfile()->mTotalScore = 3000; // Cy's score enters between Ann and Bea
    // The main menu acts on this flag and resets it to 0, so one request opens the table once.
    gShowHighScores = 1;
    app->Screens().SwitchNow(static_cast<std::int32_t>(ScreenSlot::MainMenu), -1);
    Tick();
    EXPECT_EQ(gShowHighScores, 0);
    auto* table = dynamic_cast<CDialogHighscore*>(Dialog(kDialogScores));
    ASSERT_NE(table, nullptr);
    Tick(kFade);
    EXPECT_EQ(table->NameText(1).mText, u"Cy");
    EXPECT_EQ(table->RowAlpha(1), 255);
    EXPECT_EQ(table->RowAlpha(0), 128);

    // A score that does not enter opens the table with every row dimmed.
    app->CloseDialogById(kDialogScores);
    CurrentProfile()->mTotalScore = 0;
    // The menu is still the current screen, so setting the flag again is enough. The ticks also
    // cover the new table's fade.
    gShowHighScores = 1;
    Tick(kFade);
    // Looked up afresh, because the earlier pointer belonged to the dialog closed above.
    table = dynamic_cast<CDialogHighscore*>(Dialog(kDialogScores));
    ASSERT_NE(table, nullptr);
    for (std::int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(table->RowAlpha(i), 128) << i;
}

} // namespace
} // namespace Orvel
