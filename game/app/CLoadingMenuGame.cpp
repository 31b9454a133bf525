/*
 * Shows the progress of the first load and leads on to the main menu. Update polls the bar value
 * and gStartupStage; at stage 1 it swaps the loading text for the continue button and moves to
 * stage 2, so the swap happens once. The screen registers in both gGameApp and gLoadingScreen, and
 * its destructor clears either one only if it still points here.
 */
#include "game/app/CLoadingMenuGame.h"

#include "engine/graphics/Graphics.h"
#include "game/app/GameApp.h"
#include "game/app/LoadingProgress.h"
#include "game/objects/sObjProgress.h"
#include "game/services/GameGlobals.h"
#include "game/services/ResourceId.h"

namespace Orvel {

CLoadingMenuGame* gLoadingScreen = nullptr;

CLoadingMenuGame::CLoadingMenuGame(std::string_view layoutName) : CBaseMenu(layoutName) {
    mLoadingBar = dynamic_cast<sObjProgress*>(Find("loadingBar"));
    mContinueButton = Find("btnClickHere");
    if (gGameApp != nullptr)
        gGameApp->mLoadingScreen = this;
    gLoadingScreen = this;
}

CLoadingMenuGame::~CLoadingMenuGame() {
    if (gGameApp != nullptr) {
        CLoadingMenuGame* self = this;
        gGameApp->mLoadingScreen.compare_exchange_strong(self, nullptr);
    }
    if (gLoadingScreen == this)
        gLoadingScreen = nullptr;
}

void CLoadingMenuGame::OnAttached(WidgetManager* manager) {
    CBaseMenu::OnAttached(manager);
    if (mContinueButton != nullptr)
        mContinueButton->SetVisible(false);
}

void CLoadingMenuGame::Update() {
    CBaseMenu::Update();
    // The loading thread only reports the bar; the screen moves its own object.
    const float bar = FirstLoadBar();
    // mShownBar starts at -1, so a first reading of 0 already counts as a change and sets the bar.
    if (bar != mShownBar) {
        mShownBar = bar;
        if (mLoadingBar != nullptr)
            mLoadingBar->SetValue(bar);
        Invalidate();
    }
    if (gStartupStage == 1) {
        if (sObj* text = Find("txtLoading"))
            text->SetVisible(false);
        if (mContinueButton != nullptr)
            mContinueButton->SetVisible(true);
        gStartupStage = 2;
    }
}

void CLoadingMenuGame::OnButtonClick(std::string name) {
    if (gAppBase != nullptr)
        gAppBase->PlaySoundById(SOUND_BTN_CLK);
    if (name != "btnClickHere")
        return;
    if (gGameApp != nullptr)
        gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::MainMenu),
                           static_cast<std::int32_t>(ScreenSlot::Loading));
    // Cleared at the click, not first in the destructor, so nobody finds this screen through the
    // global once it is being left.
    gLoadingScreen = nullptr;
}

} // namespace Orvel
