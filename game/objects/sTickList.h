#pragma once

#include "game/objects/sTickState.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class sObj;

// The tick states of an object list's nodes, one slot per node in list order, in groups of
// four side by side: one vector operation counts four nodes' timers down, and one mask test
// finds the nodes whose timer ended. An update walks the slots in order: where a node's
// keyframes and cels only count down, the node itself is not touched; it is called when one
// of its timers ends (a key step, a cel step) and every update when its kind updates itself.
// Between two such calls nothing of a node is observable, so what is observable (hooks,
// sounds, effects, the random waits) happens in the list order of the plain walk.
// Before each update the slots are matched with the list: a slot whose node is not the one at
// its place gives the state back to its node and takes the node there, so nodes added,
// removed, replaced or moved keep their state. A deleted node frees its slot itself. A hook
// that adds or removes nodes during an update has the rest of the list matched again.
class sTickList {
public:
    // How the walk updates a node: not at all (its update does nothing), through the shared
    // keyframe and cel step on the slot, or through the node's own Update.
    enum class Mode : std::uint8_t { None, Shared, Own };

    // Four slots: each timer's duration, remaining time and step by lane ([timer * 4 + lane]),
    // so that lane l of every timer lies in one vector.
    struct alignas(64) Group {
        static constexpr std::uint32_t kLanes = 4;
        static constexpr std::uint32_t kAllLanes = (1u << kLanes) - 1;

        float duration[sTickState::kTimerCount * kLanes] = {};
        float remaining[sTickState::kTimerCount * kLanes] = {};
        float step[sTickState::kTimerCount * kLanes] = {};
        // Lane bits (lane 0 is bit 0): the flags of the states, and the lanes' modes.
        std::uint8_t keyframes = 0;
        std::uint8_t cels = 0;
        std::uint8_t shared = 0; // Mode::Shared
        std::uint8_t own = 0;    // Mode::Own
        sObj* node[kLanes] = {};
        sTickList* owner = nullptr;

        sTickState Load(std::uint32_t lane) const;
        void Store(std::uint32_t lane, const sTickState& state);
        void SetMode(std::uint32_t lane, Mode mode);
        // Lanes the shared step counts down: a playing animation or a running cel sequence.
        std::uint32_t SharedRunning() const { return static_cast<std::uint32_t>((keyframes | cels) & shared); }
        std::uint32_t OwnLanes() const { return own; }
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
    std::size_t SlotCount() const { return mCount; }

    // A node in one of the slots was deleted: the next match looks at every slot.
    void MarkStale() { mStale = true; }

private:
    Group& GroupOf(std::size_t index) { return mGroups[index / Group::kLanes]; }
    static std::uint32_t LaneOf(std::size_t index) { return static_cast<std::uint32_t>(index % Group::kLanes); }
    void Match(const Nodes& nodes);
    // After a call into a node: matches the list again when its size or buffer changed; true
    // when node still holds slot index.
    bool StillAt(const Nodes& nodes, std::size_t index, const sObj* node);
    // The lanes of group g from the lowest in todo on, up to and including the first that
    // calls into its node; returns the lanes done.
    std::uint32_t UpdateLanes(const Nodes& nodes, std::size_t g, std::uint32_t todo, std::int32_t updateCounter);
    // The key or cel step of the node in slot index, after its count-down.
    void StepNode(const Nodes& nodes, std::size_t index, bool keyEnded);
    void Take(std::size_t index, sObj* node);
    static void Release(Group& group, std::uint32_t lane);
    void Resize(std::size_t count);
    void Adopt(); // points the groups' nodes and owner at this list's buffer

    std::vector<Group> mGroups;
    std::size_t mCount = 0;
    // The list's node pointers as last matched, for a quick comparison.
    std::vector<const sObj*> mMatched;
    bool mStale = false;
};
