/*
 * Splits a button press into two steps: the click handler records whether the player resumes, and
 * the action handler closes the menu and then either restarts the level or leaves for the main
 * menu. The opener given at construction becomes two flags that shape those outcomes.
 */
#include "game/app/CDialogGameMenu.h"

#include "game/app/CDialogOptions.h"
#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/level/cGame.h"
#include "game/level/cTutorial.h"
#include "game/services/ResourceId.h"

namespace Orvel {

CDialogGameMenu::CDialogGameMenu(std::string_view layoutName, std::int32_t dialogId, std::int32_t slotToLeave,
                                 Opener opener, Widget* parentWidget)
    : CBaseDialog(layoutName, dialogId, parentWidget), mResumeLevel(opener == Opener::Level ? 1 : 0),
      mSlotToLeave(slotToLeave), mCloseGoal(opener == Opener::StartDialog ? 1 : 0) {}

void CDialogGameMenu::OnButtonClick(std::string name) {
    if (name == "btnExit") {
        gTutorial.CloseStep();
        if (gGameApp != nullptr)
            gGameApp->PlayMenuMusic();
        CBaseDialog::OnButtonClick(std::move(name));
    } else if (name == "btnOptions") {
        // This branch skips the base handler, so it plays the click sound itself and the menu
        // stays open under the options.
        if (gAppBase != nullptr)
            gAppBase->PlaySoundById(SOUND_BTN_CLK);
        (new CDialogOptions("dlgOptions", kDialogOptions))->Show(nullptr);
    } else {
        // Any button other than exit and options counts as resume.
        mResumeClicked = 1;
        CBaseDialog::OnButtonClick(std::move(name));
    }
}

void CDialogGameMenu::OnButtonAction(std::string /*name*/) {
    // Closing may delete the dialog, so the members needed afterwards are copied first.
    const std::uint8_t resume = mResumeClicked;
    const std::uint8_t resumeLevel = mResumeLevel;
    const std::uint8_t closeGoal = mCloseGoal;
    const std::int32_t slotToLeave = mSlotToLeave;
    CBaseDialog::Close();
    if (resume != 0) {
        if (gGame != nullptr) {
            if (resumeLevel != 0)
                gGame->SetDialogPause(false);
            gGame->ClearSoundHold();
            gGame->SetSoundsEnabled(true);
        }
        return;
    }
    if (gAppBase != nullptr && closeGoal != 0)
        (void)gAppBase->CloseDialogById(kDialogLevelGoal);
    if (gGameApp != nullptr)
        gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::MainMenu), slotToLeave);
}

} // namespace Orvel
