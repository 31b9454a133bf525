#pragma once

#include "game/objects/sEffectTarget.h"
#include "game/objects/sObj.h"

#include <cstdint>
#include <memory>

struct sEffectCacheEntry;

// A particle effect of an ".eff" file placed in a layout (type code 15). It draws nothing
// itself: its starts put emitters into the emitter particle system. It can start at its
// centre, at a point or at a followed point, and restart every "_fTimeRepeat" seconds.
class sObjEff : public sObj, public sEffectTarget {
public:
    void Init() override;
    // Gives up its share of the effect; the object that loaded it also takes it out of the cache.
    void ReleaseImages() override;
    void Update(std::int32_t updateCounter) override;
    sTickList::Mode TickMode() const override { return sTickList::Mode::Own; }
    void PlayAnimation(const std::string& name) override;
    void StopAnimation() override;
    sEffectTarget* AsEffectTarget() override { return this; }

    void StartEffectAt(const Orvel::FloatPoint& point) override;
    void StartEffect();
    void StartEffectFollowing(const Orvel::FloatPoint* point) override;
    void StopEffect() override;

    const std::shared_ptr<sEffectCacheEntry>& Entry() const { return mEntry; }
    bool IsRepeating() const { return mRepeating; }
    bool IsShared() const { return mShared; }

private:
    // Starts the entry's effect there; nothing without an entry ("_keyEff" missing).
    void StartAndArm(const Orvel::FloatPoint& point);

    std::shared_ptr<sEffectCacheEntry> mEntry;
    float mRepeatPeriod = 0.0f;
    float mRepeatTimer = 0.0f;
    float mTimerStep = 0.0f;
    float mPeriodValue = 0.0f;
    bool mRepeating = false;
    bool mShared = false;
    const Orvel::FloatPoint* mFollowed = nullptr;
};
