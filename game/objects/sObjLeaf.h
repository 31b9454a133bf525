#pragma once

#include "engine/graphics/FloatQuad.h"
#include "game/objects/sObjSprite.h"

#include <array>
#include <cstdint>

// A leaf in the wind (type code 14): its flagged corners swing about a pivot in sine swings
// of random size whose amplitude dies away over the swing time.
class sObjLeaf : public sObjSprite {
public:
    // Reads its keys, then keeps the quad relative to the pivot as the rest pose.
    void Init() override;
    void Update(std::int32_t updateCounter) override;
    sTickList::Mode TickMode() const override { return sTickList::Mode::Own; }

    float mPivotX = 0.0f; // screen coordinates
    float mPivotY = 0.0f;
    float mMaxSwing = 0.0f; // radians
    float mMaxPhaseSpeed = 0.0f;
    float mAmplitude = 0.0f;
    float mPhase = 0.0f;
    float mPhaseStep = 0.0f;
    float mSwingTime = 5.0f; // seconds
    float mDuration = 0.0f;
    float mTimer = 0.0f;
    float mTimerStep = 0.0f;
    Orvel::FloatQuad mRestQuad;
    float mUpdatePivotX = 0.0f;
    float mUpdatePivotY = 0.0f;
    // Left-up, left-down, right-down, right-up: only flagged corners swing.
    std::array<bool, 4> mCornerFlags{};

private:
    void StartSwing();
};
