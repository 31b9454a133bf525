#pragma once

#include "game/objects/sObj.h"
#include "game/objects/sTickList.h"

#include <cstdint>
#include <memory>
#include <vector>

// The flat object list of a screen or dialog: it owns its nodes in layout order, and keeps
// their tick states side by side for the per-tick update.
class sObjList : public std::vector<std::unique_ptr<sObj>> {
public:
    using std::vector<std::unique_ptr<sObj>>::vector;

    // One update of every node, in list order.
    void Update(std::int32_t updateCounter) const { mTicks.Update(*this, updateCounter); }
    const sTickList& Ticks() const { return mTicks; }

private:
    // Where the nodes' states lie while the list holds them; updating a list the caller may
    // not change (add, remove, reorder) still counts its nodes' timers down.
    mutable sTickList mTicks;
};
