/*
 * Shows the result of a level and hands it on to the next screen. The constructor writes the
 * texts, hides the six values and the sign, and picks the widgets that suit the mode and the
 * grade. After that Update runs a small state machine on mStep: a tick either turns remaining time
 * into score or counts mTimer down, and when the timer runs out one item is revealed and Burst
 * moves to the next step. OnButtonAction ends it by committing and saving the result and choosing
 * the screen that follows.
 */
#include "game/app/CDialogLevelUp.h"

#include <cstdio>

#include "game/app/GameApp.h"
#include "game/level/cGame.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/TextTable.h"
#include "game/objects/cEmitShape.h"
#include "game/objects/cParticleEmitter.h"
#include "game/objects/sObjText.h"
#include "game/services/GameGlobals.h"
#include "game/services/GameHelpers.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"

namespace Orvel {

namespace {

// The order is the reveal order, because mStep indexes the widgets found by these names. Moving a
// name changes which text is on screen when the time bonus starts.
constexpr const char* kValueNames[] = {"txtLevelVal", "txtScoresVal", "txtTimeVal",
                                       "txtComboVal", "txtLooseVal",  "txtRatingVal"};
// Step 3 begins after the time text at index 2 had its turn, so the countdown runs on a text
// already revealed.
constexpr std::int32_t kTimeStep = 3;
// The six values use steps 0 to 5. Update handles step 6 before it indexes mValues, which keeps
// the index in range.
constexpr std::int32_t kSignStep = 6;
constexpr std::int32_t kClosingScene = 4;

// A format with a single placeholder simply ignores b. Text longer than 63 characters is cut off
// by snprintf.
std::u16string Format(const char* format, std::int32_t a, std::int32_t b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return MakeWideString(text);
}

} // namespace

CDialogLevelUp::CDialogLevelUp(std::string_view layoutName, std::int32_t dialogId, bool ask)
    : CBaseDialog(layoutName, dialogId, nullptr), mAsk(ask ? 1 : 0) {
    mParticles.Init(500, 10);
    for (std::size_t i = 0; i < mValues.size(); ++i)
        mValues[i] = Find(kValueNames[i]);
    mSign = Find("sprSign");
    // The countdown works on this copy, which starts at the full limit and is stepped down towards
    // the clock.
    mShownLimit = gGame != nullptr ? gGame->GetTimeLimit() : 0;
    WriteTexts();
    for (sObj* value : mValues) {
        if (value != nullptr)
            value->SetVisible(false);
    }
    if (mSign != nullptr)
        mSign->SetVisible(false);
    ShowByMode();
    // Without a game the grade is 0, which matches no row, so the grade's signs and texts are all
    // hidden.
    ShowByGrade(gGame != nullptr ? gGame->GetGoalGrade() : 0);
}

// A name that is absent from the layout, or belongs to another kind of widget, is passed over
// without effect.
void CDialogLevelUp::SetText(std::string_view name, const std::u16string& text) {
    if (auto* object = dynamic_cast<sObjText*>(Find(name)))
        object->mText = text;
}

void CDialogLevelUp::WriteTime() {
    if (gGame == nullptr)
        return;
    const std::u16string separator = gGameData != nullptr ? gGameData->GetTimeSeparator() : u":";
    const auto clock = static_cast<std::int32_t>(gGame->GetClock());
    const auto limit = static_cast<std::int32_t>(gGame->GetTimeLimit());
    // Fractions of a second are dropped: 83999 ms gives minute 1 and second 23. With ":" as
    // separator and a limit of 120000 ms the whole text reads "1:23/2:00".
    const auto part = [&separator](std::int32_t ms) {
        return Format("%d", ms / 60000) + separator + Format("%02d", (ms / 1000) % 60);
    };
    SetText("txtTimeVal", part(clock) + u"/" + part(limit));
}

void CDialogLevelUp::WriteTexts() {
    SetText("txtHeader", GetText("txtLevelUp"));
    // Episode and level are stored from zero, so episode 0, level 4 is shown as "1-5".
    if (const sProfile* profile = CurrentProfile())
        SetText("txtLevelVal", Format("%d-%d", profile->mEpisode + 1, profile->mLevel + 1));
    if (gGame == nullptr)
        return;
    SetText("txtScoresVal", FormatGroupedNumber(gGame->GetScore()));
    WriteTime();
    SetText("txtComboVal", Format("%d", gGame->GetCombo().longest));
    SetText("txtLooseVal", Format("%d", gGame->GetStats().angryLeaves));
    SetText("txtRatingVal", Format("+%d", gGame->GetGoalGrade()));
}

void CDialogLevelUp::ShowByMode() {
    for (const char* name : {"txtMessage", "btnYes", "btnNo"}) {
        if (sObj* object = Find(name))
            object->SetVisible(mAsk != 0);
    }
    if (sObj* done = Find("btnDone"))
        done->SetVisible(mAsk == 0);
}

void CDialogLevelUp::ShowByGrade(std::int32_t grade) {
    struct Row {
        const char* name;
        std::int32_t shownAtGrade;
    };
    // Grade 1 shows the plain level-up sign and both "done" lines; 2 master, 3 expert.
    const Row rows[] = {{"sprMaster", 2},      {"sprExpert", 3},     {"sprLevelUp", 1},   {"txtLevelExpert", 3},
                        {"txtLevelMaster", 2}, {"txtLevelDone0", 1}, {"txtLevelDone1", 1}};
    // The match is exact, not "at least": grade 3 shows the two expert widgets and hides the
    // master and goal ones.
    for (const Row& row : rows) {
        if (sObj* object = Find(row.name))
            object->SetVisible(grade == row.shownAtGrade);
    }
}

// With a clock of 83000 a limit of 85500 goes to 84500, 83500 and then 83000, so three calls
// return true and the fourth returns false.
bool CDialogLevelUp::StepTimeBonus(std::uint32_t& shownLimit, std::uint32_t clock) {
    // Both values are unsigned, so this test also keeps the subtraction below from wrapping round.
    if (shownLimit <= clock)
        return false;
    // A last partial second counts whole.
    shownLimit = shownLimit - clock > 1000 ? shownLimit - 1000 : clock;
    return true;
}

// The step is tested first because StepTimeBonus changes mShownLimit, which must not move before
// the time text had its turn. While this returns true Update leaves early, so mTimer stands still
// until the bonus is used up.
bool CDialogLevelUp::CountTimeBonus() {
    if (mStep != kTimeStep || gGame == nullptr || !StepTimeBonus(mShownLimit, gGame->GetClock()))
        return false;
    gGame->AddTimeBonus(10, 0);
    SetText("txtScoresVal", FormatGroupedNumber(gGame->GetScore()));
    // The second turned into points is gone from the level: its limit follows the shown one.
    gGame->SetTimeLimit(mShownLimit);
    // WriteTime reads the limit back from the game, so it has to follow the new limit.
    WriteTime();
    return true;
}

// A call takes 10 off mTimer: the first reveal comes on the tenth call, and later ones wait 30
// calls plus the time bonus.
void CDialogLevelUp::Update() {
    CBaseDialog::Update();
    mParticles.Update();
    // The particles are updated before this return, so the last burst plays on after the final
    // step.
    if (mStep >= kDone || CountTimeBonus())
        return;
    mTimer -= 10;
    if (mTimer > 0)
        return;
    if (mStep == kSignStep) {
        // In ask mode, or without a sign widget, the sequence rests at step 6 and kDone is not
        // reached.
        if (mAsk != 0 || mSign == nullptr)
            return;
        mSign->SetVisible(true);
        const auto& q = mSign->mQuad.corners;
        Burst(static_cast<std::int32_t>((q[0].x + q[2].x) / 2), static_cast<std::int32_t>((q[0].y + q[2].y) / 2));
        return;
    }
    sObj* value = mValues[static_cast<std::size_t>(mStep)];
    // An absent widget still uses up its step and its wait, but has no burst.
    if (value == nullptr) {
        ++mStep;
        mTimer = kRevealWait;
        return;
    }
    value->SetVisible(true);
    const auto& q = value->mQuad.corners;
    // Unlike the sign, which bursts at its middle, a value bursts 20 pixels to the right of its
    // first corner, at half its height.
    Burst(static_cast<std::int32_t>(q[0].x + 20), static_cast<std::int32_t>((q[0].y + q[2].y) / 2));
}

void CDialogLevelUp::Burst(std::int32_t x, std::int32_t y) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    if (cParticleEmitter* glow = mParticles.FindFreeEmitter())
        glow->Start(0, 1.0f, gFxGlowSpot, cEmitShape::Point(fx, fy), cEmitShape::Point(0, 0), 200, 0, 0);
    for (const cParticleTemplate* spark : {gFxFireworkSpark, gFxBombSpark}) {
        if (cParticleEmitter* emitter = mParticles.FindFreeEmitter())
            emitter->Start(100, 50.0f, spark, cEmitShape::Ring(fx, fy, 24, 0), cEmitShape::Ring(0, 0, 1.5f, 0), 500,
                           200, 0);
    }
    // The step advances even when no emitter was free. Update returns straight after Burst, as a
    // second call would skip a reveal.
    ++mStep;
    mTimer = kRevealWait;
}

void CDialogLevelUp::Draw(Graphics& g) {
    CBaseDialog::Draw(g);
    mParticles.Draw(g);
}

void CDialogLevelUp::OnButtonAction(std::string name) {
    if (name == "btnDone" || name == "btnYes") {
        // The result is committed before SaveProfiles, so that the saved profiles include it.
        const bool complete = gGame != nullptr && gGame->CommitLevelResult();
        if (sProfile* profile = CurrentProfile())
            profile->mFirstPlay = 0;
        (void)SaveProfiles();
        if (gGameApp != nullptr) {
            const auto level = static_cast<std::int32_t>(ScreenSlot::Level);
            if (complete) {
                gSlideScene = kClosingScene;
                gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::Slide), level);
            } else if (!ShowEpisodeSlideOnce(level)) {
                gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::Map), level);
            }
        }
    } else if (name == "btnNo" && gGame != nullptr) {
        // Refusing to close early just lets the level run on: nothing is committed or saved.
        gGame->SetDialogPause(false);
    }
    CBaseDialog::Close();
}

} // namespace Orvel
