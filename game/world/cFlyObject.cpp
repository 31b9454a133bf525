/*
 * Moves one sprite in a straight line to its target and draws it, either as a looping clip or as a
 * still image. A single timer drives both the waiting time and the fade-in: Update advances it by
 * 10, and Draw reads it. Update returns false once the flight is over, which is the sign for the
 * owner to drop the flyer.
 */
#include "game/world/cFlyObject.h"

#include <cmath>

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/objects/GameRandom.h"
#include "game/objects/cParticleEmitter.h"
#include "game/objects/cPoolEffect.h"
#include "game/world/cAnimClip.h"
#include "game/world/cFlyManager.h"

namespace Orvel {

namespace {

// The first 100 ms of a flight fade and grow the sprite in.
constexpr std::int32_t kFadeIn = 100;

} // namespace

void cFlyObject::Start(FloatPoint start, FloatPoint target, float speed, const cAnimClip* clip, std::int32_t delay,
                       cFlyManager* owner) {
    mPosition = start;
    mTarget = target;
    mSpeed = speed;
    mMaxSpeed = speed;
    mClip = clip;
    if (clip != nullptr) {
        mPlayer.SetClip(clip, 0, true);
        // A random first frame keeps flyers that share a clip from animating in step.
        const auto frame = static_cast<std::uint16_t>(RandomBelow(clip->frames));
        mPlayer.Play({.loop = true}, frame);
    }
    mScale = 1.0f;
    // Below 0 the flyer waits, unseen and unmoved. A delay of 50 starts at -50, and the fifth
    // Update brings it to 0 and makes the first move.
    mTimer = -delay;
    mOwner = owner;
    mImage = nullptr;
}

bool cFlyObject::Update() {
    mTimer += 10;
    if (mTimer < 0)
        return true;
    if (mClip != nullptr)
        mPlayer.Step();
    mSpeed += mAcceleration;
    if (mSpeed > mMaxSpeed)
        mSpeed = mMaxSpeed;
    // A flyer that has almost stopped stays in the list, but its trail and followers are not
    // updated.
    if (std::fabs(mSpeed) <= 0.01f)
        return mFlying != 0;
    const FloatPoint previous = mPosition;
    const float dx = mTarget.x - mPosition.x;
    const float dy = mTarget.y - mPosition.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Speed is the distance covered per Update. At speed 5 and distance 12 it moves 5, then 5, and
    // the last 2 are covered by the jump to the target. For a positive speed this branch also
    // takes a distance of 0, which would otherwise be a divisor below.
    if (mSpeed > distance) {
        mPosition = mTarget;
        mFlying = 0;
        // The owner is told when the position is already the target, but before the trail and
        // followers are moved there.
        if (mOwner != nullptr)
            mOwner->OnFlyArrived(*this);
    } else {
        mPosition = {mPosition.x + dx * (mSpeed / distance), mPosition.y + dy * (mSpeed / distance)};
    }
    if (mTrail != nullptr) {
        mTrail->positionShape.type = cEmitShape::kSegment;
        mTrail->positionShape.F(1) = mPosition.x;
        mTrail->positionShape.F(2) = mPosition.y;
        // The segment runs from the new position back to the previous one: a move from x 10 to x
        // 15 gives a start of 15 and a length of -5.
        mTrail->positionShape.F(3) = previous.x - mPosition.x;
        mTrail->positionShape.F(4) = previous.y - mPosition.y;
    }
    if (mFirstFollower != nullptr)
        mFirstFollower->position = mPosition;
    if (mSecondFollower != nullptr)
        mSecondFollower->position = mPosition;
    return mFlying != 0;
}

void cFlyObject::Draw(Graphics& g) const {
    if (mTimer < 0)
        return;
    LazyTransform transform;
    if (mTimer >= kFadeIn) {
        g.SetColor(Color(255, 255, 255, 255));
        transform.Scale(mScale, mScale);
    } else {
        // At timer 40 the alpha is 102 and the size is 0.4 of the full scale.
        g.SetColor(Color(255, 255, 255, mTimer * 255 / kFadeIn));
        const float grow = mScale * static_cast<float>(mTimer) / static_cast<float>(kFadeIn);
        transform.Scale(grow, grow);
    }
    // A clip without an image draws nothing; the still image is used only when there is no clip at
    // all.
    if (mClip != nullptr && mClip->image != nullptr) {
        cClipGeometry geometry;
        mPlayer.GetGeometry(geometry, true);
        const std::int32_t row = mPlayer.GetPosition() / cAnimPlayer::kFrameUnit;
        g.DrawImageCelTransform(mClip->image, mPosition.x + geometry.drawOffset.x, mPosition.y + geometry.drawOffset.y,
                                0, row, transform);
    } else if (mClip == nullptr && mImage != nullptr) {
        g.DrawImageTransform(mImage, transform, mPosition.x, mPosition.y);
    }
}

} // namespace Orvel
