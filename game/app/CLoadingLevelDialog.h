#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/services/CBaseDialog.h"

class sObjProgress;

namespace Orvel {

// The dialog behind the building of the shop or a level: once it has appeared (and no screen
// fade runs) it starts the loading thread, shows its progress, fades out when the thread has
// finished and then shows the new screen.
class CLoadingLevelDialog : public CBaseDialog {
public:
    static constexpr std::int32_t kAppearing = 0;
    static constexpr std::int32_t kLoading = 1;
    static constexpr std::int32_t kDisappearing = 2;

    CLoadingLevelDialog(std::string_view layoutName, std::int32_t dialogId, std::int32_t newSlot, std::int32_t oldSlot);
    ~CLoadingLevelDialog() override;

    // Only while loading, and only when the whole percent changed.
    void SetProgressPercent(std::int32_t percent);
    void StartDisappear();
    // The screen to show instead of the one it was opened for (a level refused at loading).
    void RedirectTo(std::int32_t slot) { mNewSlot = slot; }
    void Update() override;
    void OnButtonAction(std::string name) override;

    std::int32_t GetState() const { return mState; }

private:
    sObjProgress* mLoadingBar = nullptr;
    std::int32_t mState = kAppearing;
    std::int32_t mLastPercent = 0;
    float mBarValue = 0.0f;
    std::int32_t mNewSlot;
    std::int32_t mOldSlot;
};

} // namespace Orvel
