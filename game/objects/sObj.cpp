/*
 * Sets a node up, moves it and handles its focus, colour and properties. Two quads run through it:
 * mQuad is the resting shape and mSavedQuad the posed one, each with its own centre. Moving the
 * node writes both, while posing starts from mQuad and writes the saved one.
 */
#include "game/objects/sObj.h"

#include "engine/graphics/Graphics.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/TextNumbers.h"

#include <algorithm>

sObj::~sObj() = default;

void sObj::Init() {
    mCurrentAnimation = -1;
    mStartAnimation.clear();
    LoadPropertyAnimations();
    UpdateCenter();
    mSavedQuad = mQuad;
    UpdateSavedCenter();
    mFromKey = -1;
    mToKey = -1;
    SyncTickFlags();
    // Started last, because playing hands mCenter to the begin effect and poses from mQuad, which
    // must both be ready.
    if (!mStartAnimation.empty())
        PlayAnimation(mStartAnimation);
}

void sObj::Draw(Orvel::Graphics& /*graphics*/) {
    if (IsPlaying())
        ApplyCurrentFrame();
}

bool sObj::TakeFocus() {
    if (mParent == nullptr)
        return false;
    mParent->mFocusedChild = this;
    return true;
}

bool sObj::GiveFocusTo(sObj* other) {
    // Two roots share the null parent and pass this test, but TakeFocus then returns false.
    if (other == nullptr || other->mParent != mParent)
        return false;
    return other->TakeFocus();
}

bool sObj::RequestFocus(bool takeFreeFocus) {
    if (mParent == nullptr)
        return false;
    if (sObj* focused = mParent->mFocusedChild)
        (void)focused->GiveFocusTo(this);
    else if (takeFreeFocus)
        (void)TakeFocus();
    // Checked afresh because GiveFocusTo is virtual and the focused node may keep the focus.
    return mParent->mFocusedChild == this;
}

void sObj::UpdateCenter() {
    mCenter = QuadCentre(mQuad);
}

void sObj::UpdateSavedCenter() {
    mSavedCenter = QuadCentre(mSavedQuad);
}

void sObj::SetPosition(const Orvel::FloatPoint& centre) {
    // The shift is measured from mCenter, so mCenter must match mQuad on entry. The animated pose
    // is overwritten too, until the next posing rebuilds it from the moved quad.
    const float dx = centre.x - mCenter.x;
    const float dy = centre.y - mCenter.y;
    for (Orvel::FloatPoint& corner : mQuad.corners) {
        corner.x += dx;
        corner.y += dy;
    }
    mSavedQuad = mQuad;
    mCenter = centre;
    mSavedCenter = centre;
}

void sObj::Move(const Orvel::FloatPoint& delta) {
    mCenter.x += delta.x;
    mCenter.y += delta.y;
    mSavedCenter = mCenter;
    for (Orvel::FloatPoint& corner : mQuad.corners) {
        corner.x += delta.x;
        corner.y += delta.y;
    }
    mSavedQuad = mQuad;
}

sAnimation* sObj::FindAnimation(std::string_view name) {
    for (sAnimation& animation : mAnimations) {
        // The first match wins. The pointer goes into mAnimations and is lost when that vector
        // reallocates.
        if (animation.name == name)
            return &animation;
    }
    return nullptr;
}

bool sObj::HasAnimation(std::string_view name) {
    return FindAnimation(name) != nullptr;
}

bool sObj::ReadColourProperty(const sProperty& property) {
    if (property.key == "_colObj") {
        // For example 33023 is 128 * 256 + 255, which gives red 255, green 128 and blue 0.
        const std::int32_t n = Orvel::TextToInt(property.value);
        mRed = n & 255;
        mGreen = (n >> 8) & 255;
        mBlue = (n >> 16) & 255;
        return true;
    }
    if (property.key == "_iAlph") {
        mAlpha = Orvel::TextToInt(property.value);
        return true;
    }
    return false;
}

void sObj::SetDrawColour(Orvel::Graphics& graphics, std::int32_t alpha) const {
    graphics.SetColorARGB(ColorByte(alpha), ColorByte(mRed), ColorByte(mGreen), ColorByte(mBlue));
}

const Orvel::FloatQuad& sObj::PoseQuad() {
    if (!IsPlaying())
        return mQuad;
    // Posing also writes the node's colour, so a caller that sets the drawing colour from the node
    // should ask for the quad first.
    ApplyCurrentFrame();
    return mSavedQuad;
}

std::string GetProperty(const sObj* object, std::string_view key) {
    if (object == nullptr)
        return {};
    for (const sProperty& property : object->mProperties) {
        if (property.key == key)
            return property.value;
    }
    return {};
}
