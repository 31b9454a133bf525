#pragma once

#include <string>
#include <string_view>

#include "game/services/CBaseDialog.h"

class sObjProgress;

namespace Orvel {

// The player's settings: sound and music volumes (live while a slider is dragged), the cafe
// mouse pointer, the tutorial tips and full screen. Every change applies at once and goes into
// the current player's profile. Where the game cannot run in a window the full-screen box
// snaps back and a notice explains why.
class CDialogOptions : public CBaseDialog {
public:
    CDialogOptions(std::string_view layoutName, std::int32_t dialogId);

    void OnButtonClick(std::string name) override;
    void OnButtonAction(std::string name) override;
    void OnCheckChange(std::string name, bool checked) override;
    void OnSliderChange(std::string name, float value) override;

private:
    void SetChecked(std::string_view name, bool checked);

    sObjProgress* mSound = nullptr;
    sObjProgress* mMusic = nullptr;
};

} // namespace Orvel
