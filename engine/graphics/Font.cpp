#include "engine/graphics/Font.h"

namespace Orvel {

int32_t Font::GetStringWidth(const std::u16string&) {
    return 0;
}

int32_t Font::GetCharWidth(char16_t ch) {
    return GetStringWidth(std::u16string(1, ch));
}

int32_t Font::GetCharWidthAfter(char16_t ch, char16_t) {
    return GetCharWidth(ch);
}

void Font::DrawString(Graphics&, int32_t, int32_t, const std::u16string&, const Color&, const Rect&) {}

} // namespace Orvel
