#include "game/app/CDialogDelete.h"

#include "game/app/CDialogPlayer.h"
#include "game/world/Profiles.h"

namespace Orvel {

CDialogDelete::CDialogDelete(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget)
    : CBaseDialog(layoutName, dialogId, parentWidget) {}

void CDialogDelete::OnButtonAction(std::string name) {
    if (name == "btnYes") {
        if (const sProfile* current = CurrentProfile())
            DeleteProfile(std::u16string(current->Name()));
    }
    if (auto* players = dynamic_cast<CDialogPlayer*>(mParentWidget))
        players->RefillList();
    CBaseDialog::Close();
}

} // namespace Orvel
