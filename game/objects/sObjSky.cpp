/*
 * Acquires its picture in the constructor, not from a property, so it does not depend on Init.
 * Without the picture, FitToImage leaves the quad alone and Draw does nothing.
 */
#include "game/objects/sObjSky.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"

sObjSky::sObjSky() {
    mImage.Acquire("map_sky");
}

void sObjSky::FitToImage() {
    if (!mImage)
        return;
    const auto width = static_cast<float>(mImage.Width());
    const auto height = static_cast<float>(mImage.Height());
    auto& c = mQuad.corners;
    c[1] = {c[0].x + width, c[0].y};
    c[2] = {c[0].x + width, c[0].y + height};
    c[3] = {c[0].x, c[0].y + height};
}

void sObjSky::Draw(Orvel::Graphics& graphics) {
    if (!mVisible || !mImage)
        return;
    // Its own colour, not whatever the node before it left set.
    SetDrawColour(graphics);
    graphics.DrawImage(mImage.Get(), 0, 0);
}
