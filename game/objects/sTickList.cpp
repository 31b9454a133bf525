#include "game/objects/sTickList.h"

#include "game/objects/sObj.h"
#include "game/objects/sObjSprite.h"
#include "game/objects/sTickStep.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Lane bits up to and including the lowest bit of lanes (not zero).
std::uint32_t ThroughLowest(std::uint32_t lanes) {
    return lanes ^ (lanes - 1);
}

} // namespace

sTickState sTickList::Group::Load(std::uint32_t lane) const {
    sTickState state;
    for (std::uint32_t timer = 0; timer < sTickState::kTimerCount; ++timer) {
        const std::uint32_t at = timer * kLanes + lane;
        state.duration[timer] = duration[at];
        state.remaining[timer] = remaining[at];
        state.step[timer] = step[at];
    }
    state.keyframes = ((keyframes >> lane) & 1u) != 0;
    state.cels = ((cels >> lane) & 1u) != 0;
    return state;
}

void sTickList::Group::Store(std::uint32_t lane, const sTickState& state) {
    for (std::uint32_t timer = 0; timer < sTickState::kTimerCount; ++timer) {
        const std::uint32_t at = timer * kLanes + lane;
        duration[at] = state.duration[timer];
        remaining[at] = state.remaining[timer];
        step[at] = state.step[timer];
    }
    const auto bit = static_cast<std::uint8_t>(1u << lane);
    keyframes = static_cast<std::uint8_t>(state.keyframes ? keyframes | bit : keyframes & ~bit);
    cels = static_cast<std::uint8_t>(state.cels ? cels | bit : cels & ~bit);
}

void sTickList::Group::SetMode(std::uint32_t lane, Mode mode) {
    const auto bit = static_cast<std::uint8_t>(1u << lane);
    shared = static_cast<std::uint8_t>(mode == Mode::Shared ? shared | bit : shared & ~bit);
    own = static_cast<std::uint8_t>(mode == Mode::Own ? own | bit : own & ~bit);
}

sTickList::sTickList(sTickList&& other) noexcept
    : mGroups(std::move(other.mGroups)), mCount(other.mCount), mMatched(std::move(other.mMatched)),
      mStale(other.mStale) {
    other.mGroups.clear();
    other.mMatched.clear();
    other.mCount = 0;
    Adopt();
}

sTickList& sTickList::operator=(sTickList&& other) noexcept {
    if (this != &other) {
        Clear();
        mGroups = std::move(other.mGroups);
        mCount = other.mCount;
        mMatched = std::move(other.mMatched);
        mStale = other.mStale;
        other.mGroups.clear();
        other.mMatched.clear();
        other.mCount = 0;
        Adopt();
    }
    return *this;
}

void sTickList::Adopt() {
    for (Group& group : mGroups) {
        group.owner = this;
        for (std::uint32_t lane = 0; lane < Group::kLanes; ++lane) {
            if (group.node[lane] != nullptr)
                group.node[lane]->mTick.mGroup = &group;
        }
    }
}

void sTickList::Clear() {
    for (Group& group : mGroups)
        for (std::uint32_t lane = 0; lane < Group::kLanes; ++lane)
            Release(group, lane);
    mGroups.clear();
    mMatched.clear();
    mCount = 0;
    mStale = false;
}

std::size_t sTickList::RunningCount() const {
    std::size_t count = 0;
    for (const Group& group : mGroups) {
        const std::uint32_t running = group.SharedRunning() | group.OwnLanes();
        for (std::uint32_t lane = 0; lane < Group::kLanes; ++lane)
            count += ((running >> lane) & 1u) != 0 && group.node[lane] != nullptr ? 1 : 0;
    }
    return count;
}

void sTickList::Release(Group& group, std::uint32_t lane) {
    if (sObj* node = group.node[lane]) {
        sTickLink& link = node->mTick;
        link.mOwn.Set(group.Load(lane));
        link.mGroup = nullptr;
        link.mLane = 0;
        group.node[lane] = nullptr;
    }
    group.SetMode(lane, Mode::None);
}

void sTickList::Take(std::size_t index, sObj* node) {
    Group& group = GroupOf(index);
    const std::uint32_t lane = LaneOf(index);
    Release(group, lane);
    mMatched[index] = node;
    if (node == nullptr)
        return;
    sTickLink& link = node->mTick;
    if (link.mGroup != nullptr) {
        // The node comes from another place or another list; that slot is matched again there.
        Group& previous = *link.mGroup;
        Release(previous, link.mLane);
        previous.owner->MarkStale();
    }
    group.Store(lane, link.mOwn.Get());
    group.node[lane] = node;
    link.mGroup = &group;
    link.mLane = lane;
    Mode mode = node->TickMode();
    // Linked objects update before their owner: only the node's own Update does that.
    if (mode == Mode::Shared && !node->mLinkedObjects.empty())
        mode = Mode::Own;
    group.SetMode(lane, mode);
    node->SyncTickFlags();
}

