#pragma once

#include "engine/common/Matrix3x3.h"

namespace Orvel {

// Builds a Matrix3x3 from translate, rotate and scale calls. The common cases
// (translate, then rotate or scale, then translate) are kept as a few numbers,
// translate2 x (scale or rotation) x translate1, and the matrix is built only when
// asked for; anything else switches to general mode, where the matrix is all.
class LazyTransform {
public:
    LazyTransform() { ResetToIdentity(); }

    void ResetToIdentity();
    void Translate(float tx, float ty);
    void Rotate(float angle);
    void Scale(float sx, float sy);
    void MakeGeneral();
    void RebuildMatrix();
    const Matrix3x3& ComposedMatrix() {
        RebuildMatrix();
        return mMatrix;
    }

    // The simple parts, read by drawing code that avoids the matrix.
    bool IsGeneral() const { return mGeneral; }
    bool HasRotation() const { return mHasRotation; }
    bool HasScale() const { return mHasScale; }
    float Translate1X() const { return mTranslate1X; }
    float Translate1Y() const { return mTranslate1Y; }
    float Translate2X() const { return mTranslate2X; }
    float Translate2Y() const { return mTranslate2Y; }
    float ScaleX() const { return mScaleX; }
    float ScaleY() const { return mScaleY; }
    float Rotation() const { return mRotation; }

private:
    bool HasTranslate2() const { return mTranslate2X != 0.0f || mTranslate2Y != 0.0f; }

    Matrix3x3 mMatrix;
    bool mStale = true;
    bool mGeneral = false;
    bool mHasRotation = false;
    bool mHasScale = false;
    float mTranslate1X = 0.0f;
    float mTranslate1Y = 0.0f;
    float mTranslate2X = 0.0f;
    float mTranslate2Y = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mRotation = 0.0f;
};

} // namespace Orvel
