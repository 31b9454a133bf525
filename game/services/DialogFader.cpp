/*
 * Keeps a dialog's fade as plain state: Start sets the direction and first values, Step moves the
 * backdrop's mDim and, in mode 1, mAlpha, and ApplyAlpha copies that alpha to the objects. In
 * other modes Step moves only mDim and leaves mState alone.
 */
#include "game/services/DialogFader.h"

#include "game/objects/sListener.h"

namespace Orvel {

void DialogFader::Reset() {
    mObjects = nullptr;
    mState = kIdle;
    mMode = 0;
    mDim = 0;
}

void DialogFader::Start(sObjList* objects, sListener* listener, std::int32_t mode, bool appear, std::int32_t dimLimit) {
    if (objects == nullptr)
        return;
    mObjects = objects;
    mListener = listener;
    mMode = mode;
    mDimLimit = dimLimit;
    mState = appear ? kAppearing : kDisappearing;
    mDim = appear ? 0 : dimLimit;
    if (mode == 1)
        mAlpha = appear ? 0 : 255;
}

void DialogFader::ApplyAlpha() {
    if (mMode != 1 || mObjects == nullptr)
        return;
    for (const std::unique_ptr<sObj>& object : *mObjects)
        object->SetAlpha(mAlpha);
}

void DialogFader::Step(const std::string& clickedName) {
    if (mState == kIdle)
        return;
    const bool appearing = mState == kAppearing;
    if (appearing)
        mDim = mDim + kStep < mDimLimit ? mDim + kStep : mDimLimit;
    else
        mDim = mDim - kStep > 0 ? mDim - kStep : 0;
    if (mMode != 1)
        return;
    if (appearing) {
        if (mAlpha + kStep < 255) {
            mAlpha += kStep;
            return;
        }
        mAlpha = 255;
        mState = kIdle;
        // The final 255 is pushed to the objects here, because Step does nothing more once idle.
        ApplyAlpha();
        return;
    }
    if (mAlpha - kStep > 0) {
        mAlpha -= kStep;
        return;
    }
    mAlpha = 0;
    // Idle is set before the callback, so a Start made inside the listener's action is not
    // overwritten afterwards.
    mState = kIdle;
    if (mListener != nullptr)
        mListener->OnButtonAction(clickedName);
}

} // namespace Orvel
