/*
 * Turns a level's requests for a dialog into front end dialog objects shown over that level, and
 * passes its minigame requests to a launcher. A dialog is made anew for each request and goes
 * through Show, while the launcher lives as long as this object, so opening, asking for completion
 * and finishing a minigame reach the same one.
 */
#include "game/app/GameLevelDialogs.h"

#include "game/app/CDialogGameMenu.h"
#include "game/app/CDialogGoals.h"
#include "game/app/CDialogLevelUp.h"
#include "game/app/CDialogStartLevel.h"
#include "game/app/CDialogTrophy.h"
#include "game/app/DialogIds.h"
#include "game/level/cGame.h"
#include "game/services/ScreenSlots.h"

namespace Orvel {

// Only a reference to the level is kept, so the level must outlive this object.
GameLevelDialogs::GameLevelDialogs(cGame& level) : mLevel(level), mLauncher(level) {}

void GameLevelDialogs::Show(CBaseDialog* dialog) {
    dialog->Show(&mLevel);
}

void GameLevelDialogs::OpenStartLevel(std::int32_t product, std::int32_t ratingStars) {
    Show(new CDialogStartLevel("dlgLevelGoal", kDialogLevelGoal, true, product, ratingStars));
}

void GameLevelDialogs::OpenGameMenu() {
    Show(new CDialogGameMenu("dlgGameMenu", kDialogGameMenu, static_cast<std::int32_t>(ScreenSlot::Level),
                             CDialogGameMenu::Opener::Level, &mLevel));
}

void GameLevelDialogs::OpenGoals() {
    Show(new CDialogGoals("dlgGoals", kDialogGoals, &mLevel));
}

void GameLevelDialogs::OpenTrophy(std::int32_t trophy) {
    Show(new CDialogTrophy("dlgTrophy", kDialogTrophy, trophy));
}

void GameLevelDialogs::OpenLevelUp(bool ask) {
    Show(new CDialogLevelUp("dlgLevelUp", kDialogLevelUp, ask));
}

bool GameLevelDialogs::OpenMinigame(const cMinigameLaunch& launch) {
    return mLauncher.Open(launch);
}

bool GameLevelDialogs::IsMinigameCompleted() const {
    return mLauncher.IsCompleted();
}

void GameLevelDialogs::FinishMinigame() {
    mLauncher.Finish();
}

} // namespace Orvel
