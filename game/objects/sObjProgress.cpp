/*
 * Keeps a target and a shown value: SetValue changes the target and Update walks the shown value
 * toward it, while a pointer position sets both at once and tells the listener. The handle's place
 * and the pointer mapping share one axis, so the axis must be recomputed whenever the quad
 * changes. A press starts a drag, moves feed it and the release ends it.
 */
#include "game/objects/sObjProgress.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/TextNumbers.h"
#include "game/objects/sListener.h"

#include <algorithm>

void sObjProgress::Init() {
    std::string handleKey;
    for (const sProperty& property : mProperties) {
        if (ReadColourProperty(property))
            continue;
        if (property.key == "_keyImg")
            mFill.Acquire(property.value);
        else if (property.key == "_keyImgBack")
            mBack.Acquire(property.value);
        else if (property.key == "_keyImgCenter")
            handleKey = property.value;
        else if (property.key == "_fSpeed")
            mSpeed = Orvel::TextToFloat(property.value);
    }
    // Without a key the handle keeps no image, and both Draw and the hit test then pass over it.
    if (!handleKey.empty()) {
        mHandle.mProperties = {{"_keyImg", handleKey}};
        mHandle.Init();
    }
    UpdateAxis();
}

void sObjProgress::ReleaseImages() {
    mFill.Release();
    mBack.Release();
    mHandle.ReleaseImages();
}

// The axis joins the midpoints of the two end edges. Corners (0,0), (100,0), (100,20), (0,20) give
// an axis from (0,10) to (100,10); a turned quad gets a turned axis.
void sObjProgress::UpdateAxis() {
    const auto& c = mQuad.corners;
    mAxisStart = {(c[0].x + c[3].x) * 0.5f, (c[0].y + c[3].y) * 0.5f};
    mAxisEnd = {(c[1].x + c[2].x) * 0.5f, (c[1].y + c[2].y) * 0.5f};
}

void sObjProgress::UpdateCenter() {
    sObj::UpdateCenter();
    UpdateAxis();
}

void sObjProgress::Update(std::int32_t /*updateCounter*/) {
    // Without a usable speed the bar shows its value at once instead of never moving.
    if (!(mSpeed > 0.0f)) {
        mShown = mTarget;
        return;
    }
    // The last step lands on the target itself, which IsFull needs for its exact comparison with
    // 1. With speed 0.05, shown 0.5 and target 0.58, the values are 0.55 and then 0.58.
    if (mTarget > mShown + mSpeed)
        mShown += mSpeed;
    else if (mTarget > mShown)
        mShown = mTarget;
    if (mTarget < mShown - mSpeed)
        mShown -= mSpeed;
    else if (mTarget < mShown)
        mShown = mTarget;
}

void sObjProgress::SetValue(float value) {
    mTarget = std::clamp(value, 0.0f, 1.0f);
}

void sObjProgress::SetValueFromPoint(std::int32_t x, std::int32_t y) {
    const Orvel::FloatPoint axis{mAxisEnd.x - mAxisStart.x, mAxisEnd.y - mAxisStart.y};
    // The exact squared length: the fast square root's error would put the knob beside the pointer.
    const float lengthSquared = axis.x * axis.x + axis.y * axis.y;
    // Distance across the axis drops out of the projection. On an axis from (0,10) to (100,10),
    // pointer (25,40) gives 2500 / 10000 = 0.25.
    const Orvel::FloatPoint point{static_cast<float>(x) - mAxisStart.x, static_cast<float>(y) - mAxisStart.y};
    // A bar without length has only its start.
    const float value =
        lengthSquared > 0.0f ? std::clamp((point.x * axis.x + point.y * axis.y) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    mTarget = value;
    mShown = value;
    if (mListener != nullptr)
        mListener->OnSliderChange(mName, value);
}

bool sObjProgress::IsOnBarOrHandle(std::int32_t x, std::int32_t y) const {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    // The handle can stick out past the bar's ends, so it is tested as well. Its quad is the one
    // the last Draw placed.
    return PointInQuad(mQuad, fx, fy) || (mHandle.mImage != nullptr && PointInQuad(mHandle.mQuad, fx, fy));
}

bool sObjProgress::MouseDown(std::int32_t x, std::int32_t y, std::int32_t /*clickCode*/) {
    if (!mDraggable || !IsOnBarOrHandle(x, y))
        return false;
    mDragging = true;
    SetValueFromPoint(x, y);
    return true;
}

void sObjProgress::MouseMove(std::int32_t x, std::int32_t y) {
    if (!mDraggable)
        return;
    if (mVisible && IsOnBarOrHandle(x, y))
        RequestFocus();
    // No hit test here: once begun, a drag goes on beside the bar, and the clamp holds the value
    // at the nearer end.
    if (mDragging)
        SetValueFromPoint(x, y);
}

bool sObjProgress::MouseUp(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {
    if (!mDraggable || !mDragging)
        return false;
    mDragging = false;
    return true;
}

bool sObjProgress::GiveFocusTo(sObj* other) {
    return !mDragging && sObj::GiveFocusTo(other);
}

void sObjProgress::Draw(Orvel::Graphics& graphics) {
    if (!mVisible)
        return;
    SetDrawColour(graphics);
    if (mBack)
        graphics.DrawImageCelQuad(mBack.Get(), mQuad, 1, 1);
    if (mFill)
        graphics.DrawImageQuadProgress(mFill.Get(), mQuad, mShown);
    if (mHandle.mImage == nullptr)
        return;
    auto& corner = mHandle.mQuad.corners[0];
    // Half the image size is taken off to centre the handle on the shown point: at x 25 a handle
    // 16 wide starts at 17. FitToImage derives the other corners from this one, so it has to come
    // afterwards.
    corner.x =
        mAxisStart.x + (mAxisEnd.x - mAxisStart.x) * mShown - static_cast<float>(mHandle.mImage->GetWidth() >> 1);
    corner.y =
        mAxisStart.y + (mAxisEnd.y - mAxisStart.y) * mShown - static_cast<float>(mHandle.mImage->GetHeight() >> 1);
    mHandle.FitToImage();
    mHandle.mRed = mRed;
    mHandle.mGreen = mGreen;
    mHandle.mBlue = mBlue;
    mHandle.mAlpha = mAlpha;
    mHandle.Draw(graphics);
}
