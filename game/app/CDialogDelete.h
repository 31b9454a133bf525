#pragma once

#include <string>
#include <string_view>

#include "game/services/CBaseDialog.h"

namespace Orvel {

// Asks before the current player is deleted, naming the player; the player list it was opened
// from is refilled.
class CDialogDelete : public CBaseDialog {
public:
    CDialogDelete(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget);

    void OnButtonAction(std::string name) override;
};

} // namespace Orvel
