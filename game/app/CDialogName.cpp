/*
 * Takes the name of a new player and creates the profile. Enter and the buttons meet in
 * OnButtonClick, which checks the text and creates the profile, and only then passes the click to
 * the base dialog. OnButtonAction then refreshes the view that shows the players and closes the
 * dialog.
 */
#include "game/app/CDialogName.h"

#include <cwctype>

#include "game/app/CDialogPlayer.h"
#include "game/app/CMainMenu.h"
#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/app/MessageDialogs.h"
#include "game/objects/sObjEditBox.h"
#include "game/world/Profiles.h"

namespace Orvel {

// Empty text gives false, just like text made of blanks. What counts as white space follows the C
// locale in force.
bool HasNonSpace(std::u16string_view text) {
    for (const char16_t ch : text) {
        if (std::iswspace(static_cast<std::wint_t>(ch)) == 0)
            return true;
    }
    return false;
}

CDialogName::CDialogName(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget)
    : CBaseDialog(layoutName, dialogId, parentWidget) {}

void CDialogName::OnAttached(WidgetManager* manager) {
    CBaseDialog::OnAttached(manager);
    // If the layout has no such edit box the pointer stays null, and OnButtonClick then treats the
    // name as empty.
    mEditBox = dynamic_cast<sObjEditBox*>(Find("editBox"));
    if (mEditBox != nullptr)
        mEditBox->SetText(u"");
}

void CDialogName::OnChar(char16_t ch) {
    CBaseDialog::OnChar(ch);
    if (ch == kEnter)
        OnButtonClick("btnYes");
}

// The button's name is not looked at, so any button confirms.
void CDialogName::OnButtonClick(std::string name) {
    // Once a name was taken the dialog is closing: a second Enter during the fade would find
    // the new name taken and open a message over a dialog about to go.
    if (!mClickedName.empty())
        return;
    const std::u16string text = mEditBox != nullptr ? mEditBox->GetText() : std::u16string();
    if (!HasNonSpace(text)) {
        (new CDialogEmpty("dlgEmpty", kDialogEmpty, this))->Show(nullptr);
        return;
    }
    // This call both tests and creates: false is reported as a duplicate, true means the profile
    // now exists.
    if (!CreateProfile(text)) {
        (new CDialogDublicate("dlgDublicate", kDialogDublicate, this))->Show(nullptr);
        return;
    }
    CBaseDialog::OnButtonClick(std::move(name));
}

void CDialogName::OnButtonAction(std::string /*name*/) {
    // Without a parent the main menu's welcome text is refreshed; under the player list, the list
    // is refilled to include the new name.
    if (mParentWidget == nullptr) {
        if (gGameApp != nullptr) {
            if (auto* menu = dynamic_cast<CMainMenu*>(gGameApp->GetScreen(ScreenSlot::MainMenu)))
                menu->RefreshWelcome();
        }
    } else if (auto* players = dynamic_cast<CDialogPlayer*>(mParentWidget)) {
        players->RefillList();
    }
    CBaseDialog::Close();
}

} // namespace Orvel
