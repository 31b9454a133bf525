#pragma once

#include "game/objects/sTickList.h"
#include "game/objects/sTickState.h"

#include <cstdint>

// A node's handle on its tick state: its own while no tick list holds it, else the slot of
// the list. A copied node gets the keyframe state in its own storage; a deleted node frees
// its slot, so a list never reaches a node that is gone.
class sTickLink {
public:
    sTickLink() = default;
    sTickLink(const sTickLink& other) { mOwn.CopyKeyframesFrom(other.Get()); }
    sTickLink& operator=(const sTickLink& other) {
        if (this != &other)
            Get().CopyKeyframesFrom(other.Get());
        return *this;
    }
    ~sTickLink() {
        if (mSlot != nullptr) {
            mSlot->node = nullptr;
            mSlot->state.listMode = static_cast<std::uint8_t>(sTickList::Mode::None);
            mSlot->owner->MarkStale();
        }
    }

    sTickState& Get() { return mSlot != nullptr ? mSlot->state : mOwn; }
    const sTickState& Get() const { return mSlot != nullptr ? mSlot->state : mOwn; }
    bool InList() const { return mSlot != nullptr; }
    // The way the list's walk updates the node, while a list holds it.
    void SetMode(sTickList::Mode mode) {
        if (mSlot != nullptr)
            mSlot->state.listMode = static_cast<std::uint8_t>(mode);
    }

private:
    friend class sTickList;
    sTickState mOwn;
    sTickList::Slot* mSlot = nullptr;
};
