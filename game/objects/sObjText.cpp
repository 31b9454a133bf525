/*
 * Fills a text object from its properties and draws the text word-wrapped in an upright box taken
 * from the posed quad. Init looks up the font that Draw needs, and runs the base set-up only once
 * it is found.
 */
#include "game/objects/sObjText.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Rect.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/TextNumbers.h"
#include "game/objects/TextTable.h"

#include <algorithm>

void sObjText::Init() {
    for (const sProperty& property : mProperties) {
        const std::string& value = property.value;
        if (ReadColourProperty(property))
            continue;
        if (property.key == "_keyText") {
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
    SetDrawColour(graphics);
    const Orvel::FloatQuad& quad = PoseQuad();
    const auto& c = quad.corners;
    const std::int32_t x = TruncateCoordinate(c[0].x);
    const std::int32_t y = TruncateCoordinate(c[0].y);
    // Only the x of corner 1 and the y of corner 3 count, so a turned quad still gives an upright
    // box. Sizes are subtracted before truncation: 10.5 to 20.25 gives 9.75, hence 9, not 20 - 10.
    const Orvel::Rect box(x, y, TruncateCoordinate(c[1].x - c[0].x), TruncateCoordinate(c[3].y - c[0].y));
    graphics.WriteWordWrapped(box, mText, mLineSpacing, mJustification);
}
