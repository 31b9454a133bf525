/*
 * Animates one image through eight tweens that share a duration. Setup comes first, because it
 * resets every tween to a constant; the setters then replace those that should move, and Start
 * lets Update run. Each Update advances the time, handles the end according to the play mode and
 * evaluates the tweens at one common fraction. Draw reads the values they hold.
 */
#include "game/objects/cImageEffect.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/objects/ObjectMath.h"

#include <algorithm>
#include <cmath>

namespace {} // namespace

void cImageEffect::Setup(Orvel::Image* image, std::int32_t drawMode, std::int32_t playMode,
                         const Orvel::FloatPoint& position, std::uint32_t durationMs) {
    mImage = image;
    mDrawMode = drawMode;
    mPlayMode = playMode;
    mPosition = position;
    mDuration = durationMs;
    mTime = 0;
    mActive = true;
    // Active but not started: Update and Draw do nothing until Start is called.
    mStarted = false;
    mLoopCount = 0;
    mPreviousLoopCount = 0;
    // Neutral values, so a tween that is not replaced changes nothing: no shift or rotation, scale
    // 1, colour and alpha 255.
    for (TweenSlot slot : {kX, kY, kRotation})
        mTweens[slot] = EffectTween::Constant(0.0f);
    mTweens[kScale] = EffectTween::Constant(1.0f);
    for (TweenSlot slot : {kRed, kGreen, kBlue, kAlpha})
        mTweens[slot] = EffectTween::Constant(255.0f);
}

void cImageEffect::SetMoveTweens(const EffectTween& x, const EffectTween& y) {
    mTweens[kX] = x;
    mTweens[kY] = y;
}

void cImageEffect::SetRotationTween(const EffectTween& tween) {
    mTweens[kRotation] = tween;
}

void cImageEffect::SetScaleTween(const EffectTween& tween) {
    mTweens[kScale] = tween;
}

void cImageEffect::SetColourTweens(const EffectTween& red, const EffectTween& green, const EffectTween& blue,
                                   const EffectTween& alpha) {
    mTweens[kRed] = red;
    mTweens[kGreen] = green;
    mTweens[kBlue] = blue;
    mTweens[kAlpha] = alpha;
}

void cImageEffect::Start() {
    // The time goes on from where it stood; Setup is what puts it back to 0.
    mStarted = true;
    mActive = true;
    mLoopCount = 0;
    mPreviousLoopCount = 0;
}

bool cImageEffect::IsFinishedOrChanged() const {
    return (mStarted && !mActive) || mLoopCount != mPreviousLoopCount;
}

bool cImageEffect::Update() {
    if (!mActive || !mStarted)
        return false;
    mTime += 10;
    // Keeps the count from before this step, so IsFinishedOrChanged reports a completed pass only
    // until the next update.
    mPreviousLoopCount = mLoopCount;
    // With a duration of 100, time 100 is still within the pass; at 110 the count rises and a loop
    // wraps to 10. A held effect is clamped to its end and passes it again on each step, so its
    // count keeps rising.
    if (mTime > mDuration)
        ++mLoopCount;
    if (mPlayMode == kHold) {
        mTime = std::min(mTime, mDuration);
    } else if (mPlayMode == kLoop && mTime > mDuration) {
        // The end itself is shown before the time wraps, so every pass is counted. A duration
        // of 0 has no period to wrap in: it stays at its end.
        mTime = mDuration != 0 ? mTime % mDuration : 0;
    } else if (mPlayMode == kStop && mTime > mDuration) {
        // Returns before the tweens are evaluated, so they keep the values of the last step that
        // was shown.
        mActive = false;
        return false;
    }
    // A duration of 0 puts the tweens at their end at once.
    const float t = mDuration != 0 ? static_cast<float>(mTime) / static_cast<float>(mDuration) : 1.0f;
    for (EffectTween& tween : mTweens)
        tween.Evaluate(t);
    return true;
}

void cImageEffect::PrepareDraw(Orvel::Graphics& graphics) const {
    graphics.SetDrawMode(mDrawMode);
    // Stays on when this returns; the caller switches it off after drawing.
    graphics.SetColorizeImages(true);
    graphics.SetColor(Orvel::Color(NearestInt(mTweens[kRed].value), NearestInt(mTweens[kGreen].value),
                                   NearestInt(mTweens[kBlue].value), NearestInt(mTweens[kAlpha].value)));
}

void cImageEffect::Draw(Orvel::Graphics& graphics, const Orvel::FloatPoint& offset) {
    if (!mActive || !mStarted || mImage == nullptr)
        return;
    // Carries only scale and rotation; the position goes to the draw call as coordinates.
    Orvel::LazyTransform transform;
    transform.Scale(mTweens[kScale].value, mTweens[kScale].value);
    transform.Rotate(mTweens[kRotation].value);
    PrepareDraw(graphics);
    graphics.DrawImageTransform(mImage, transform, mPosition.x + mTweens[kX].value + offset.x,
                                mPosition.y + mTweens[kY].value + offset.y);
    graphics.SetColorizeImages(false);
}
