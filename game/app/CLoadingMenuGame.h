#pragma once

#include <string>
#include <string_view>

#include "game/services/CBaseMenu.h"

class sObjProgress;

namespace Orvel {

// The screen behind the first load: its bar follows the loading thread, and once the load has
// finished it offers "btnClickHere", whose click goes on to the main menu.
class CLoadingMenuGame : public CBaseMenu {
public:
    explicit CLoadingMenuGame(std::string_view layoutName);
    ~CLoadingMenuGame() override;

    void OnAttached(WidgetManager* manager) override;
    void Update() override;
    void OnButtonClick(std::string name) override;

private:
    sObjProgress* mLoadingBar = nullptr;
    sObj* mContinueButton = nullptr;
    float mShownBar = -1.0f;
};

// The loading screen while it is up; null otherwise.
extern CLoadingMenuGame* gLoadingScreen;

} // namespace Orvel
