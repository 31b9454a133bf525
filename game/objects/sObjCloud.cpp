/*
 * Draws an image in a fixed quad while its texture offset drifts, so the picture scrolls and the
 * quad stays put.
 */
#include "game/objects/sObjCloud.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/TextNumbers.h"

void sObjCloud::Init() {
    for (const sProperty& property : mProperties) {
        if (ReadSpriteProperty(property))
            continue;
        if (property.key == "_fXVel")
            mVelocityX = Orvel::TextToFloat(property.value);
        else if (property.key == "_fYVel")
            mVelocityY = Orvel::TextToFloat(property.value);
    }
    UpdateCenter();
}

void sObjCloud::Update(std::int32_t /*updateCounter*/) {
    // Velocities count per update, not per second, and the drift continues while the object is
    // hidden.
    mOffsetU += mVelocityX;
    mOffsetV += mVelocityY;
}

void sObjCloud::Draw(Orvel::Graphics& graphics) {
    if (mImage == nullptr || !mVisible)
        return;
    SetDrawColour(graphics);
    if (mAdditive)
        graphics.SetDrawMode(Orvel::kDrawAdditive);
    graphics.DrawImageQuadScrolled(mImage, mQuad, mOffsetU, mOffsetV);
    // Restores normal drawing, so additive mode does not carry over to whatever is drawn next.
    graphics.SetDrawMode(Orvel::kDrawNormal);
}
