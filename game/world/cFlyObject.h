#pragma once

#include <cstdint>

#include "engine/graphics/FloatPoint.h"
#include "game/world/cAnimPlayer.h"

struct cPoolEffect;
struct cParticleEmitter;

namespace Orvel {

class Graphics;
class Image;
class cFlyManager;
struct cAnimClip;

// A small sprite flying in a straight line to a target, speeding up as it goes, after an
// optional delay; it reports its arrival to its owner.
class cFlyObject {
public:
    // The clip starts at a random frame (one draw of gRandomSeed); a delay in ms holds it back.
    void Start(FloatPoint start, FloatPoint target, float speed, const cAnimClip* clip, std::int32_t delay,
               cFlyManager* owner);
    // One 10 ms step; false once the target is reached (the owner was told in this step).
    bool Update();
    void Draw(Graphics& g) const;

    FloatPoint mPosition;
    FloatPoint mTarget;
    const cAnimClip* mClip = nullptr;
    cAnimPlayer mPlayer;
    Image* mImage = nullptr;
    float mSpeed = 0.0f;
    std::int32_t mFlying = 1;
    std::int32_t mTimer = 0;
    cFlyManager* mOwner = nullptr;
    float mAcceleration = 0.0f;
    float mMaxSpeed = 0.0f;
    std::int32_t mOwnerValue = 0;
    cParticleEmitter* mTrail = nullptr;
    cPoolEffect* mFirstFollower = nullptr;
    cPoolEffect* mSecondFollower = nullptr;
    float mScale = 1.0f;
};

} // namespace Orvel
