/*
 * Checks a turning disc of four sectors, one of which holds the wanted song: how it starts, slows
 * and stops, which sector lies under a point, and how hovering and picking set the result. The
 * seed fixes the starting angle and the target, and updates of 10 ms turn the disc. Because the
 * sectors move under a resting pointer, the tests ask the dialog for a fitting point at the
 * current angle instead of using fixed coordinates. Results are read from the dialog while it runs
 * and from host.results after the report.
 */
#include "game/minigames/CDialogKaraoke.h"
#include "game/minigames/cKaraokeProto.h"

#include "MiniGameFixture.h"

#include <cmath>

namespace Orvel::Test {
namespace {

// A disc of radius 100 at (400, 300) that turns once a second at full speed.
class KaraokeGame : public MiniGameTest {
protected:
    KaraokeGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_karaoke]\ntype=mini_karaoke\npath=data\\mini\\karaoke.ini\n");
        Write("data\\mini\\karaoke.ini", Ini("1000", "1000"));
        LoadData();
    }
    static std::string Ini(const std::string& period, const std::string& time) {
        std::string ini =
            "[param]\nperiod=" + period + "\ntime=" + time + "\ndisk=disk.tga\nx=400\ny=300\nradius=100\n";
        for (int i = 0; i < 4; ++i)
            ini += "[sector" + std::to_string(i) + "]\nright=right.tga\nactive=active.tga\nwrong=wrong.tga\n";
        return ini;
    }
    CDialogKaraoke* OpenKaraoke(std::int32_t seed) {
        gRandomSeed = seed;
        auto* karaoke = new CDialogKaraoke("dlgKaraoke", 110, &guest, nullptr, nullptr);
        Open(*karaoke);
        return karaoke;
    }
    // A point 50 pixels from the centre over the sector, at the disc's angle now.
    static std::pair<std::int32_t, std::int32_t> PointOver(const CDialogKaraoke& karaoke, std::int32_t sector) {
        // Tries 16 directions 22.5 degrees apart, starting at 11.25, so each quarter of the disc
        // holds four of them whatever its angle. The radius of 50 keeps the point well between the
        // centre and the rim.
        for (int k = 0; k < 16; ++k) {
            const double a = (k + 0.5) * 3.14159265 / 8.0;
            const auto x = static_cast<std::int32_t>(std::lround(400 + 50 * std::cos(a)));
            const auto y = static_cast<std::int32_t>(std::lround(300 + 50 * std::sin(a)));
            if (karaoke.GetSectorAt(x, y) == sector)
                return {x, y};
        }
        // Reached just for a number that is no sector. The point is 500 pixels from the centre, so
        // it is off the disc.
        return {0, 0};
    }
    // The move comes first so that the pointer is already at the point when the button goes down.
    static void Press(CDialogKaraoke& karaoke, std::pair<std::int32_t, std::int32_t> at) {
        karaoke.OnMouseMove(at.first, at.second);
        karaoke.OnMouseDownCode(at.first, at.second, 1);
        karaoke.OnMouseUpCode(at.first, at.second, 1);
    }
    FakeGuest guest{3};
};

TEST_F(KaraokeGame, TheDiscStartsAtARandomAngleWithARandomSong) {
    for (const std::int32_t seed : {1, 77, -5000}) {
        Generator expected{seed};
        // The angle takes the first draw and the song the second, so swapping them would change
        // both. A draw of 16384 gives half a turn, 3.1415927. The test compares floats exactly, so
        // the order of the operations matters here.
        const float angle = static_cast<float>(expected.Next15()) * 6.2831855f / 32768.0f;
        const std::int32_t target = expected.Next15() * 4 >> 15;
        CDialogKaraoke* karaoke = OpenKaraoke(seed);
        EXPECT_EQ(karaoke->GetAngle(), angle) << seed;
        EXPECT_EQ(karaoke->GetTarget(), target) << seed;
        EXPECT_EQ(karaoke->GetHover(), CDialogKaraoke::kNoSector);
        EXPECT_EQ(karaoke->GetPicked(), CDialogKaraoke::kNoSector);
        EXPECT_EQ(gRandomSeed.load(), expected.seed);
        karaoke->Close();
    }
}

TEST_F(KaraokeGame, TheSectorUnderAPoint) {
    CDialogKaraoke* karaoke = OpenKaraoke(1);
    struct Case {
        float angle;
        std::int32_t x;
        std::int32_t y;
        std::int32_t sector;
    };
    // Sectors count from the positive x axis toward the bottom of the screen, plus the angle.
    for (const Case c :
         {Case{0.0f, 400, 300, 4}, Case{0.0f, 401, 300, 0}, Case{0.0f, 450, 310, 0}, Case{0.0f, 350, 310, 1},
          Case{0.0f, 350, 290, 2}, Case{0.0f, 450, 290, 3}, Case{0.0f, 500, 300, 0}, Case{0.0f, 501, 300, 4},
          Case{0.0f, 471, 371, 4}, Case{1.5707964f, 450, 310, 1}, Case{1.5707964f, 350, 290, 3},
          Case{1.5707964f, 450, 290, 0}, Case{3.0f, 450, 310, 2}}) {
        karaoke->SetAngle(c.angle);
        EXPECT_EQ(karaoke->GetSectorAt(c.x, c.y), c.sector) << c.angle << " (" << c.x << ", " << c.y << ")";
    }
    karaoke->Close();
}

