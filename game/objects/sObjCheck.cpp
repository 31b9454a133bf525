/*
 * Keeps a two-valued state and draws the matching cel of one image. MouseMove decides whether the
 * pointer counts as over the box, and MouseDown relies on that flag alone, without testing its
 * point. SetListener picks the cel map from the image, so Init must have acquired it first.
 */
#include "game/objects/sObjCheck.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/sListener.h"

void sObjCheck::Init() {
    for (const sProperty& property : mProperties) {
        if (ReadColourProperty(property))
            continue;
        if (property.key == "_keyImg")
            mImage.Acquire(property.value);
    }
    UpdateCenter();
}

// Three columns leave the first unused; any count but two or three shows cel 1 for both states.
std::array<std::int32_t, 2> sObjCheck::CelMapForColumns(std::int32_t columns) {
    switch (columns) {
        case 2:
            return {1, 2};
        case 3:
            return {2, 3};
        default:
            return {1, 1};
    }
}

void sObjCheck::SetListener(sListener* listener) {
    sObj::SetListener(listener);
    if (mImage)
        mCelMap = CelMapForColumns(mImage.Columns());
}

void sObjCheck::MouseMove(std::int32_t x, std::int32_t y) {
    if (!mVisible)
        return;
    // When the focus is refused inside the quad, mHover keeps its former value.
    if (!PointInQuad(mQuad, static_cast<float>(x), static_cast<float>(y)))
        mHover = false;
    else if (RequestFocus())
        mHover = true;
}

bool sObjCheck::MouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t clickCode) {
    if (!mHover || clickCode < 0)
        return false;
    // Flipped before the notification, so the listener receives the new state.
    mState = mState == kUnchecked ? kChecked : kUnchecked;
    NotifyChange();
    return true;
}

void sObjCheck::NotifyChange() {
    if (mListener != nullptr)
        mListener->OnCheckChange(mName, IsChecked());
}

void sObjCheck::Draw(Orvel::Graphics& graphics) {
    if (!mVisible)
        return;
    SetDrawColour(graphics);
    if (mImage)
        graphics.DrawImageCelQuad(mImage.Get(), mQuad, mCelMap[static_cast<std::size_t>(mState - 1)], 1);
}
