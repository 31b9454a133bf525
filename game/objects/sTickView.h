#pragma once

#include "game/objects/sTickList.h"
#include "game/objects/sTickState.h"
#include "game/objects/sTimer.h"

#include <cstdint>

// A node's tick state where it lies: in the node or in one lane of a tick list's group. Both
// lay it out alike: timer t of a state with `lanes` lanes lies `t * lanes` floats on from the
// lane's first, and the flags are the lane's bit of a byte, so the view needs no branch.
class sTickView {
public:
    sTickView(float* duration, float* remaining, float* step, std::uint8_t* keyframes, std::uint8_t* cels,
              std::uint32_t lane, std::uint32_t lanes)
        : mDuration(duration + lane), mRemaining(remaining + lane), mStep(step + lane), mKeyframes(keyframes),
          mCels(cels), mBit(static_cast<std::uint8_t>(1u << lane)), mLanes(lanes) {}
    sTickView(sTickList::Group& group, std::uint32_t lane)
        : sTickView(group.duration, group.remaining, group.step, &group.keyframes, &group.cels, lane,
                    sTickList::Group::kLanes) {}

    sTickState::TimerRef Ref(sTickState::Timer timer) const {
        const std::uint32_t at = timer * mLanes;
        return {mDuration[at], mRemaining[at], mStep[at]};
    }
    sTickState::TimerRef Wait() const { return Ref(sTickState::kWait); }
    sTickState::TimerRef Step() const { return Ref(sTickState::kStep); }
    sTickState::TimerRef Run() const { return Ref(sTickState::kRun); }
    sTickState::TimerRef Cel() const { return Ref(sTickState::kCel); }
    sTimer Get(sTickState::Timer timer) const {
        const std::uint32_t at = timer * mLanes;
        return {mDuration[at], mRemaining[at], mStep[at]};
    }
    bool Cels() const { return (*mCels & mBit) != 0; }
    void SetKeyframes(bool on) const { Set(mKeyframes, on); }
    void SetCels(bool on) const { Set(mCels, on); }

    void CopyTimer(const sTickState& other, sTickState::Timer timer) const {
        const sTickState::TimerRef to = Ref(timer);
        to.duration = other.duration[timer];
        to.remaining = other.remaining[timer];
        to.step = other.step[timer];
    }
    // The keyframe part only: a node's copy leaves a sprite's cel sequence as it was.
    void CopyKeyframesFrom(const sTickState& other) const {
        for (const sTickState::Timer timer : {sTickState::kWait, sTickState::kStep, sTickState::kRun})
            CopyTimer(other, timer);
        SetKeyframes(other.keyframes);
    }

private:
    void Set(std::uint8_t* bits, bool on) const {
        *bits = static_cast<std::uint8_t>(on ? *bits | mBit : *bits & ~mBit);
    }

    float* mDuration;
    float* mRemaining;
    float* mStep;
    std::uint8_t* mKeyframes;
    std::uint8_t* mCels;
    std::uint8_t mBit;
    std::uint32_t mLanes;
};
