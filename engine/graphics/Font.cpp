/*
 * Default text behaviour for fonts: strings measure zero wide and draw nothing, and single
 * characters are measured through GetStringWidth, ignoring the previous character.
 */
#include "engine/graphics/Font.h"

namespace Orvel {

std::int32_t Font::GetStringWidth(const std::u16string&) {
    return 0;
}

std::int32_t Font::GetCharWidth(char16_t ch) {
    return GetStringWidth(std::u16string(1, ch));
}

std::int32_t Font::GetCharWidthAfter(char16_t ch, char16_t) {
    return GetCharWidth(ch);
}

void Font::DrawString(Graphics&, std::int32_t, std::int32_t, const std::u16string&, const Color&, const Rect&) {}

} // namespace Orvel
