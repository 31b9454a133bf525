/*
 * Keeps the player list in step with the stored profiles. RefillList rebuilds the list from the
 * records, and OnListSelect makes the chosen entry the current player. OnButtonClick opens the
 * dialogs for creating and deleting with this one as their parent, which is how CDialogName finds
 * it again to refill the list. Profiles are matched by name, so the list entries must be the exact
 * profile names.
 */
#include "game/app/CDialogPlayer.h"

#include "game/app/CDialogDelete.h"
#include "game/app/CDialogName.h"
#include "game/app/CMainMenu.h"
#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/objects/sObjListbox.h"
#include "game/world/Profiles.h"

namespace Orvel {

CDialogPlayer::CDialogPlayer(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget)
    : CBaseDialog(layoutName, dialogId, parentWidget) {}

void CDialogPlayer::OnAttached(WidgetManager* manager) {
    CBaseDialog::OnAttached(manager);
    mList = dynamic_cast<sObjListbox*>(Find("listPlayers"));
    RefillList();
}

void CDialogPlayer::RefillList() {
    if (mList == nullptr)
        return;
    // The list is emptied first, or a refill would add the players a second time.
    mList->Clear();
    for (const sProfile& profile : gProfiles.Records())
        mList->AddItem(std::u16string(profile.Name()));
    if (const sProfile* current = CurrentProfile())
        mList->SelectItemByText(std::u16string(current->Name()));
}

void CDialogPlayer::OnListSelect(std::string name, std::u16string item) {
    if (name != "listPlayers")
        return;
    // The old profile is fetched before SelectProfile changes the current one. Picking the same
    // name again keeps that player's saved game.
    sProfile* current = CurrentProfile();
    // A saved game belongs to the player who left it: switching players drops it.
    if (current != nullptr && current->Name() != item)
        current->mSavedGame = 0;
    SelectProfile(item);
    // The profile is fetched anew after the selection, so the volumes applied are those of the new
    // player.
    if (const sProfile* selected = CurrentProfile(); selected != nullptr && gAppBase != nullptr) {
        gAppBase->SetSoundVolume(selected->mSoundVolume);
        gAppBase->SetMusicVolume(selected->mMusicVolume);
    }
}

// The rule that a player must exist is kept here: with no records btnDelete and the closing
// buttons match no branch and do nothing, while creating and scrolling still work.
void CDialogPlayer::OnButtonClick(std::string name) {
    const bool anyPlayer = !gProfiles.Records().empty();
    if (name == "btnCreate") {
        (new CDialogName("dlgName", kDialogName, this))->Show(nullptr);
    } else if (name == "btnDelete" && anyPlayer) {
        (new CDialogDelete("dlgDelete", kDialogDelete, this))->Show(nullptr);
    } else if (name == "btnUp") {
        if (mList != nullptr)
            (void)mList->ScrollTowardStart(kScrollStep);
    } else if (name == "btnDown") {
        if (mList != nullptr)
            (void)mList->ScrollTowardEnd(kScrollStep);
    } else if (anyPlayer) {
        CBaseDialog::OnButtonClick(std::move(name));
    }
}

void CDialogPlayer::OnButtonAction(std::string /*name*/) {
    if (gGameApp != nullptr) {
        // The current player may have changed, so the main menu's greeting is renewed before
        // closing.
        if (auto* menu = dynamic_cast<CMainMenu*>(gGameApp->GetScreen(ScreenSlot::MainMenu)))
            menu->RefreshWelcome();
    }
    CBaseDialog::Close();
}

} // namespace Orvel
