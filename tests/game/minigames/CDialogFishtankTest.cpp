/*
 * Plays the fish tank mini-game and checks how the tank is filled, how the fish swim, how misses
 * score and how bad data ends the game. The fixture supplies the data file and a layout whose
 * sprites give the water and the bag. A test seeds the generator, opens the tank and clicks fish
 * while they move, so pointing and stepping time are interleaved. The click helper may itself step
 * the tank, which has to be kept in mind when counting steps.
 */
#include "game/minigames/CDialogFishtank.h"
#include "game/minigames/cFishtankProto.h"

#include "MiniGameFixture.h"

#include <cmath>
#include <numbers>

namespace Orvel::Test {
namespace {

// Water from (100, 100) to (700, 500); the bag at (800, 300) with the wanted fish's place 10, 20
// into it; 40 x 40 fish swimming 1 to 2 pixels a step, bobbing 5 to 10 pixels over 1 to 2 s.
class FishtankGame : public MiniGameTest {
protected:
    FishtankGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_fishtank]\ntype=mini_fishtank\npath=data\\mini\\fishtank.ini\n");
        Write("data\\mini\\fishtank.ini", Ini("1000"));
        WriteLayout(
            "dlgFishtank",
            {{"sprWater", {100, 100}, {700, 500}}, {"sprPack", {800, 300}, {900, 400}}, {"sprChar", {0, 0}, {90, 90}}});
        LoadData();
    }
    // The shortest bob period is passed as text so that a test can put in values the proto must
    // refuse.
    static std::string Ini(const std::string& periodMin) {
        return "[param]\nspeed_min=1\nspeed_max=2\nampl_min=5\nampl_max=10\nperiod_min=" + periodMin +
               "\nperiod_max=2000\n[fish]\nimage0=f0.tga\nimage1=f1.tga\nimage2=f2.tga\nimage3=f3.tga\n"
               "[shadow]\nimage0=s0.tga\nimage1=s1.tga\nimage2=s2.tga\nimage3=s3.tga\n[spot0]\nx=10\ny=20\n";
    }
    // The 5 and the 1 given to the dialog set the number of fish and of places in the bag. Another
    // layout name lets a test open the tank without its sprites.
    CDialogFishtank* OpenTank(std::int32_t seed, const char* layout = "dlgFishtank") {
        gRandomSeed = seed;
        auto* tank = new CDialogFishtank(layout, 109, 5, 1, &guest, nullptr, nullptr);
        Open(*tank);
        return tank;
    }
    // Points at a fish where it is now and clicks it; while another fish swims over it, waits a
    // step and points again. False when it never comes out on top.
    static bool Click(CDialogFishtank& tank, const cTankFish& fish) {
        for (int step = 0; step < 1000; ++step) {
            // Fish stand at fractional positions, so the pointer goes to the nearest whole pixel.
            const auto x = static_cast<std::int32_t>(std::lround(fish.x));
            const auto y = static_cast<std::int32_t>(std::lround(fish.y));
            tank.OnMouseMove(x, y);
            // Compares the very fish, not its kind, because a fish on top would otherwise take the
            // click. No step follows the click, so the caller sees the fish just as the click left
            // it.
            if (tank.GetHovered() == &fish) {
                tank.OnMouseDownCode(x, y, 1);
                tank.OnMouseUpCode(x, y, 1);
                return true;
            }
            tank.Update();
        }
        return false;
    }
    // Returns the first fish that is, or is not, of the kind wanted by the first place. A fish
    // already on its way to a place has a target and is skipped; null means that none fits.
    static const cTankFish* FindFish(const CDialogFishtank& tank, bool wanted) {
        const std::int32_t kind = tank.GetSpots().front().kind;
        for (const auto& fish : tank.GetFish())
            if ((fish->kind == kind) == wanted && fish->target == nullptr)
                return fish.get();
        return nullptr;
    }

    FakeGuest guest{0};
};

TEST_F(FishtankGame, TheTankIsFilledFromTheSeed) {
    Generator expected{21};
    // Picks one of four kinds: a draw of 20000 gives 80000 >> 15 = 2. The draw that follows is
    // made by the dialog too, so it has to be repeated for the later ones to line up.
    const std::int32_t wanted = (4 * expected.Next15()) >> 15;
    (void)expected.Next15();
    std::vector<std::int32_t> kinds{wanted};
    for (int fish = 0; fish < 5; ++fish) {
        // The first fish gets the wanted kind without a draw, so the game can be won; the other
        // four draw theirs. Seven more draws follow for each fish, which makes 41 in all with the
        // two before the loop.
        if (fish > 0)
            kinds.push_back((4 * expected.Next15()) >> 15);
        for (int draw = 0; draw < 7; ++draw)
            (void)expected.Next();
    }
    CDialogFishtank* tank = OpenTank(21);
    EXPECT_EQ(gRandomSeed.load(), expected.seed);
    ASSERT_EQ(tank->GetSpots().size(), 1u);
    const cFishSpot& spot = tank->GetSpots().front();
    EXPECT_EQ(spot.kind, wanted);
    // The place's offset of 10, 20 is added to the bag's corner at (800, 300).
    EXPECT_EQ(spot.x, 810);
    EXPECT_EQ(spot.y, 320);
    ASSERT_EQ(tank->GetFish().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const cTankFish& fish = *tank->GetFish()[i];
        EXPECT_EQ(fish.kind, kinds[i]) << i;
        // The centre keeps half a fish, 20 pixels, from the sides. Above and below it also keeps
        // the largest bob of 10, which leaves 130 to 470.
        EXPECT_GE(fish.x, 120.0f);
        EXPECT_LT(fish.x, 680.0f);
        EXPECT_GE(fish.y, 130.0f) << "half the height and the largest bob below the top";
        EXPECT_LT(fish.y, 470.0f);
        EXPECT_GE(fish.period, 1000);
        EXPECT_LT(fish.period, 2000);
        EXPECT_GE(fish.speed, 1.0f);
        EXPECT_LT(fish.speed, 2.0f);
    }
    EXPECT_EQ(tank->GetSpotCount(), 1);
    tank->Close();
}

