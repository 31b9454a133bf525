/*
 * Translates one SDL event at a time into Windows-style messages appended to the caller's list.
 * Translate picks the handler by event type; key, button and motion events first update the held
 * modifiers, the buttons and the mouse position, and their messages are then built from the
 * updated state. Wheel messages reuse the last mouse position, and the maximized and restored
 * messages reuse the last size, so events must be fed in the order in which they arrived.
 */
#include "platform/sdl/SdlEventTranslator.h"

#include "platform/TextConversion.h"
#include "platform/VirtualKey.h"
#include "platform/sdl/SdlKeyTable.h"

namespace Orvel::Platform {

namespace {

std::uintptr_t ButtonFlag(int sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return MK_LBUTTON;
        case SDL_BUTTON_RIGHT:
            return MK_RBUTTON;
        case SDL_BUTTON_MIDDLE:
            return MK_MBUTTON;
        default:
            return 0;
    }
}

// The character a key gives as a system character with Alt held (letters and digits).
char16_t AltCharacter(SDL_Keycode key, bool shift) {
    // SDL's codes for the letters are contiguous, so the offset from SDLK_a picks the character:
    // Alt+Shift+C gives 'A' + 2, which is 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<char16_t>((shift ? 'A' : 'a') + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<char16_t>('0' + (key - SDLK_0));
    // Zero tells Key to send no character message.
    return 0;
}

} // namespace

int SdlEventTranslator::ClickCount(int sdlButton, int clicks) {
    // SDL keeps counting while the clicks follow quickly, so parity finds the double clicks:
    // clicks 1, 2, 3, 4 give 1, 2, 1, 2.
    const int count = (clicks >= 2 && clicks % 2 == 0) ? 2 : 1;
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return count;
        case SDL_BUTTON_RIGHT:
            return -count;
        case SDL_BUTTON_MIDDLE:
            return 3;
        default:
            return 0;
    }
}

// The sign tells left from right and the size tells single from double: -2 pressed is
// WM_RBUTTONDBLCLK. A release gives the same message after a single and a double click.
std::uint32_t SdlEventTranslator::ButtonMessage(int clickCount, bool pressed) {
    switch (clickCount) {
        case 1:
            return pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case 2:
            return pressed ? WM_LBUTTONDBLCLK : WM_LBUTTONUP;
        case -1:
            return pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case -2:
            return pressed ? WM_RBUTTONDBLCLK : WM_RBUTTONUP;
        case 3:
            return pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default:
            return 0;
    }
}

WindowMessage SdlEventTranslator::WheelMessage(int notches, int x, int y, std::uintptr_t keys) {
    // Through 16 bits, so that a turn towards the user fills only the high word: one notch back is
    // -120, or 0xFF88, which makes the wParam 0xFF880000 plus the held keys.
    const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * WHEEL_DELTA));
    return {WM_MOUSEWHEEL, (static_cast<std::uintptr_t>(delta) << 16) | (keys & 0xFFFF), MakePointParam(x, y)};
}

void SdlEventTranslator::TextMessages(std::string_view utf8, bool alt, std::vector<WindowMessage>& out) {
    for (const char16_t unit : TextConversion::Utf8ToUtf16(utf8))
        out.push_back({alt ? WM_SYSCHAR : WM_CHAR, unit, 1});
}

// Bit 29 says that Alt is held, bit 30 that the key was down before, and bit 31 that it is being
// released. Without Alt a first press gives 1, a repeat 0x40000001 and a release 0xC0000001.
std::intptr_t SdlEventTranslator::KeyParam(bool pressed, bool repeat, bool alt) {
    std::uint32_t param = 1; // repeat count
    if (alt)
        param |= 1u << 29;
    if (repeat || !pressed)
        param |= 1u << 30; // the key was down before
    if (!pressed)
        param |= 1u << 31;
    return static_cast<std::intptr_t>(param);
}

std::uintptr_t SdlEventTranslator::HeldKeys() const {
    return mButtons | (mShift ? MK_SHIFT : 0) | (mCtrl ? MK_CONTROL : 0);
}

