/*
 * Passes clipboard text between SDL, which holds UTF-8, and callers, who use UTF-16; without
 * video, reading gives an empty string and writing fails.
 */
#include "platform/sdl/SdlClipboard.h"

#include <SDL2/SDL.h>

#include "platform/TextConversion.h"

namespace Orvel::Platform {

std::u16string SdlClipboard::GetText() const {
    if (!mVideo.Ok() || SDL_HasClipboardText() != SDL_TRUE)
        return {};
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return {};
    std::u16string result = TextConversion::Utf8ToUtf16(text);
    // SDL hands over its own allocation, which only SDL_free may release.
    SDL_free(text);
    return result;
}

bool SdlClipboard::SetText(const std::u16string& text) {
    return mVideo.Ok() && SDL_SetClipboardText(TextConversion::Utf16ToUtf8(text).c_str()) == 0;
}

} // namespace Orvel::Platform
