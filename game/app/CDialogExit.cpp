/*
 * Turns "btnYes" into a switch from the main menu slot to the quit slot; any button closes the
 * dialog, even when there is no game app.
 */
#include "game/app/CDialogExit.h"

#include "game/app/GameApp.h"

namespace Orvel {

CDialogExit::CDialogExit(std::string_view layoutName, std::int32_t dialogId)
    : CBaseDialog(layoutName, dialogId, nullptr) {}

void CDialogExit::OnButtonAction(std::string name) {
    if (name == "btnYes" && gGameApp != nullptr)
        gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::Quit),
                           static_cast<std::int32_t>(ScreenSlot::MainMenu));
    CBaseDialog::Close();
}

} // namespace Orvel
