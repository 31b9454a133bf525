/*
 * Carries a loading dialog through its three states. It waits in kAppearing until it is fully
 * faded in and the screen fader is idle, then starts the level or shop load and polls the
 * progress. StartDisappear begins the fade-out, and OnButtonAction closes the dialog and switches
 * to mNewSlot, which RedirectTo may have changed meanwhile.
 */
#include "game/app/CLoadingLevelDialog.h"

#include <cmath>

#include "game/app/GameApp.h"
#include "game/app/LoadingProgress.h"
#include "game/objects/sObjProgress.h"
#include "game/services/GameGlobals.h"

namespace Orvel {

CLoadingLevelDialog::CLoadingLevelDialog(std::string_view layoutName, std::int32_t dialogId, std::int32_t newSlot,
                                         std::int32_t oldSlot)
    : CBaseDialog(layoutName, dialogId, nullptr), mNewSlot(newSlot), mOldSlot(oldSlot) {
    mLoadingBar = dynamic_cast<sObjProgress*>(Find("loadingBar"));
    if (mLoadingBar != nullptr)
        mLoadingBar->SetValue(0.0f);
    if (gGameApp != nullptr)
        gGameApp->mLevelLoadingDialog = this;
    gLevelInPlay = 0;
}

CLoadingLevelDialog::~CLoadingLevelDialog() {
    if (gGameApp != nullptr) {
        // The exchange clears the pointer only if it still names this dialog, so a newer one stays
        // registered. It overwrites its first argument on failure, hence the local copy.
        CLoadingLevelDialog* self = this;
        gGameApp->mLevelLoadingDialog.compare_exchange_strong(self, nullptr);
    }
}

void CLoadingLevelDialog::SetProgressPercent(std::int32_t percent) {
    if (mState != kLoading || percent == mLastPercent)
        return;
    mLastPercent = percent;
    mBarValue = static_cast<float>(percent) * 0.01f;
    if (mLoadingBar != nullptr)
        mLoadingBar->SetValue(mBarValue);
}

void CLoadingLevelDialog::StartDisappear() {
    mState = kDisappearing;
    gLevelInPlay = 1;
    mFader.Start(&mObjects, this, 1, false, mDimLimit);
}

void CLoadingLevelDialog::Update() {
    CBaseDialog::Update();
    Invalidate();
    // A progress of 0.507 gives 50, and the bar is set to 0.5. Standing before the state change
    // below, this does not read a value left from an earlier load.
    if (mState == kLoading)
        SetProgressPercent(static_cast<std::int32_t>(std::floor(LoadingProgress() * 100.0f)));
    const bool fadeIdle = gGameApp == nullptr || gGameApp->IsFaderIdle();
    if (mFader.mAlpha == 255 && mState == kAppearing && fadeIdle) {
        mState = kLoading;
        ResetLoadingProgress();
        if (gGameApp == nullptr)
            return;
        // Any other slot starts no load.
        if (mNewSlot == static_cast<std::int32_t>(ScreenSlot::Level))
            gGameApp->StartLevelLoading();
        else if (mNewSlot == static_cast<std::int32_t>(ScreenSlot::Shop))
            gGameApp->StartShopLoading();
    }
}

void CLoadingLevelDialog::OnButtonAction(std::string /*name*/) {
    Close();
    if (gGameApp == nullptr)
        return;
    gGameApp->Screens().Show(static_cast<ScreenSlot>(mNewSlot));
    gGameApp->SwitchTo(mNewSlot, mOldSlot);
}

} // namespace Orvel
