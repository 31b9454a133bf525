#pragma once

#include <string>
#include <string_view>

#include "game/services/CBaseDialog.h"

namespace Orvel {

// The quit question of the main menu: "btnYes" ends the game after the screen fade.
class CDialogExit : public CBaseDialog {
public:
    CDialogExit(std::string_view layoutName, std::int32_t dialogId);

    void OnButtonAction(std::string name) override;
};

} // namespace Orvel
