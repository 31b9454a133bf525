#include "game/objects/sObjText.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Rect.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/TextNumbers.h"
#include "game/objects/TextTable.h"

#include <algorithm>

namespace {

std::uint8_t ColorByte(std::int32_t value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Box edges are screen coordinates; values beyond them clamp instead of overflowing.
std::int32_t BoxEdge(float value) {
    return static_cast<std::int32_t>(std::clamp(value, -1.0e9f, 1.0e9f));
}

} // namespace

void sObjText::Init() {
    for (const sProperty& property : mProperties) {
        const std::string& value = property.value;
        if (property.key == "_colObj") {
            const std::int32_t n = Orvel::TextToInt(value);
            mRed = n & 255;
            mGreen = (n >> 8) & 255;
            mBlue = (n >> 16) & 255;
        } else if (property.key == "_iAlph") {
            mAlpha = Orvel::TextToInt(value);
        } else if (property.key == "_keyText") {
            mText = GetText(value);
        } else if (property.key == "_sFont") {
            mFontName = value;
        } else if (property.key == "_iAlign") {
            mJustification = Orvel::TextToInt(value);
        } else if (property.key == "_iLineSpacing") {
            mLineSpacing = Orvel::TextToInt(value);
        }
    }
    if (!Orvel::FindObjectFont(mFontName, mFont))
        return;
    sObj::Init();
}

void sObjText::Draw(Orvel::Graphics& graphics) {
    if (!mVisible || mText.empty() || mFont == nullptr)
        return;
    graphics.SetFont(mFont);
    graphics.SetColorARGB(ColorByte(mAlpha), ColorByte(mRed), ColorByte(mGreen), ColorByte(mBlue));
    if (IsPlaying())
        ApplyCurrentFrame();
    const Orvel::FloatQuad& quad = IsPlaying() ? mSavedQuad : mQuad;
    const auto& c = quad.corners;
    const std::int32_t x = BoxEdge(c[0].x);
    const std::int32_t y = BoxEdge(c[0].y);
    const Orvel::Rect box(x, y, BoxEdge(c[1].x - c[0].x), BoxEdge(c[3].y - c[0].y));
    graphics.WriteWordWrapped(box, mText, mLineSpacing, mJustification);
}
