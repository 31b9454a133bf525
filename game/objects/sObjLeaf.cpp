/*
 * Swings chosen corners of a quad about a pivot, in swings that die away and follow one another
 * without end. Init stores the corners relative to the pivot; each Update then turns the flagged
 * ones and shifts all four back to the screen. StartSwing draws a new amplitude whenever the timer
 * has run out, which is also how the first swing begins.
 */
#include "game/objects/sObjLeaf.h"

#include "game/objects/ObjectMath.h"
#include "game/objects/TextNumbers.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The flag keys in flag order, and the quad corner each one moves.
constexpr std::array<std::string_view, 4> kCornerKeys{"_iLeft_up", "_iLeft_down", "_iRight_down", "_iRight_up"};
// Flags run down the left side and up the right, while corners run clockwise from the top left, so
// flag 1, left-down, moves corner 3.
constexpr std::array<std::size_t, 4> kCornerOfFlag{0, 3, 2, 1};

} // namespace

void sObjLeaf::Init() {
    for (const sProperty& property : mProperties) {
        if (ReadSpriteProperty(property))
            continue;
        const std::string& key = property.key;
        const float value = Orvel::TextToFloat(property.value);
        if (key == "_fAltitudeMax") {
            mMaxSwing = value;
        } else if (key == "_fVelMax") {
            mMaxPhaseSpeed = value;
        } else if (key == "_fCenterX") {
            mPivotX = value;
        } else if (key == "_fCenterY") {
            mPivotY = value;
        } else if (key == "_fTimeOne") {
            mSwingTime = value;
        } else {
            const auto flag = std::find(kCornerKeys.begin(), kCornerKeys.end(), key);
            if (flag != kCornerKeys.end())
                mCornerFlags[static_cast<std::size_t>(flag - kCornerKeys.begin())] =
                    Orvel::TextToInt(property.value) != 0;
        }
    }
    UpdateCenter();
    // Taken after the loop, since the pivot keys may come in any order. Update adds these copies,
    // so changing mPivotX or mPivotY later moves nothing.
    mUpdatePivotX = mPivotX;
    mUpdatePivotY = mPivotY;
    for (std::size_t i = 0; i < mQuad.corners.size(); ++i)
        mRestQuad.corners[i] = {mQuad.corners[i].x - mPivotX, mQuad.corners[i].y - mPivotY};
}

// The phase speed grows with the amplitude: with a maximum swing of 0.2 and a maximum speed of
// 0.1, an amplitude of 0.1 gives a step of 0.05.
void sObjLeaf::StartSwing() {
    mAmplitude = RandomFloat(0.0f, mMaxSwing);
    mPhase = 0.0f;
    // A leaf without a maximum swing stays still instead of dividing by zero.
    mPhaseStep = mMaxSwing > 0.0f ? mAmplitude * mMaxPhaseSpeed / mMaxSwing : 0.0f;
    mDuration = mSwingTime;
    mTimerStep = 0.01f;
    mTimer = mDuration;
}

void sObjLeaf::Update(std::int32_t /*updateCounter*/) {
    mTimer = std::max(mTimer - mTimerStep, 0.0f);
    if (mTimer == 0.0f || mDuration == 0.0f) {
        StartSwing();
        return;
    }
    const float progress = 1.0f - mTimer / mDuration;
    // The factor falls from 1 to 0 over the swing: halfway through, the largest possible angle is
    // half of mAmplitude.
    const float angle = std::sin(mPhase) * (1.0f - progress) * mAmplitude;
    mPhase -= mPhaseStep;
    AffineMatrix2D turn;
    turn.SetIdentity();
    turn.SetRotation(angle);
    // Starting from the rest pose each time keeps rounding errors from building up.
    mQuad = mRestQuad;
    for (std::size_t flag = 0; flag < mCornerFlags.size(); ++flag) {
        if (mCornerFlags[flag]) {
            Orvel::FloatPoint& corner = mQuad.corners[kCornerOfFlag[flag]];
            corner = turn.TransformPoint(corner);
        }
    }
    for (Orvel::FloatPoint& corner : mQuad.corners) {
        corner.x += mUpdatePivotX;
        corner.y += mUpdatePivotY;
    }
}
