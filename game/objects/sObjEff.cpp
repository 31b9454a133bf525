/*
 * Starts a cached particle effect and restarts it on a timer. Init takes the entry from the cache;
 * the start methods choose a point and meet in StartAndArm, which starts the effect and winds the
 * timer. Update counts that timer down and starts again at the followed point, or through
 * StartEffect when there is none. StopEffect ends the repeats and does not touch the entry.
 */
#include "game/objects/sObjEff.h"

#include "game/objects/TextNumbers.h"
#include "game/objects/sEffectCacheEntry.h"

#include <algorithm>

void sObjEff::Init() {
    bool start = false;
    for (const sProperty& property : mProperties) {
        if (property.key == "_keyEff") {
            mEntry = AcquireCachedEffect(property.value, mShared);
        } else if (property.key == "_fTimeRepeat") {
            mPeriodValue = Orvel::TextToFloat(property.value);
            if (mPeriodValue != 0.0f) {
                mRepeatPeriod = mPeriodValue;
                mRepeatTimer = 0.0f;
                mTimerStep = 0.01f;
            }
        } else if (property.key == "_iStarted") {
            start = property.value != "0";
        }
    }
    // Waits for the end of the loop, so "_iStarted" may stand before "_keyEff".
    if (start)
        StartEffect();
    sObj::Init();
}

void sObjEff::ReleaseImages() {
    mRepeating = false;
    if (mEntry == nullptr)
        return;
    // Needs the entry's name, so it has to come before the reset.
    if (!mShared)
        RemoveCachedEffect(mEntry->name);
    mEntry.reset();
}

void sObjEff::Update(std::int32_t updateCounter) {
    sObj::Update(updateCounter);
    if (mPeriodValue == 0.0f || !mRepeating)
        return;
    // With a step of 0.01, a period of 2 restarts after about 200 updates.
    mRepeatTimer = std::max(mRepeatTimer - mTimerStep, 0.0f);
    if (mRepeatTimer > 0.0f)
        return;
    if (mFollowed != nullptr)
        StartEffectFollowing(mFollowed);
    else
        StartEffect();
}

void sObjEff::PlayAnimation(const std::string& name) {
    sObj::PlayAnimation(name);
    StartEffect();
}

void sObjEff::StopAnimation() {
    sObj::StopAnimation();
    StopEffect();
}

void sObjEff::StartAndArm(const Orvel::FloatPoint& point) {
    if (mEntry == nullptr)
        return;
    mEntry->effect.StartAt(point);
    mRepeatTimer = mRepeatPeriod;
    mRepeating = true;
}

void sObjEff::StartEffectAt(const Orvel::FloatPoint& point) {
    mFollowed = nullptr;
    StartAndArm(point);
}

void sObjEff::StartEffect() {
    mFollowed = nullptr;
    StartAndArm(IsPlaying() ? mSavedCenter : mCenter);
}

void sObjEff::StartEffectFollowing(const Orvel::FloatPoint* point) {
    // Keeps the pointer, not a copy: the point must outlive the following, as each restart reads
    // it again. Null starts nothing, and a repeat already running goes on through StartEffect.
    mFollowed = point;
    if (point != nullptr)
        StartAndArm(*point);
}

void sObjEff::StopEffect() {
    mRepeatTimer = 0.0f;
    mRepeating = false;
    mFollowed = nullptr;
}