void SdlEventTranslator::Key(const SDL_KeyboardEvent& key, std::vector<WindowMessage>& out) {
    const bool pressed = key.state == SDL_PRESSED;
    const SDL_Keycode code = key.keysym.sym;
    // The modifiers change before the message is made. A release of Alt has thus already cleared
    // mAlt, and only the VK_MENU test below still makes it a system message.
    if (code == SDLK_LSHIFT || code == SDLK_RSHIFT)
        mShift = pressed;
    else if (code == SDLK_LCTRL || code == SDLK_RCTRL)
        mCtrl = pressed;
    else if (code == SDLK_LALT || code == SDLK_RALT)
        mAlt = pressed;

    const std::uint8_t vk = SdlKeyTable::VirtualKeyFor(code);
    if (vk == 0)
        return;
    // Alt (held, or the Alt key itself) and F10 make system key messages.
    const bool system = mAlt || vk == VK_MENU || vk == VK_F10;
    const std::uint32_t message = pressed ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back({message, vk, KeyParam(pressed, key.repeat != 0, mAlt)});
    if (!pressed)
        return;

    // Keys that type a control character; text input does not report them.
    char16_t character = 0;
    switch (vk) {
        case VK_RETURN:
            character = 13;
            break;
        case VK_BACK:
            character = 8;
            break;
        case VK_TAB:
            character = 9;
            break;
        case VK_ESCAPE:
            character = 27;
            break;
        default:
            if (mAlt)
                character = AltCharacter(code, mShift);
            else if (mCtrl && code >= SDLK_a && code <= SDLK_z)
                character = static_cast<char16_t>(1 + (code - SDLK_a)); // Ctrl+A is 1
            break;
    }
    if (character != 0)
        out.push_back({mAlt ? WM_SYSCHAR : WM_CHAR, character, KeyParam(true, key.repeat != 0, mAlt)});
}

void SdlEventTranslator::Window(const SDL_WindowEvent& window, std::vector<WindowMessage>& out) {
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back({WM_CLOSE, 0, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back({WM_ACTIVATEAPP, 1, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A key or button let go while another window has the focus may not be reported here;
            // without this reset it would look held in later messages.
            mShift = mCtrl = mAlt = false;
            mButtons = 0;
            out.push_back({WM_ACTIVATEAPP, 0, 0});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.push_back({WM_SIZE, SIZE_MINIMIZED, 0});
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // SDL sends no size with this event, so the last one from SIZE_CHANGED is used; it is
            // 0 by 0 until one has come.
            out.push_back({WM_SIZE, SIZE_MAXIMIZED, MakePointParam(mWidth, mHeight)});
            break;
        case SDL_WINDOWEVENT_RESTORED:
            out.push_back({WM_SIZE, SIZE_RESTORED, MakePointParam(mWidth, mHeight)});
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            mWidth = window.data1;
            mHeight = window.data2;
            out.push_back({WM_SIZE, SIZE_RESTORED, MakePointParam(mWidth, mHeight)});
            break;
        case SDL_WINDOWEVENT_MOVED:
            out.push_back({WM_MOVE, 0, MakePointParam(window.data1, window.data2)});
            break;
        default:
            break;
    }
}

void SdlEventTranslator::Translate(const SDL_Event& event, std::vector<WindowMessage>& out) {
    switch (event.type) {
        case SDL_QUIT:
            out.push_back({WM_CLOSE, 0, 0});
            break;
        case SDL_WINDOWEVENT:
            Window(event.window, out);
            break;
        case SDL_DISPLAYEVENT:
            out.push_back({WM_DISPLAYCHANGE, 32, 0});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(event.key, out);
            break;
        case SDL_TEXTINPUT:
            // Text always goes out as plain characters here; the system characters typed with Alt
            // come from Key.
            TextMessages(event.text.text, false, out);
            break;
        case SDL_MOUSEMOTION:
            mMouseX = event.motion.x;
            mMouseY = event.motion.y;
            out.push_back({WM_MOUSEMOVE, HeldKeys(), MakePointParam(mMouseX, mMouseY)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool pressed = event.button.state == SDL_PRESSED;
            const int count = ClickCount(event.button.button, event.button.clicks);
            // Buttons other than left, right and middle end here, before they can touch the
            // position or the held buttons.
            if (count == 0)
                break;
            mMouseX = event.button.x;
            mMouseY = event.button.y;
            // Updated before HeldKeys is read: a press message lists its own button as held, a
            // release message does not.
            if (pressed)
                mButtons |= static_cast<std::uint32_t>(ButtonFlag(event.button.button));
            else
                mButtons &= ~static_cast<std::uint32_t>(ButtonFlag(event.button.button));
            out.push_back({ButtonMessage(count, pressed), HeldKeys(), MakePointParam(mMouseX, mMouseY)});
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel (natural scrolling) reports the opposite sign, so it is turned back
            // to positive away from the user.
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            // A purely sideways scroll has a y of 0 and gives no message.
            if (notches != 0)
                out.push_back(WheelMessage(notches, mMouseX, mMouseY, HeldKeys()));
            break;
        }
        default:
            break;
    }
}

} // namespace Orvel::Platform