TEST_F(KaraokeGame, TheDiscSlowsWithTheSquareOfTheTimeLeftAndStops) {
    CDialogKaraoke* karaoke = OpenKaraoke(1);
    // Replaces the random start, so the angle read later is the distance turned.
    karaoke->SetAngle(0.0f);
    karaoke->Update();
    // A hundred updates per turn at full speed, times (990 / 1000) squared.
    EXPECT_NEAR(karaoke->GetAngle(), 6.2831855f / 100.0f * 0.9801f, 1e-6f);
    // Together with the first update this makes 100, the whole 1000 ms. The last step has no time
    // left and adds nothing, which is why the sum ends at 99 terms. The total is about 2.063
    // radians, less than a turn, so no wrap disturbs the comparison.
    Updates(*karaoke, 99);
    // The steps add up to a turn / 100 x the sum of (j / 100) squared for j = 1..99.
    const float stopped = karaoke->GetAngle();
    EXPECT_NEAR(stopped, 0.062831855f * 32.835f, 1e-3f);
    Updates(*karaoke, 50);
    EXPECT_EQ(karaoke->GetAngle(), stopped) << "after \"time\" ms the disc stands still";
    karaoke->Close();

    Write("data\\mini\\karaoke.ini", Ini("1000", "0"));
    data->GetCommonProtos().clear();
    LoadData();
    karaoke = OpenKaraoke(1);
    const float start = karaoke->GetAngle();
    Updates(*karaoke, 20);
    EXPECT_EQ(karaoke->GetAngle(), start) << "a time of 0 never turns the disc";
    karaoke->Close();
}

TEST_F(KaraokeGame, TheLightFollowsThePointerButNotADrag) {
    CDialogKaraoke* karaoke = OpenKaraoke(2);
    const std::int32_t target = karaoke->GetTarget();
    // The sector opposite the target, so the small turn of the disc during these few updates does
    // not bring the target under the pointer.
    const std::int32_t other = (target + 2) % 4;
    karaoke->OnMouseMove(PointOver(*karaoke, target).first, PointOver(*karaoke, target).second);
    karaoke->Update();
    EXPECT_EQ(karaoke->GetHover(), target);
    EXPECT_EQ(karaoke->GetResult(0), 4);
    const auto away = PointOver(*karaoke, other);
    karaoke->OnMouseDrag(away.first, away.second);
    karaoke->Update();
    EXPECT_EQ(karaoke->GetResult(0), 4) << "a move with the button held keeps the light";
    karaoke->OnMouseMove(away.first, away.second);
    karaoke->Update();
    EXPECT_EQ(karaoke->GetHover(), other);
    EXPECT_EQ(karaoke->GetResult(0), 0);
    karaoke->Close();
}

TEST_F(KaraokeGame, AWrongPickGoesOnAndTheRightPickKeepsItsResultWhileTheDiscTurns) {
    // With the usual 1000 ms the disc would stand still after 100 updates and could not carry
    // another sector under the pointer at the end.
    Write("data\\mini\\karaoke.ini", Ini("1000", "100000")); // still turning at nearly full speed
    data->GetCommonProtos().clear();
    LoadData();
    CDialogKaraoke* karaoke = OpenKaraoke(3);
    const std::int32_t target = karaoke->GetTarget();
    Press(*karaoke, PointOver(*karaoke, (target + 1) % 4));
    EXPECT_EQ(karaoke->GetPicked(), (target + 1) % 4);
    EXPECT_FALSE(karaoke->IsGameOver());
    Press(*karaoke, {10, 10});
    EXPECT_EQ(karaoke->GetPicked(), CDialogKaraoke::kNoSector) << "a press off the disc clears the pick";
    karaoke->Update();

    const auto right = PointOver(*karaoke, target);
    Press(*karaoke, right);
    EXPECT_TRUE(karaoke->IsGameOver());
    EXPECT_EQ(karaoke->GetResult(0), 4);
    Updates(*karaoke, 2);
    EXPECT_TRUE(karaoke->IsFinished());
    Press(*karaoke, PointOver(*karaoke, (target + 2) % 4));
    EXPECT_EQ(karaoke->GetPicked(), target) << "presses after the finish are ignored";
    // Half a turn later another sector is under the frozen pointer; the song was still found.
    Updates(*karaoke, 50);
    EXPECT_NE(karaoke->GetHover(), target);
    EXPECT_EQ(karaoke->GetResult(0), 4);
    ASSERT_TRUE(RunToReport(*karaoke));
    EXPECT_EQ(host.results.back().a, 4);
    EXPECT_EQ(host.results.back().reward, 0) << "the karaoke pays no tips";
}

TEST_F(KaraokeGame, APeriodBelowTenIsRefused) {
    struct Case {
        const char* period;
        bool valid;
    };
    // At 10 ms an update, a period of 10 is a full turn in each update at full speed, and it is
    // the shortest one accepted.
    for (const Case c : {Case{"9", false}, Case{"0", false}, Case{"-100", false}, Case{"10", true}}) {
        Write("data\\mini\\karaoke.ini", Ini(c.period, "1000"));
        cKaraokeProto proto;
        proto.Load("data\\mini\\karaoke.ini", 0, 1);
        EXPECT_EQ(proto.IsValid(), c.valid) << c.period;
    }
    Write("data\\mini\\karaoke.ini", Ini("5", "1000"));
    data->GetCommonProtos().clear();
    LoadData();
    CDialogKaraoke* karaoke = OpenKaraoke(1);
    EXPECT_FALSE(karaoke->IsPlayable());
    ASSERT_TRUE(RunToReport(*karaoke));
    EXPECT_FALSE(host.results.back().reported);
}

} // namespace
} // namespace Orvel::Test
