#include "game/app/CDialogClearScore.h"

#include "game/app/CDialogHighscore.h"
#include "game/app/HighScores.h"

namespace Orvel {

CDialogClearScore::CDialogClearScore(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget)
    : CBaseDialog(layoutName, dialogId, parentWidget) {}

void CDialogClearScore::OnButtonAction(std::string name) {
    if (name == "btnYes") {
        // Saved at once: a cleared table must not come back from the file at the next start.
        ClearHighScores();
        if (auto* table = dynamic_cast<CDialogHighscore*>(mParentWidget))
            table->BuildRows();
    }
    CBaseDialog::Close();
}

} // namespace Orvel
