#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <SDL2/SDL_events.h>

#include "platform/WindowMessage.h"

namespace Orvel::Platform {

// Turns SDL events into the messages of the engine's window procedure. It keeps what a
// message needs from earlier events: held modifier keys and mouse buttons, and the last
// mouse position. Pure apart from that state, so tests feed it hand-made events.
class SdlEventTranslator {
public:
    // Appends the messages for one event (none for events the engine does not take).
    void Translate(const SDL_Event& event, std::vector<WindowMessage>& out);

    // The click count of a press: left 1, or 2 on every second click of a series (a
    // double click); right -1 or -2; middle always 3 (a middle double click is not
    // taken). 0 for other buttons. The SDL button numbers are 1 left, 2 middle, 3 right.
    static int ClickCount(int sdlButton, int clicks);
    // The press or release message for a click count.
    static std::uint32_t ButtonMessage(int clickCount, bool pressed);
    // The wheel message for a number of notches (positive away from the user).
    static WindowMessage WheelMessage(int notches, int x, int y, std::uintptr_t keys);
    // Text as 16-bit characters, one message per unit; with Alt held they are system
    // characters.
    static void TextMessages(std::string_view utf8, bool alt, std::vector<WindowMessage>& out);
    // The lParam of a key message.
    static std::intptr_t KeyParam(bool pressed, bool repeat, bool alt);

    std::uintptr_t HeldKeys() const; // MK_ flags of the held buttons, Shift and Ctrl

private:
    void Key(const SDL_KeyboardEvent& key, std::vector<WindowMessage>& out);
    void Window(const SDL_WindowEvent& window, std::vector<WindowMessage>& out);

    bool mShift = false;
    bool mCtrl = false;
    bool mAlt = false;
    std::uint32_t mButtons = 0; // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
    int mMouseX = 0;
    int mMouseY = 0;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Orvel::Platform
