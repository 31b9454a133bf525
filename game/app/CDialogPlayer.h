#pragma once

#include <string>
#include <string_view>

#include "game/services/CBaseDialog.h"

class sObjListbox;

namespace Orvel {

// The player list: picks the current player, creates and deletes players. It cannot be left
// while no player exists.
class CDialogPlayer : public CBaseDialog {
public:
    static constexpr std::int32_t kScrollStep = 20;

    CDialogPlayer(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget);

    // The list shows every player in file order with the current one selected.
    void RefillList();

    void OnAttached(WidgetManager* manager) override;
    void OnButtonClick(std::string name) override;
    void OnButtonAction(std::string name) override;
    void OnListSelect(std::string name, std::u16string item) override;

private:
    sObjListbox* mList = nullptr;
};

} // namespace Orvel
