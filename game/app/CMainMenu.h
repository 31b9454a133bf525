#pragma once

#include <string>
#include <string_view>

#include "game/app/CBaseMenu.h"

namespace Orvel {

// The main menu screen: its layout "mnMainMenu" with the menu music.
class CMainMenu : public CBaseMenu {
public:
    explicit CMainMenu(std::string_view layoutName);

    void OnButtonClick(std::string name) override;
};

} // namespace Orvel
