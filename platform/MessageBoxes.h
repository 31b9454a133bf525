#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel::Platform {

// Box types: the buttons in the low four bits, the icon in the next four.
inline constexpr std::uint32_t MB_OK = 0x0;
inline constexpr std::uint32_t MB_OKCANCEL = 0x1;
inline constexpr std::uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr std::uint32_t MB_YESNO = 0x4;
inline constexpr std::uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr std::uint32_t MB_ICONERROR = 0x10;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::uint32_t MB_ICONWARNING = 0x30;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;

// Answers: the button pressed.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Modal message boxes with a title, a text, buttons and an icon. Callable from any
// thread: the box is shown from the main thread and the caller waits for the answer.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // The id of the button pressed.
    virtual int Show(const std::u16string& text, const std::u16string& title, std::uint32_t type) = 0;

    struct Button {
        int id;
        const char* label;
    };
    // The buttons of a type, in their order on the box; an unknown button set is OK.
    static std::vector<Button> ButtonsFor(std::uint32_t type);
    // The answer when the box is closed without a button (Escape or the close box):
    // Cancel where there is one, OK on a lone OK box, else the last button.
    static int DismissAnswer(std::uint32_t type);
};

} // namespace Orvel::Platform
