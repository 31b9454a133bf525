/*
 * Slides a texture window by a fixed step per update and draws it through a mask on the object's
 * quad. Init acquires both images and reads the window's size and velocity, Update shifts the
 * offsets, and Draw turns offset and size into texture coordinates.
 */
#include "game/objects/sObjWater.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/TextNumbers.h"

void sObjWater::Init() {
    for (const sProperty& property : mProperties) {
        if (ReadColourProperty(property))
            continue;
        const std::string& key = property.key;
        if (key == "_keyImgMask")
            mMask.Acquire(property.value);
        else if (key == "_keyImgTexture")
            mTexture.Acquire(property.value);
        else if (key == "_fXScale")
            mWindowWidth = Orvel::TextToFloat(property.value);
        else if (key == "_fYScale")
            mWindowHeight = Orvel::TextToFloat(property.value);
        else if (key == "_fXVel")
            mVelocityX = Orvel::TextToFloat(property.value);
        else if (key == "_fYVel")
            mVelocityY = Orvel::TextToFloat(property.value);
    }
    UpdateCenter();
}

void sObjWater::FitToImage() {
    if (!mMask)
        return;
    // One cel's size: a mask 256 wide with 4 columns gives 64. The float division keeps fractions,
    // so 10 over 4 gives 2.5.
    const float width = static_cast<float>(mMask.Width()) / static_cast<float>(mMask.Columns());
    const float height = static_cast<float>(mMask.Height()) / static_cast<float>(mMask.Rows());
    auto& c = mQuad.corners;
    c[1] = {c[0].x + width, c[0].y};
    c[2] = {c[0].x + width, c[0].y + height};
    c[3] = {c[0].x, c[0].y + height};
}

void sObjWater::ReleaseImages() {
    mMask.Release();
    mTexture.Release();
}

void sObjWater::Update(std::int32_t /*updateCounter*/) {
    // The step is per update, not per elapsed time, and continues while the object is hidden. The
    // sum is not wrapped here: at velocity 0.25, four updates give 1.0.
    mOffsetU += mVelocityX;
    mOffsetV += mVelocityY;
}

void sObjWater::Draw(Orvel::Graphics& graphics) {
    if (!mMask || !mTexture || !mVisible)
        return;
    SetDrawColour(graphics);
    // The second stage takes the texture's colour and multiplies the alphas: the water shows
    // the sliding texture wherever the mask is opaque, and nothing where it is clear.
    graphics.DrawImageQuadTwoTextures(mMask.Get(), mTexture.Get(), mQuad, mOffsetU, mOffsetV, mOffsetU + mWindowWidth,
                                      mOffsetV + mWindowHeight);
}
