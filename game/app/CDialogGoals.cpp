/*
 * Draws the goals of the running level over the dialog, pairing each goal of the current task with
 * its live progress, and lifts the level's pause when a button is pressed. Without a game, game
 * data or a profile, only the plain dialog is drawn.
 */
#include "game/app/CDialogGoals.h"

#include "game/level/cGame.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/GameHelpers.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"

namespace Orvel {

CDialogGoals::CDialogGoals(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget)
    : CBaseDialog(layoutName, dialogId, parentWidget) {}

void CDialogGoals::Draw(Graphics& g) {
    const GameGraphicsScope scope(g);
    CBaseDialog::Draw(g);
    const sProfile* profile = CurrentProfile();
    if (gGame == nullptr || gGameData == nullptr || profile == nullptr)
        return;
    // The level plays the task record of the player's episode and level.
    cTask& task = gGameData->GetTask(profile->mEpisode, profile->mLevel);
    const std::vector<cGoalProgress>& progress = gGame->GetGoalProgress();
    // Goals and progress are matched by index, and the shorter list ends the loop.
    for (std::size_t i = 0; i < progress.size() && i < task.goals.size(); ++i) {
        // Rows go down in steps of 100, so the first three start at y = 230, 330 and 430.
        const FloatPoint at{kLeft, kTop + kRowStep * static_cast<float>(i)};
        task.goals[i].DrawIcon(g, *gGameData, at, static_cast<std::int32_t>(kWidth), progress[i].Sign(), mFader.mAlpha,
                               gGame->GetCustomerKinds());
    }
}

void CDialogGoals::OnButtonAction(std::string /*name*/) {
    if (gGame != nullptr) {
        gGame->SetDialogPause(false);
        gGame->ClearSoundHold();
        gGame->SetSoundsEnabled(true);
    }
    CBaseDialog::Close();
}

} // namespace Orvel
