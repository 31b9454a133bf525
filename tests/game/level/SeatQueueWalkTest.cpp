#include "RunningLevelFixture.h"

#include "game/world/cCustomer.h"
#include "game/world/cWaiter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

struct QueueCase {
    std::int32_t episode;
    std::int32_t level;
    std::uint32_t seed;
};

// A player who lets the seat queue fill for a minute and then seats a guest every four seconds:
// guests walk in through the door, line up behind the ones waiting and move up as the front is
// seated, while others walk past to their tables.
class SeatQueueWalkTest : public RunningLevelTest, public testing::WithParamInterface<QueueCase> {
protected:
    static constexpr std::int32_t kTicks = 15000;
    static constexpr std::int32_t kFirstClick = 6000;
    static constexpr std::int32_t kClickEvery = 400;
    // Feet closer than this in y share the floor.
    static constexpr float kFootDepth = 40.0f;

    SeatQueueWalkTest() { Player().mTips = 0; }

    // Through the door or standing in line for a table.
    static bool InLine(const cCustomer& guest) {
        const std::int32_t state = guest.GetState();
        return state == cCustomer::kPassingDoor || (guest.IsInSeatQueue() && state < cCustomer::kLeavingSeatQueue);
    }

    // Two bodies whose feet share the floor: nearer than half their box widths across, and than a
    // foot's depth up or down.
    static bool StandOnEachOther(const cObject& a, const cObject& b) {
        const float widths = (a.GetSprite().GetGeometry().boxSize.x + b.GetSprite().GetGeometry().boxSize.x) / 2.0f;
        return std::fabs(a.GetPosition().x - b.GetPosition().x) < widths &&
               std::fabs(a.GetPosition().y - b.GetPosition().y) < kFootDepth;
    }

    static std::string Describe(const cCustomer& guest) {
        return guest.GetSubType() + " state " + std::to_string(guest.GetState()) + " place " +
               std::to_string(guest.GetQueuePlaceIndex()) + " seat " + std::to_string(guest.GetSeat()) + " at (" +
               std::to_string(guest.GetPosition().x) + ", " + std::to_string(guest.GetPosition().y) + ")";
    }

    // The first two of the guests that stand on each other, described; empty when none do.
    static std::string FirstOnEachOther(const std::vector<const cCustomer*>& guests, std::int32_t tick) {
        for (std::size_t a = 0; a < guests.size(); ++a)
            for (std::size_t b = a + 1; b < guests.size(); ++b)
                if (StandOnEachOther(*guests[a], *guests[b]))
                    return "at " + std::to_string(tick * 10) + " ms: " + Describe(*guests[a]) + " on " +
                           Describe(*guests[b]);
        return std::string();
    }

    // Plays the level with this player; `check` looks at every tick and returns what went wrong.
    // Returns the first fault; counts the places the line had at most and the seated ticks.
    std::string Play(const std::function<std::string(std::int32_t tick)>& check) {
        gRandomSeed = GetParam().seed;
        if (!Build(GetParam().episode, GetParam().level))
            return "no level: " + mGame->GetSetupError();
        std::string first;
        for (std::int32_t tick = 0; tick < kTicks && first.empty(); ++tick) {
            Tick();
            if (tick % 10 == 0)
                Frame();
            if (mGame->IsMiniGameOpen() && tick % 100 == 50)
                mGame->OnMiniGameResult(3, 3, 0, 5);
            if (tick >= kFirstClick && tick % kClickEvery == 0)
                for (cObject* wishing : mGame->FindQueueableWishes())
                    if (Click(*wishing))
                        break;
            for (const cCustomer* guest : mGame->GetCustomersInside())
                mSeated += guest->GetFootObject() != nullptr ? 1 : 0;
            mLongest = std::max(mLongest, static_cast<std::int32_t>(mGame->GetSeatQueue().GetPlaces().size()));
            first = check(tick);
        }
        return first;
    }

    std::int32_t mLongest = 0;
    std::int32_t mSeated = 0;
};

// No guest in line ever stands or walks on another guest in line, partners included; and the
// line really forms and moves up.
TEST_P(SeatQueueWalkTest, GuestsInLineNeverStandOnEachOther) {
    const std::string first = Play([this](std::int32_t tick) {
        std::vector<const cCustomer*> line;
        for (const cCustomer* guest : mGame->GetCustomersInside())
            if (InLine(*guest))
                line.push_back(guest);
        return FirstOnEachOther(line, tick);
    });
    EXPECT_TRUE(first.empty()) << first;
    EXPECT_GE(mLongest, 3) << "the line never formed";
    EXPECT_GT(mSeated, 0) << "nobody was seated";
}

// The waiter serving a guest where it stands in line stands beside it, not over it.
TEST_P(SeatQueueWalkTest, TheWaiterServesAGuestInLineFromBesideIt) {
    std::int32_t served = 0;
    const std::string first = Play([this, &served](std::int32_t tick) {
        const cWaiter* waiter = mGame->GetWaiter();
        const auto* guest = waiter != nullptr ? dynamic_cast<const cCustomer*>(waiter->GetTarget()) : nullptr;
        if (guest == nullptr || waiter->GetTaskState() != cWaiter::kServing || !InLine(*guest))
            return std::string();
        ++served;
        if (!StandOnEachOther(*waiter, *guest))
            return std::string();
        return "at " + std::to_string(tick * 10) + " ms: the waiter at (" + std::to_string(waiter->GetPosition().x) +
               ", " + std::to_string(waiter->GetPosition().y) + ") over " + Describe(*guest);
    });
    EXPECT_TRUE(first.empty()) << first;
    EXPECT_GT(served, 0) << "the waiter never served a guest in line";
}

// Guests waiting outside for the door stand side by side, never on one spot.
TEST_P(SeatQueueWalkTest, GuestsWaitingAtTheDoorStandApart) {
    std::int32_t waited = 0;
    const std::string first = Play([this, &waited](std::int32_t tick) {
        std::vector<const cCustomer*> outside;
        for (const cCustomer* guest : mGame->GetCustomersInside())
            if (guest->GetState() == cCustomer::kWaitingAtDoor)
                outside.push_back(guest);
        waited = std::max(waited, static_cast<std::int32_t>(outside.size()));
        return FirstOnEachOther(outside, tick);
    });
    EXPECT_TRUE(first.empty()) << first;
    EXPECT_GE(waited, 2) << "never two at the door";
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, SeatQueueWalkTest,
                         testing::Values(QueueCase{1, 5, 1}, QueueCase{2, 2, 1}, QueueCase{3, 0, 1},
                                         QueueCase{3, 4, 1}),
                         [](const testing::TestParamInfo<QueueCase>& info) {
                             return "Episode" + std::to_string(info.param.episode) + "Level" +
                                    std::to_string(info.param.level) + "Seed" + std::to_string(info.param.seed);
                         });

} // namespace
} // namespace Orvel::Test
