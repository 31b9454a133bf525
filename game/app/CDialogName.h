#pragma once

#include <string>
#include <string_view>

#include "game/services/CBaseDialog.h"

class sObjEditBox;

namespace Orvel {

// A new player: the name typed in its edit box is confirmed with any button or Enter. A blank
// name or one that exists opens a message over it and the dialog stays with its text.
class CDialogName : public CBaseDialog {
public:
    static constexpr char16_t kEnter = 13;

    CDialogName(std::string_view layoutName, std::int32_t dialogId, Widget* parentWidget);

    void OnAttached(WidgetManager* manager) override;
    void OnChar(char16_t ch) override;
    void OnButtonClick(std::string name) override;
    void OnButtonAction(std::string name) override;

private:
    sObjEditBox* mEditBox = nullptr;
};

// True when the text holds a character that is not white space.
bool HasNonSpace(std::u16string_view text);

} // namespace Orvel
