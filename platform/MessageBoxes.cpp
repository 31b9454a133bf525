/*
 * Turns the low four bits of a box type into its buttons and derives from them the answer for a
 * box closed without a press.
 */
#include "platform/MessageBoxes.h"

namespace Orvel::Platform {

std::vector<MessageBoxes::Button> MessageBoxes::ButtonsFor(std::uint32_t type) {
    // The mask drops the icon bits: 0x34 gives 4, MB_YESNO.
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO:
            return {{IDYES, "Yes"}, {IDNO, "No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
        default:
            return {{IDOK, "OK"}};
    }
}

int MessageBoxes::DismissAnswer(std::uint32_t type) {
    const std::vector<Button> buttons = ButtonsFor(type);
    for (const Button& button : buttons) {
        if (button.id == IDCANCEL)
            return IDCANCEL;
    }
    // Not empty, as each case returns a button: Yes/No gives No.
    return buttons.back().id;
}

} // namespace Orvel::Platform
