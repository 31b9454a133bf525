/*
 * Shows a message box through SDL and returns the id of the pressed button. Show hands the work to
 * the main-thread calls, and ShowHere builds the box and waits for the answer. If the box cannot
 * be shown, its text is logged and the dismiss answer returned.
 */
#include "platform/sdl/SdlMessageBoxes.h"

#include "platform/Diagnostics.h"

#include <cstdio>

#include <SDL2/SDL.h>

#include "platform/TextConversion.h"
#include "platform/sdl/SdlWindow.h"

namespace Orvel::Platform {

int SdlMessageBoxes::Show(const std::u16string& text, const std::u16string& title, std::uint32_t type) {
    // Set beforehand, so there is a definite answer even if Run returns without running the call.
    // The lambda refers to this frame's variables and must not outlive it.
    int answer = DismissAnswer(type);
    mCalls.Run([&] { answer = ShowHere(text, title, type); });
    return answer;
}

int SdlMessageBoxes::ShowHere(const std::u16string& text, const std::u16string& title, std::uint32_t type) {
    // SDL's structures below only point into these strings and the button list, which must
    // therefore live until the box closes.
    const std::string utf8Text = TextConversion::Utf16ToUtf8(text);
    const std::string utf8Title = TextConversion::Utf16ToUtf8(title);
    const std::vector<Button> buttons = ButtonsFor(type);
    const int dismiss = DismissAnswer(type);
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == 0)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].id == dismiss)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, buttons[i].id, buttons[i].label});
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    switch (type & 0xF0) {
        case MB_ICONERROR:
            flags = SDL_MESSAGEBOX_ERROR;
            break;
        case MB_ICONWARNING:
            flags = SDL_MESSAGEBOX_WARNING;
            break;
        default:
            break;
    }
    SDL_Window* owner = mOwner != nullptr ? mOwner->Handle() : nullptr;
    const SDL_MessageBoxData box{
        flags, owner, utf8Title.c_str(), utf8Text.c_str(), static_cast<int>(data.size()), data.data(), nullptr};
    int pressed = -1;
    if (!mVideo.Ok() || SDL_ShowMessageBox(&box, &pressed) != 0) {
        // No way to show it: the text must not be lost.
        Diagnostics::Fail("SDL_ShowMessageBox", mVideo.Ok() ? SDL_GetError() : "no SDL video");
        Diagnostics::Log(utf8Title + ": " + utf8Text);
        return dismiss;
    }
    // No button was chosen, as when the box is closed: that counts as dismissing it.
    return pressed < 0 ? dismiss : pressed;
}

} // namespace Orvel::Platform
