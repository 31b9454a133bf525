#pragma once

#include <string>
#include <string_view>

#include "game/services/CBaseDialog.h"

namespace Orvel {

// Asks before the high scores are cleared; "btnYes" empties the table (in memory and in its
// file) and rebuilds the rows of the table it was opened from.
class CDialogClearScore : public CBaseDialog {
public:
    CDialogClearScore(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget);

    void OnButtonAction(std::string name) override;
};

} // namespace Orvel
