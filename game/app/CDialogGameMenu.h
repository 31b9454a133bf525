#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/services/CBaseDialog.h"

namespace Orvel {

// The menu over a running level: resume, options, or leave to the main menu. Opened by the
// level start dialog it also closes that dialog when the player leaves, and resuming leaves the
// level paused under it.
class CDialogGameMenu : public CBaseDialog {
public:
    // Who opened the menu: the running level (resuming lifts its pause) or the level start dialog
    // (leaving closes that dialog too).
    enum class Opener : std::uint8_t { Level, StartDialog };

    CDialogGameMenu(std::string_view layoutName, std::int32_t dialogId, std::int32_t slotToLeave, Opener opener,
                    Widget* parentWidget);

    void OnButtonClick(std::string name) override;
    void OnButtonAction(std::string name) override;

private:
    std::uint8_t mResumeClicked = 0;
    std::uint8_t mResumeLevel = 0;
    std::int32_t mSlotToLeave = 0;
    std::uint8_t mCloseGoal = 0;
};

} // namespace Orvel
