#include "RunningLevelFixture.h"

#include "game/world/cCustomer.h"

#include <cmath>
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

    // Two guests whose feet share the floor: nearer than half their box widths across, and than a
    // foot's depth up or down.
    static bool StandOnEachOther(const cCustomer& a, const cCustomer& b) {
        const float widths = (a.GetSprite().GetGeometry().boxSize.x + b.GetSprite().GetGeometry().boxSize.x) / 2.0f;
        return std::fabs(a.GetPosition().x - b.GetPosition().x) < widths &&
               std::fabs(a.GetPosition().y - b.GetPosition().y) < kFootDepth;
    }

    static std::string Describe(const cCustomer& guest) {
        return guest.GetSubType() + " state " + std::to_string(guest.GetState()) + " place " +
               std::to_string(guest.GetQueuePlaceIndex()) + " seat " + std::to_string(guest.GetSeat()) + " at (" +
               std::to_string(guest.GetPosition().x) + ", " + std::to_string(guest.GetPosition().y) + ")";
    }
};

// No guest in line ever stands or walks on another guest in line, partners included; and the
// line really forms and moves up.
TEST_P(SeatQueueWalkTest, GuestsInLineNeverStandOnEachOther) {
    gRandomSeed = GetParam().seed;
    ASSERT_TRUE(Build(GetParam().episode, GetParam().level)) << mGame->GetSetupError();
    std::int32_t longest = 0;
    std::int32_t seated = 0;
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
        std::vector<const cCustomer*> line;
        for (const cCustomer* guest : mGame->GetCustomersInside()) {
            seated += guest->GetFootObject() != nullptr ? 1 : 0;
            if (InLine(*guest))
                line.push_back(guest);
        }
        longest = std::max(longest, static_cast<std::int32_t>(mGame->GetSeatQueue().GetPlaces().size()));
        for (std::size_t a = 0; a < line.size() && first.empty(); ++a)
            for (std::size_t b = a + 1; b < line.size() && first.empty(); ++b)
                if (StandOnEachOther(*line[a], *line[b]))
                    first =
                        "at " + std::to_string(tick * 10) + " ms: " + Describe(*line[a]) + " on " + Describe(*line[b]);
    }
    EXPECT_TRUE(first.empty()) << first;
    EXPECT_GE(longest, 3) << "the line never formed";
    EXPECT_GT(seated, 0) << "nobody was seated";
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
