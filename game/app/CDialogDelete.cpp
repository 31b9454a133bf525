/*
 * Puts the current player's name into the question when the dialog is built, and deletes that
 * profile on "btnYes". Whatever the button, the parent player list is refilled before the dialog
 * closes.
 */
#include "game/app/CDialogDelete.h"

#include "game/app/CDialogPlayer.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObjText.h"
#include "game/world/Profiles.h"

namespace Orvel {

CDialogDelete::CDialogDelete(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget)
    : CBaseDialog(layoutName, dialogId, parentWidget) {
    // The question names the player it deletes; without that text the layout's own stays.
    auto* message = dynamic_cast<sObjText*>(Find("txtMessage"));
    const sProfile* current = CurrentProfile();
    std::u16string text = GetText("txtDeleteNamed");
    const std::size_t at = text.find(u"%s");
    if (message == nullptr || current == nullptr || at == std::u16string::npos)
        return;
    // Only the first "%s" is replaced; its two characters give way to the whole name.
    text.replace(at, 2, current->Name());
    message->mText = std::move(text);
}

void CDialogDelete::OnButtonAction(std::string name) {
    if (name == "btnYes") {
        // The name is copied into its own string, so the argument does not depend on the profile
        // being deleted.
        if (const sProfile* current = CurrentProfile())
            DeleteProfile(std::u16string(current->Name()));
    }
    if (auto* players = dynamic_cast<CDialogPlayer*>(mParentWidget))
        players->RefillList();
    CBaseDialog::Close();
}

} // namespace Orvel
