#pragma once

#include <string>
#include <string_view>

#include "game/services/CBaseDialog.h"

namespace Orvel {

// The running level's goals with their state; any button goes back to the level.
class CDialogGoals : public CBaseDialog {
public:
    static constexpr float kLeft = 280.0f;
    static constexpr float kTop = 230.0f;
    static constexpr float kRowStep = 100.0f;
    static constexpr float kWidth = 430.0f;

    CDialogGoals(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget);

    void Draw(Graphics& g) override;
    void OnButtonAction(std::string name) override;
};

} // namespace Orvel
