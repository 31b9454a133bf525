#include "game/objects/sTickList.h"

#include "game/objects/sObj.h"
#include "game/objects/sObjSprite.h"
#include "game/objects/sTickStep.h"

#include <algorithm>
#include <cstdint>

namespace {

std::uint8_t ModeByte(sTickList::Mode mode) {
    return static_cast<std::uint8_t>(mode);
}

} // namespace

sTickList::sTickList(sTickList&& other) noexcept
    : mSlots(std::move(other.mSlots)), mMatched(std::move(other.mMatched)), mStale(other.mStale) {
    other.mSlots.clear();
    other.mMatched.clear();
    Adopt();
}

sTickList& sTickList::operator=(sTickList&& other) noexcept {
    if (this != &other) {
        Clear();
        mSlots = std::move(other.mSlots);
        mMatched = std::move(other.mMatched);
        mStale = other.mStale;
        other.mSlots.clear();
        other.mMatched.clear();
        Adopt();
    }
    return *this;
}

void sTickList::Adopt() {
    for (Slot& slot : mSlots) {
        slot.owner = this;
        if (slot.node != nullptr)
            slot.node->mTick.mSlot = &slot;
    }
}

void sTickList::Clear() {
    for (Slot& slot : mSlots)
        Release(slot);
    mSlots.clear();
    mMatched.clear();
    mStale = false;
}

std::size_t sTickList::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(mSlots.begin(), mSlots.end(), [](const Slot& slot) {
        const Mode mode = ModeOf(slot);
        return slot.node != nullptr &&
               (mode == Mode::Own || (mode == Mode::Shared && (slot.state.keyframes || slot.state.cels)));
    }));
}

void sTickList::Release(Slot& slot) {
    if (slot.node != nullptr) {
        sTickLink& link = slot.node->mTick;
        link.mOwn = slot.state;
        link.mSlot = nullptr;
        slot.node = nullptr;
    }
    slot.state.listMode = ModeByte(Mode::None);
}

void sTickList::Take(std::size_t index, sObj* node) {
    Slot& slot = mSlots[index];
    Release(slot);
    mMatched[index] = node;
    if (node == nullptr)
        return;
    sTickLink& link = node->mTick;
    if (link.mSlot != nullptr) {
        // The node comes from another place or another list; that slot is matched again there.
        Slot& previous = *link.mSlot;
        Release(previous);
        previous.owner->MarkStale();
    }
    slot.state = link.mOwn;
    slot.node = node;
    link.mSlot = &slot;
    Mode mode = node->TickMode();
    // Linked objects update before their owner: only the node's own Update does that.
    if (mode == Mode::Shared && !node->mLinkedObjects.empty())
        mode = Mode::Own;
    slot.state.listMode = ModeByte(mode);
    node->SyncTickFlags();
}

void sTickList::Resize(std::size_t count) {
    for (std::size_t i = count; i < mSlots.size(); ++i)
        Release(mSlots[i]);
    const bool moves = count > mSlots.capacity();
    mSlots.resize(count);
    for (Slot& slot : mSlots)
        slot.owner = this;
    // A new buffer: the nodes' links follow their slots.
    if (moves)
        Adopt();
    mMatched.resize(count, nullptr);
}

void sTickList::Match(const Nodes& nodes) {
    const std::size_t count = nodes.size();
    if (mSlots.size() != count)
        Resize(count);
    // The common case, nothing changed, as one pass over both pointer arrays without branches.
    std::uintptr_t differ = 0;
    for (std::size_t i = 0; i < count; ++i)
        differ |= reinterpret_cast<std::uintptr_t>(nodes[i].get()) ^ reinterpret_cast<std::uintptr_t>(mMatched[i]);
    if (differ == 0 && !mStale)
        return;
    // A deleted node may have left a new one at its old address: compare with the slots too.
    mStale = false;
    for (std::size_t i = 0; i < count; ++i) {
        sObj* node = nodes[i].get();
        if (mSlots[i].node != node || mMatched[i] != node || node == nullptr)
            Take(i, node);
    }
}

bool sTickList::StillAt(const Nodes& nodes, std::size_t index, const sObj* node) {
    if (nodes.size() != mSlots.size() || mStale)
        Match(nodes);
    return index < mSlots.size() && mSlots[index].node == node;
}

void sTickList::Update(const Nodes& nodes, std::int32_t updateCounter) {
    Match(nodes);
    for (std::size_t i = 0; i < mSlots.size(); ++i) {
        Slot& slot = mSlots[i];
        const Mode mode = ModeOf(slot);
        if (mode != Mode::Shared) {
            if (mode == Mode::Own) {
                sObj* node = slot.node;
                node->Update(updateCounter);
                (void)StillAt(nodes, i, node);
            }
            continue;
        }
        // An idle node costs this test.
        if (!(slot.state.keyframes | slot.state.cels))
            continue;
        const std::uint32_t ended = sTickStep::Run(slot.state);
        if (ended == 0) [[likely]]
            continue;
        sObj* node = slot.node;
        if ((ended & sTickStep::kKeyEnded) != 0) {
            node->AdvanceFromList();
            // A hook may have deleted or moved the node, or changed the list.
            if (!StillAt(nodes, i, node))
                continue;
            // Then the cel step of sObjSprite::Update, on the state the key step left.
            sTickState& state = mSlots[i].state;
            if (!state.cels)
                continue;
            state.Cel().CountDown();
            if (state.Cel().IsRunning())
                continue;
        }
        // Only sprite code sets the cel flag.
        static_cast<sObjSprite*>(node)->StepCelAnimation();
        (void)StillAt(nodes, i, node);
    }
}
