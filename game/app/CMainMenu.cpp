#include "game/app/CMainMenu.h"

#include "game/app/GameApp.h"
#include "game/app/ResourceId.h"

namespace Orvel {

CMainMenu::CMainMenu(std::string_view layoutName) : CBaseMenu(layoutName) {
    if (gGameApp != nullptr)
        gGameApp->PlayMenuMusic();
}

void CMainMenu::OnButtonClick(std::string name) {
    if (gAppBase != nullptr)
        gAppBase->PlaySoundById(SOUND_BTN_CLK);
    (void)name;
}

} // namespace Orvel
