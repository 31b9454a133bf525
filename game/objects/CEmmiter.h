#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/objects/EffectShape.h"

#include <cstdint>

namespace Orvel {

class CParticleManager;
class Image;
struct EffectParticle;
struct EffectRecord;

// One running record of an effect: it waits out its delay, then spawns the record's rate of
// particles per second into its manager's pool until its duration is used up.
class CEmmiter {
public:
    CEmmiter() = default;
    CEmmiter(const CEmmiter&) = default;
    CEmmiter& operator=(const CEmmiter&) = default;
    virtual ~CEmmiter() = default;

    virtual void SpawnParticle(EffectParticle& particle);

    void Start(const FloatPoint& point, Image* image, const EffectRecord& record);
    // One step of 10 ms while active; false when the emitter has just ended.
    bool Update();
    bool IsActive() const { return (mActive & 1) != 0; }
    void Deactivate() {
        mActive = 0;
        mTimeLeft = 0.0f;
    }
    const EffectRecord* Record() const { return mRecord; }

    CParticleManager* mManager = nullptr;

private:
    std::int32_t mActive = 0;
    Image* mImage = nullptr;
    const EffectRecord* mRecord = nullptr;
    float mDuration = 0.0f;
    float mTimeLeft = 0.0f;
    float mTimeStep = 0.01f;
    float mDelay = 0.0f;
    float mDelayLeft = 0.0f;
    float mDelayStep = 0.01f;
    float mRatePerStep = 0.0f;
    float mAccumulator = 0.0f;
    EffectShape mPositionShape;
    EffectShape mVelocityShape;
};

} // namespace Orvel