void sTickList::Resize(std::size_t count) {
    for (std::size_t i = count; i < mCount; ++i)
        Release(GroupOf(i), LaneOf(i));
    const std::size_t groups = (count + Group::kLanes - 1) / Group::kLanes;
    const bool moves = groups > mGroups.capacity();
    mGroups.resize(groups);
    for (Group& group : mGroups)
        group.owner = this;
    // A new buffer: the nodes' links follow their slots.
    if (moves)
        Adopt();
    mCount = count;
    mMatched.resize(count, nullptr);
}

void sTickList::Match(const Nodes& nodes) {
    const std::size_t count = nodes.size();
    if (mCount != count)
        Resize(count);
    // The common case, nothing changed, as one pass over both pointer arrays without branches.
    // Four running ors, so that the pass is not one long chain.
    std::uintptr_t differ[4] = {};
    const auto pointerDiffers = [&](std::size_t i) {
        return reinterpret_cast<std::uintptr_t>(nodes[i].get()) ^ reinterpret_cast<std::uintptr_t>(mMatched[i]);
    };
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        for (std::size_t k = 0; k < 4; ++k)
            differ[k] |= pointerDiffers(i + k);
    }
    for (; i < count; ++i)
        differ[0] |= pointerDiffers(i);
    if ((differ[0] | differ[1] | differ[2] | differ[3]) == 0 && !mStale)
        return;
    // A deleted node may have left a new one at its old address: compare with the slots too.
    mStale = false;
    for (i = 0; i < count; ++i) {
        sObj* node = nodes[i].get();
        if (GroupOf(i).node[LaneOf(i)] != node || mMatched[i] != node || node == nullptr)
            Take(i, node);
    }
}

bool sTickList::StillAt(const Nodes& nodes, std::size_t index, const sObj* node) {
    if (nodes.size() != mCount || mStale)
        Match(nodes);
    return index < mCount && GroupOf(index).node[LaneOf(index)] == node;
}

void sTickList::StepNode(const Nodes& nodes, std::size_t index, bool keyEnded) {
    sObj* node = GroupOf(index).node[LaneOf(index)];
    if (keyEnded) {
        node->AdvanceFromList();
        // A hook may have deleted or moved the node, or changed the list.
        if (!StillAt(nodes, index, node))
            return;
        // Then the cel step of sObjSprite::Update, on the state the key step left.
        Group& group = GroupOf(index);
        const std::uint32_t lane = LaneOf(index);
        if (((group.cels >> lane) & 1u) == 0)
            return;
        const sTickState::TimerRef cel = sTickView(group, lane).Cel();
        cel.CountDown();
        if (cel.IsRunning())
            return;
    }
    // Only sprite code sets the cel flag.
    static_cast<sObjSprite*>(node)->StepCelAnimation();
    (void)StillAt(nodes, index, node);
}

std::uint32_t sTickList::UpdateLanes(const Nodes& nodes, std::size_t g, std::uint32_t todo,
                                     std::int32_t updateCounter) {
    Group& group = mGroups[g];
    const std::uint32_t own = group.OwnLanes() & todo;
    // The lanes before the first own update count down together.
    const std::uint32_t before = own != 0 ? (own & (0u - own)) - 1 : Group::kAllLanes;
    const std::uint32_t counted = group.SharedRunning() & todo & before;
    if (counted != 0) {
        const sTickStep::Lanes lanes = sTickStep::Run(group, counted);
        const std::uint32_t ended = lanes.keyEnded | lanes.celEnded;
        if (ended != 0) {
            const auto lane = static_cast<std::uint32_t>(std::countr_zero(ended));
            StepNode(nodes, g * Group::kLanes + lane, lanes.keyEnded != 0);
            return ThroughLowest(ended);
        }
    }
    if (own == 0)
        return Group::kAllLanes;
    const auto lane = static_cast<std::uint32_t>(std::countr_zero(own));
    sObj* node = group.node[lane];
    node->Update(updateCounter);
    (void)StillAt(nodes, g * Group::kLanes + lane, node);
    return ThroughLowest(own);
}

void sTickList::Update(const Nodes& nodes, std::int32_t updateCounter) {
    Match(nodes);
    for (std::size_t g = 0; g < mGroups.size(); ++g) {
        // Most groups are done in one pass; a call into a node ends one, and the lanes after
        // it count down afterwards, on what the call left.
        std::uint32_t todo = Group::kAllLanes;
        while (todo != 0 && g < mGroups.size())
            todo &= ~UpdateLanes(nodes, g, todo, updateCounter);
    }
}
