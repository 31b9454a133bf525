#pragma once

#include "game/objects/sTickList.h"
#include "game/objects/sTickState.h"
#include "game/objects/sTickView.h"

#include <cstdint>

// A node's handle on its tick state: its own while no tick list holds it, else a lane of a
// group of the list. A copied node gets the keyframe state in its own storage; a deleted node
// frees its slot, so a list never reaches a node that is gone.
class sTickLink {
public:
    // The state in the node, laid out as one lane of a group.
    struct Own {
        float duration[sTickState::kTimerCount] = {};
        float remaining[sTickState::kTimerCount] = {};
        float step[sTickState::kTimerCount] = {};
        std::uint8_t keyframes = 0; // bit 0
        std::uint8_t cels = 0;

        sTickState Get() const {
            sTickState state;
            for (std::uint32_t timer = 0; timer < sTickState::kTimerCount; ++timer) {
                state.duration[timer] = duration[timer];
                state.remaining[timer] = remaining[timer];
                state.step[timer] = step[timer];
            }
            state.keyframes = keyframes != 0;
            state.cels = cels != 0;
            return state;
        }
        void Set(const sTickState& state) {
            for (std::uint32_t timer = 0; timer < sTickState::kTimerCount; ++timer) {
                duration[timer] = state.duration[timer];
                remaining[timer] = state.remaining[timer];
                step[timer] = state.step[timer];
            }
            keyframes = state.keyframes ? 1 : 0;
            cels = state.cels ? 1 : 0;
        }
    };

    sTickLink() = default;
    sTickLink(const sTickLink& other) { View().CopyKeyframesFrom(other.Load()); }
    sTickLink& operator=(const sTickLink& other) {
        if (this != &other)
            View().CopyKeyframesFrom(other.Load());
        return *this;
    }
    ~sTickLink() {
        if (mGroup != nullptr) {
            mGroup->node[mLane] = nullptr;
            mGroup->SetMode(mLane, sTickList::Mode::None);
            mGroup->owner->MarkStale();
        }
    }

    sTickView View() {
        if (mGroup != nullptr)
            return {*mGroup, mLane};
        return {mOwn.duration, mOwn.remaining, mOwn.step, &mOwn.keyframes, &mOwn.cels, 0, 1};
    }
    // A copy of the state, wherever it lies.
    sTickState Load() const { return mGroup != nullptr ? mGroup->Load(mLane) : mOwn.Get(); }
    sTimer Get(sTickState::Timer timer) const {
        if (mGroup == nullptr)
            return {mOwn.duration[timer], mOwn.remaining[timer], mOwn.step[timer]};
        const std::uint32_t at = timer * sTickList::Group::kLanes + mLane;
        return {mGroup->duration[at], mGroup->remaining[at], mGroup->step[at]};
    }
    bool InList() const { return mGroup != nullptr; }
    // The way the list's walk updates the node, while a list holds it.
    void SetMode(sTickList::Mode mode) {
        if (mGroup != nullptr)
            mGroup->SetMode(mLane, mode);
    }

private:
    friend class sTickList;
    // The list's place first: a node in a list reads only these.
    sTickList::Group* mGroup = nullptr;
    std::uint32_t mLane = 0;
    Own mOwn;
};
