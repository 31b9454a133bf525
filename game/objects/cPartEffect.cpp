/*
 * Draws an image effect with its top rows cut away; the cut shrinks to nothing as mTime nears
 * mDuration, and the inherited tweens supply scale, rotation and offset.
 */
#include "game/objects/cPartEffect.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"

#include <algorithm>
#include <cmath>

void cPartEffect::Draw(Orvel::Graphics& graphics, const Orvel::FloatPoint& offset) {
    if (!mActive || !mStarted || mImage == nullptr)
        return;
    const std::int32_t height = mImage->GetCelHeight();
    // The hidden rows at the top; all of them at time 0, none at the end.
    const float hidden = mDuration != 0
                             ? static_cast<float>(height) * static_cast<float>(mDuration - std::min(mTime, mDuration)) /
                                   static_cast<float>(mDuration)
                             : 0.0f;
    const auto cut = static_cast<std::int32_t>(std::lrintf(hidden));
    if (cut > height)
        return;
    Orvel::LazyTransform transform;
    transform.Scale(mTweens[kScale].value, mTweens[kScale].value);
    transform.Rotate(mTweens[kRotation].value);
    PrepareDraw(graphics);
    // With height 100, duration 400 and time 100, hidden is 75: rows 75 to 99 are drawn. The y
    // position moves down by half the hidden height, 37.5, so these rows stay where the whole
    // picture would show them.
    graphics.DrawImageTransformRegion(mImage, transform, Orvel::Rect(0, cut, mImage->GetCelWidth(), height - cut),
                                      mPosition.x + mTweens[kX].value + offset.x,
                                      mPosition.y + mTweens[kY].value + offset.y + hidden / 2.0f);
    graphics.SetColorizeImages(false);
}
