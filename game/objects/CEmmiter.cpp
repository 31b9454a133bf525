/*
 * Runs one effect record as a timed source of particles. Start copies the record's timing and
 * shapes and keeps a pointer to the record, which must therefore outlive the run. Each Update
 * either counts down the delay or uses up duration, takes free particles from the manager and
 * passes them to SpawnParticle, which fills them in and links them.
 */
#include "game/objects/CEmmiter.h"

#include "game/objects/CParticleManager.h"
#include "game/objects/EffectParticle.h"
#include "game/objects/EffectRecord.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/SafeNumbers.h"

#include <algorithm>

namespace Orvel {
namespace {

// Far above any pool: the owed count stays a sensible integer however long the pool is full.
constexpr float kMaxOwed = 1.0e6f;

} // namespace

void CEmmiter::Start(const FloatPoint& point, Image* image, const EffectRecord& record) {
    mActive = 1;
    mImage = image;
    mRecord = &record;
    // A step is a hundredth of a second, so a rate of 250 per second adds 2.5 particles per step.
    mRatePerStep = static_cast<float>(record.rate) / 100.0f;
    mAccumulator = 0.0f;
    mDuration = record.duration;
    mTimeLeft = record.duration;
    mDelay = record.delay;
    mDelayLeft = record.delay;
    mTimeStep = 0.01f;
    mDelayStep = 0.01f;
    mPositionShape = record.positionShape.Setup();
    // The start point replaces these two values in the emitter's own shape; SpawnParticle reads
    // them back as the origin for aiming.
    mPositionShape.F(1) = point.x;
    mPositionShape.F(2) = point.y;
    mVelocityShape = record.velocityShape.Setup();
}

bool CEmmiter::Update() {
    if (mDelayLeft != 0.0f && mDelay != 0.0f) {
        mDelayLeft = std::max(mDelayLeft - mDelayStep, 0.0f);
        return true;
    }
    // The exact comparison works because the countdown is clamped at 0; a record with duration 0
    // ends here without spawning.
    if (mTimeLeft == 0.0f || mDuration == 0.0f) {
        mActive = 0;
        return false;
    }
    mTimeLeft = std::max(mTimeLeft - mTimeStep, 0.0f);
    // Nothing frees a particle while spawning, so the first full pool ends the step's spawning.
    for (std::int32_t i = 0; i < TruncateToInt32(std::min(mAccumulator, kMaxOwed)); ++i) {
        EffectParticle* particle = mManager != nullptr ? mManager->FindFreeParticle() : nullptr;
        if (particle == nullptr)
            break;
        SpawnParticle(*particle);
        mAccumulator -= 1.0f;
    }
    // Added after spawning, so the first step past the delay spawns nothing. Fractions carry over:
    // at 0.5 per step, a particle falls due every second step.
    mAccumulator += mRatePerStep;
    return true;
}

void CEmmiter::SpawnParticle(EffectParticle& particle) {
    const EffectRecord& record = *mRecord;
    particle.params = mRecord;
    particle.image = mImage;
    // A record without the in-use bit would leave a linked particle looking free.
    particle.flags = record.particleFlags | EffectRecord::kInUse;
    particle.repeats = record.repeats;
    particle.life = record.life;
    particle.lifeLeft = record.life;
    particle.lifeStep = 0.01f;
    particle.acceleration = record.acceleration;
    FloatPoint velocity = mVelocityShape.Sample();
    particle.position = mPositionShape.Sample();
    const FloatPoint origin{mPositionShape.F(1), mPositionShape.F(2)};
    if ((record.particleFlags & (EffectRecord::kAimAtOrigin | EffectRecord::kAimAwayFromOrigin)) != 0) {
        // Aiming replaces the direction only; the sampled speed is put back afterwards. With both
        // bits set, aiming at the origin wins.
        const float speed = FloatPointLength(velocity);
        velocity = (record.particleFlags & EffectRecord::kAimAtOrigin) != 0
                       ? FloatPoint{origin.x - particle.position.x, origin.y - particle.position.y}
                       : FloatPoint{particle.position.x - origin.x, particle.position.y - origin.y};
        FloatPointSetLength(velocity, speed);
    }
    particle.velocity = velocity;
    mManager->LinkParticle(particle);
}

} // namespace Orvel
