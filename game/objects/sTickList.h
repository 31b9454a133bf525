#pragma once

#include "game/objects/sTickState.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class sObj;

// The tick states of an object list's nodes, one slot per node in list order, side by side.
// An update walks the slots in order: where a node's keyframes and cels only count down, the
// node itself is not touched; it is called when one of its timers ends (a key step, a cel
// step) and every update when its kind updates itself. Between two such calls nothing of a
// node is observable, so what is observable (hooks, sounds, effects, the random waits)
// happens in the list order of the plain walk.
// Before each update the slots are matched with the list: a slot whose node is not the one at
// its place gives the state back to its node and takes the node there, so nodes added,
// removed, replaced or moved keep their state. A deleted node frees its slot itself. A hook
// that adds or removes nodes during an update has the rest of the list matched again.
class sTickList {
public:
    // How the walk updates a node: not at all (its update does nothing), through the shared
    // keyframe and cel step on the slot, or through the node's own Update.
    enum class Mode : std::uint8_t { None, Shared, Own };
    struct Slot {
        sTickState state; // state.listMode holds the Mode
        sObj* node = nullptr;
        sTickList* owner = nullptr;
    };
    using Nodes = std::vector<std::unique_ptr<sObj>>;

    sTickList() = default;
    sTickList(const sTickList&) = delete;
    sTickList& operator=(const sTickList&) = delete;
    sTickList(sTickList&& other) noexcept;
    sTickList& operator=(sTickList&& other) noexcept;
    ~sTickList() { Clear(); }

    // One update of every node of the list, in list order, as each node's Update would do it.
    void Update(const Nodes& nodes, std::int32_t updateCounter);
    // Gives every state back to its node.
    void Clear();
    // The nodes the next update will call or count down: own updates, playing keyframe
    // animations and running cel sequences.
    std::size_t RunningCount() const;
    std::size_t SlotCount() const { return mSlots.size(); }

    // A node in one of the slots was deleted: the next match looks at every slot.
    void MarkStale() { mStale = true; }

private:
    static Mode ModeOf(const Slot& slot) { return static_cast<Mode>(slot.state.listMode); }
    void Match(const Nodes& nodes);
    // After a call into a node: matches the list again when its size or buffer changed; true
    // when node still holds slot index.
    bool StillAt(const Nodes& nodes, std::size_t index, const sObj* node);
    void Take(std::size_t index, sObj* node);
    static void Release(Slot& slot);
    void Resize(std::size_t count);
    void Adopt(); // points the slots' nodes and owner at this list's buffer

    std::vector<Slot> mSlots;
    // The list's node pointers as last matched, for a quick comparison.
    std::vector<const sObj*> mMatched;
    bool mStale = false;
};
