/*
 * Collects translate, rotate and scale calls as plain numbers while they fit one fixed order, and
 * builds the matrix from them on request. mStale marks numbers that changed since the last build.
 * Once a call does not fit, the numbers are baked into the matrix and later calls multiply
 * straight into it, until ResetToIdentity.
 */
#include "engine/common/LazyTransform.h"

namespace Orvel {

void LazyTransform::ResetToIdentity() {
    mTranslate1X = mTranslate1Y = 0.0f;
    mTranslate2X = mTranslate2Y = 0.0f;
    mScaleX = mScaleY = 1.0f;
    mRotation = 0.0f;
    mHasRotation = false;
    mHasScale = false;
    mGeneral = false;
    mStale = true;
}

void LazyTransform::Translate(float tx, float ty) {
    if (mGeneral) {
        mMatrix.Translate(tx, ty);
        return;
    }
    mStale = true;
    if (mHasRotation || mHasScale) {
        mTranslate2X += tx;
        mTranslate2Y += ty;
    } else {
        mTranslate1X += tx;
        mTranslate1Y += ty;
    }
}

void LazyTransform::Rotate(float angle) {
    // A rotation after the second translation would have to turn that translation
    // too, which the simple form cannot hold.
    if (!mGeneral && !mHasScale && !HasTranslate2()) {
        mStale = true;
        mHasRotation = true;
        mRotation += angle;
        return;
    }
    MakeGeneral();
    mMatrix.Rotate(angle);
}

void LazyTransform::Scale(float sx, float sy) {
    if (!mGeneral) {
        // A negative sx stays in the simple form only when the product is exactly -1, as with sx =
        // -1 on a scale of 1.
        const bool mirrorsUnit = sx * mScaleX == -1.0f;
        // As with Rotate, a scale after the second translation must scale it too.
        if (!mHasRotation && !HasTranslate2() && mTranslate1X == 0.0f && mTranslate1Y == 0.0f && sy >= 0.0f &&
            (sx >= 0.0f || mirrorsUnit)) {
            mStale = true;
            mHasScale = true;
            mScaleX *= sx;
            mScaleY *= sy;
            return;
        }
        MakeGeneral();
    }
    mMatrix.Scale(sx, sy);
}

void LazyTransform::MakeGeneral() {
    if (mGeneral) {
        return;
    }
    // Must run before mGeneral is set: RebuildMatrix returns at once in general mode, and the
    // pending numbers would be lost.
    RebuildMatrix();
    mGeneral = true;
}

void LazyTransform::RebuildMatrix() {
    if (!mStale || mGeneral) {
        return;
    }
    mStale = false;
    mMatrix.SetIdentity();
    mMatrix.m[0][2] = mTranslate1X;
    mMatrix.m[1][2] = mTranslate1Y;
    // Scale and rotation are never both set in the simple form, since each refuses to join the
    // other.
    if (mHasScale) {
        mMatrix.m[0][0] = mScaleX;
        mMatrix.m[1][1] = mScaleY;
    } else if (mHasRotation) {
        mMatrix.Rotate(mRotation);
    }
    if (HasTranslate2()) {
        mMatrix.Translate(mTranslate2X, mTranslate2Y);
    }
}

} // namespace Orvel