TEST_F(FishtankGame, TheMissesDecideTheResult) {
    struct Case {
        std::int32_t misses;
        std::int32_t result;
        std::int32_t tips;
    };
    for (const Case c : {Case{0, 4, 20}, Case{1, 2, 0}, Case{2, 0, 0}}) {
        // A seed whose tank holds a fish of another kind.
        std::int32_t seed = 1;
        CDialogFishtank* tank = nullptr;
        // A tank may hold nothing but the wanted kind, and then there is no wrong fish to click.
        // Such tanks are closed and the next seed is tried; the loop leaves the suitable one open.
        for (;; ++seed) {
            tank = OpenTank(seed);
            if (FindFish(*tank, false) != nullptr)
                break;
            tank->Close();
        }
        for (std::int32_t i = 0; i < c.misses; ++i) {
            const cTankFish* other = FindFish(*tank, false);
            ASSERT_TRUE(Click(*tank, *other));
            // Read before the next step of time, while both counters still have the values set by
            // the click.
            EXPECT_EQ(other->tremble, 50);
            EXPECT_EQ(other->boost, 100);
            tank->Update();
        }
        const cTankFish* wanted = FindFish(*tank, true);
        ASSERT_NE(wanted, nullptr) << "the tank always holds the wanted kind";
        ASSERT_TRUE(Click(*tank, *wanted));
        EXPECT_EQ(tank->GetSpots().front().state, cFishSpot::kAwaited);
        // A step is 10 ms, so after 24 steps the flight is at 240 ms and the place still waits;
        // the 25th fills it and takes the fish out of the tank, leaving four.
        Updates(*tank, 24);
        EXPECT_FALSE(tank->IsGameOver());
        tank->Update();
        EXPECT_TRUE(tank->IsGameOver()) << "the flight takes 250 ms";
        EXPECT_EQ(tank->GetSpots().front().state, cFishSpot::kFilled);
        EXPECT_EQ(tank->GetFish().size(), 4u);
        ASSERT_TRUE(RunToReport(*tank));
        EXPECT_EQ(host.results.back().a, c.result) << c.misses;
        EXPECT_EQ(tank->GetTips(0), c.tips) << c.misses;
    }
}

TEST_F(FishtankGame, FishTurnAtTheWallsAndBobAlongTheirLine) {
    CDialogFishtank* tank = OpenTank(8);
    // Kept from the start to show that a fish bobs about a fixed line. The indices stay matched
    // because no wanted fish is clicked and so none leaves.
    std::vector<float> baseY;
    for (const auto& fish : tank->GetFish())
        baseY.push_back(fish->baseY);
    // A wrong click boosts a fish to triple speed for a while.
    if (const cTankFish* other = FindFish(*tank, false)) {
        // Makes the limits below cover the boosted speed as well: 3 times 2 pixels is the furthest
        // a fish can pass a turning point in one step.
        ASSERT_TRUE(Click(*tank, *other));
    }
    for (int step = 0; step < 3000; ++step) {
        tank->Update();
        for (std::size_t i = 0; i < tank->GetFish().size(); ++i) {
            const cTankFish& fish = *tank->GetFish()[i];
            // The right edge test uses the whole width past the centre, the left one half of it; a
            // fish may start nearer the right wall than it ever comes back.
            if (step > 100) {
                ASSERT_LE(fish.x, 700.0f - 40.0f + 3 * 2.0f) << step;
            }
            // With the overshoot of 6, the centre stays at 114 or more on the left and, once
            // settled, at 666 or less on the right.
            ASSERT_GE(fish.x, 100.0f + 20.0f - 3 * 2.0f) << step;
            // The bob goes one way, from the base line down by at most the amplitude; the 0.001
            // allows for rounding.
            ASSERT_GE(fish.y, baseY[i] - 0.001f);
            ASSERT_LE(fish.y, baseY[i] + fish.amplitude + 0.001f);
        }
    }
    tank->Close();
}

// A shortest period of 0 or 5 makes the proto invalid. A tank whose layout has no sprites holds no
// fish, closes by itself and reports no result.
TEST_F(FishtankGame, BadDataOrAMissingLayoutSpriteEndsTheGameAtOnce) {
    for (const char* period : {"0", "5"}) {
        Write("data\\mini\\fishtank.ini", Ini(period));
        cFishtankProto bad;
        bad.Load("data\\mini\\fishtank.ini", 0, 1);
        EXPECT_FALSE(bad.IsValid()) << period;
    }
    CDialogFishtank* tank = OpenTank(3, "no such layout");
    EXPECT_TRUE(tank->GetFish().empty());
    EXPECT_FALSE(tank->ReportsResult());
    ASSERT_TRUE(RunToReport(*tank));
    EXPECT_FALSE(host.results.back().reported);
}

} // namespace
} // namespace Orvel::Test
