/*
 * Connects the settings widgets with the current profile and the running application. The
 * constructor fills the widgets from the profile, with default volumes when there is none. The
 * change handlers go the other way, writing a new value to the profile and passing it to the
 * application where it has a use for it. OnButtonAction finally saves everything and closes the
 * dialog. Profile and application are tested separately, so a volume or cursor change still takes
 * effect without a profile.
 */
#include "game/app/CDialogOptions.h"

#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/app/MessageDialogs.h"
#include "game/level/cTutorial.h"
#include "game/objects/sObjCheck.h"
#include "game/objects/sObjProgress.h"
#include "game/services/GameGlobals.h"
#include "game/world/Profiles.h"

namespace Orvel {

CDialogOptions::CDialogOptions(std::string_view layoutName, std::int32_t dialogId)
    : CBaseDialog(layoutName, dialogId, nullptr) {
    sProfile* profile = CurrentProfile();
    mSound = dynamic_cast<sObjProgress*>(Find("progSound"));
    mMusic = dynamic_cast<sObjProgress*>(Find("progMusic"));
    if (mSound != nullptr) {
        mSound->SetDraggable(true);
        mSound->SetValue(profile != nullptr ? profile->mSoundVolume : sProfile::kDefaultSoundVolume);
    }
    if (mMusic != nullptr) {
        mMusic->SetDraggable(true);
        mMusic->SetValue(profile != nullptr ? profile->mMusicVolume : sProfile::kDefaultMusicVolume);
    }
    // This box follows the global flag, while the tips box follows the profile and is unticked
    // when there is none.
    SetChecked("btnCustomCursor", gCustomCursors != 0);
    SetChecked("btnTips", profile != nullptr && profile->mTips != 0);
    // The profile follows the mode the game really runs in.
    if (profile != nullptr && gAppBase != nullptr)
        profile->mFullScreen = gAppBase->RecordOrReplayWindowed() ? 0 : 1;
    // The profile's flag was brought in line just above, so the box set below shows the mode in
    // use. Where full screen is impossible the label and the box are hidden instead.
    if (gAppBase != nullptr && gAppBase->IsFullScreenImpossible()) {
        for (const char* name : {"txtFullscreen", "btnFullscreen"}) {
            if (sObj* object = Find(name))
                object->SetVisible(false);
        }
    } else {
        SetChecked("btnFullscreen", profile != nullptr && profile->mFullScreen != 0);
    }
}

void CDialogOptions::SetChecked(std::string_view name, bool checked) {
    if (auto* box = dynamic_cast<sObjCheck*>(Find(name)))
        box->SetChecked(checked);
}

// The value passed in is ignored and the slider is asked for its own, so profile and application
// receive the same number.
void CDialogOptions::OnSliderChange(std::string name, float /*value*/) {
    sProfile* profile = CurrentProfile();
    if (name == "progSound" && mSound != nullptr) {
        const float volume = mSound->GetValue();
        if (profile != nullptr)
            profile->mSoundVolume = volume;
        if (gAppBase != nullptr)
            gAppBase->SetSoundVolume(volume);
    } else if (name == "progMusic" && mMusic != nullptr) {
        const float volume = mMusic->GetValue();
        if (profile != nullptr)
            profile->mMusicVolume = volume;
        if (gAppBase != nullptr)
            gAppBase->SetMusicVolume(volume);
    }
}

void CDialogOptions::OnCheckChange(std::string name, bool checked) {
    sProfile* profile = CurrentProfile();
    const std::uint8_t flag = checked ? 1 : 0;
    if (name == "btnFullscreen") {
        // The box has already changed when this runs, so it is set back to the profile's value, or
        // ticked without a profile. The early return leaves the global flag and the profile as
        // they were.
        if (gAppBase != nullptr && gAppBase->IsWindowedImpossible()) {
            SetChecked(name, profile == nullptr || profile->mFullScreen != 0);
            (new cDialogForceFullScreen("dlgForceFullScreen", kDialogForceFullScreen, this))->Show(mOwnerScreen);
            return;
        }
        // The flag is stored before the mode changes. ChangeScreenMode gets it turned round as its
        // first argument: a ticked box gives flag 1 and passes false.
        gFullScreen = flag;
        if (profile != nullptr)
            profile->mFullScreen = flag;
        if (gAppBase != nullptr)
            gAppBase->ChangeScreenMode(flag == 0, gUse3D != 0, false);
    } else if (name == "btnCustomCursor") {
        gCustomCursors = flag;
        if (profile != nullptr)
            profile->mCustomCursors = flag;
        if (gAppBase != nullptr)
            gAppBase->SetCustomCursorsOn(checked);
    } else if (name == "btnTips") {
        // The tips setting lives only in the profile, so without one the change has nowhere to go.
        if (profile != nullptr)
            profile->mTips = flag;
    }
}

void CDialogOptions::OnButtonClick(std::string name) {
    // Credits open on top, and the click is kept from the base class so that it does not count as
    // leaving the settings.
    if (name == "btnCredits") {
        (new CDialogCredits("dlgCredits", kDialogCredits, nullptr))->Show(mOwnerScreen);
        return;
    }
    CBaseDialog::OnButtonClick(std::move(name));
}

void CDialogOptions::OnButtonAction(std::string /*name*/) {
    // With tips off a step on screen goes away; what was shown stays recorded.
    if (const sProfile* profile = CurrentProfile(); profile != nullptr && profile->mTips == 0)
        gTutorial.Reset();
    // What the player chose is on disk at once, not only when the game ends: a crash or a
    // killed process keeps it.
    if (gAppBase != nullptr)
        gAppBase->SaveSettingValues();
    // Without a current profile only the application's own settings are saved. The dialog closes
    // whatever SaveProfiles returns.
    if (CurrentProfile() != nullptr)
        (void)SaveProfiles();
    CBaseDialog::Close();
}

} // namespace Orvel
