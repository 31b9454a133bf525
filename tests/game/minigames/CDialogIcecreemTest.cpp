/*
 * Runs the ice-cream minigame on ini files written by the fixture and checks the wish, the arrow,
 * the press and the report. The constructor writes the files and loads them; a test then sets the
 * global random seed, opens a dialog and drives it with updates of 10 ms and mouse calls. What the
 * game finally tells the level is read from the last entry of host.results. A dialog test that
 * needs other settings rewrites the ini, clears the loaded protos and loads again before it opens
 * the dialog.
 */
#include "game/minigames/CDialogIcecreem.h"
#include "game/minigames/cIcecreemProto.h"

#include "MiniGameFixture.h"

namespace Orvel::Test {
namespace {

// A bar 200 pixels wide whose zones end at 50 (brown), 100 (red), 150 (yellow) and 200 (green);
// the arrow swings once in 2000 ms.
class IcecreemGame : public MiniGameTest {
protected:
    IcecreemGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_icecreem]\ntype=mini_icecreem\npath=data\\mini\\icecreem.ini\n");
        Write("data\\mini\\icecreem.ini", Ini("2000", {50, 100, 150, 200}));
        sizes["bar.tga"] = {200, 20};
        LoadData();
    }
    // Zone ends go in by flavour index, so pos[i] belongs to FlavourNames()[i]. Nothing here sorts
    // or checks them, which lets a test pass zones out of order or a period that must be refused.
    static std::string Ini(const std::string& period, const std::array<std::int32_t, 4>& pos) {
        std::string ini = "[back]\nimage=back.tga\n[shell]\nimage=shell.tga\nx=10\ny=60\n[ball]\nx=10\ny=20\n"
                          "[icon]\nx=50\ny=150\n[button]\nx=50\ny=200\nimage=button.tga\n"
                          "[cloud]\nimage=cloud.tga\nx=500\ny=20\ncx=560\ncy=60\n"
                          "[bar]\nimage=bar.tga\nx=400\ny=400\ncx=380\ncy=410\n[arrow]\nimage=arrow.tga\nperiod=" +
                          period + "\n";
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string name(cIcecreemProto::FlavourNames()[i]);
            ini += "[" + name + "]\nicon=" + name + "_icon.tga\nball=" + name +
                   "_ball.tga\nx=" + std::to_string(100 + 120 * static_cast<int>(i)) +
                   "\ny=100\npos=" + std::to_string(pos[i]) + "\n";
        }
        return ini;
    }
    // The seed has to be set before the dialog is made, because the wish is drawn from it by the
    // time the dialog is open. The tests do not delete the dialog, and they still read it after
    // its report.
    CDialogIcecreem* OpenIcecreem(std::int32_t seed) {
        gRandomSeed = seed;
        auto* icecreem = new CDialogIcecreem("dlgIcecreem", 125, &guest, nullptr, nullptr);
        Open(*icecreem);
        return icecreem;
    }
    static void Press(CDialogIcecreem& icecreem) {
        icecreem.OnMouseDownCode(10, 10, 1);
        icecreem.OnMouseUpCode(10, 10, 1);
    }
    FakeGuest guest{3};
};

TEST_F(IcecreemGame, TheWishIsTheSecondDrawOfTheGenerator) {
    for (const std::int32_t seed : {1, 7, 12345, -99}) {
        Generator expected{seed};
        (void)expected.Next15();
        // Scales 15 bits to 0..3: a draw of 20000 gives 80000 >> 15 = 2, and the top draw 32767
        // gives 131068 >> 15 = 3.
        const std::int32_t target = expected.Next15() * 4 >> 15;
        CDialogIcecreem* icecreem = OpenIcecreem(seed);
        EXPECT_EQ(icecreem->GetTarget(), target) << seed;
        EXPECT_EQ(gRandomSeed.load(), expected.seed) << "two draws and no more, seed " << seed;
        icecreem->Close();
    }
}

TEST_F(IcecreemGame, TheZoneUnderTheArrow) {
    const auto* proto = dynamic_cast<const cIcecreemProto*>(FindProto("mini_icecreem"));
    ASSERT_NE(proto, nullptr);
    struct Case {
        float arrow;
        std::int32_t flavour;
    };
    // The end of a zone belongs to the next one: 49.9 is still flavour 0, 50.0 is flavour 1. At or
    // past the last end, as with 200 and 260, the answer stays 3.
    for (const Case c : {Case{0.0f, 0}, Case{49.9f, 0}, Case{50.0f, 1}, Case{99.0f, 1}, Case{100.0f, 2},
                         Case{199.9f, 3}, Case{200.0f, 3}, Case{260.0f, 3}})
        EXPECT_EQ(CDialogIcecreem::FlavourAt(*proto, c.arrow), c.flavour) << c.arrow;

    // Zones out of order: the first match in flavour order wins.
    Write("data\\mini\\icecreem.ini", Ini("2000", {100, 50, 150, 200}));
    cIcecreemProto shuffled;
    shuffled.Load("data\\mini\\icecreem.ini", 0, 1);
    // 60 is below 100, the end of flavour 0, which is tried first. 120 passes 100 and 50 and stops
    // at 150, flavour 2. Flavour 1 cannot come up with these ends, since what lies below 50 also
    // lies below 100.
    EXPECT_EQ(CDialogIcecreem::FlavourAt(shuffled, 60.0f), 0);
    EXPECT_EQ(CDialogIcecreem::FlavourAt(shuffled, 120.0f), 2);
}

TEST_F(IcecreemGame, TheArrowSwingsAndThePortraitsFollowIt) {
    CDialogIcecreem* icecreem = OpenIcecreem(5);
    const std::int32_t target = icecreem->GetTarget();
    // Ticks since the start, the arrow's time, the flavour highlighted: the arrow starts in the
    // middle, swings right to the end at 500 ms, back through the middle to the left end at 1500.
    struct Case {
        int ticks;
        std::int32_t time;
        std::int32_t flavour;
    };
    int done = 0;
    for (const Case c : {Case{1, 10, 2}, Case{25, 250, 3}, Case{50, 500, 3}, Case{110, 1100, 1}, Case{150, 1500, 0},
                         Case{190, 1900, 1}, Case{200, 0, 2}, Case{201, 10, 2}}) {
        // The ticks of a case count from the start, so just the difference is run: from 50 to 110
        // that is 60 updates, or 600 ms.
        Updates(*icecreem, c.ticks - done);
        done = c.ticks;
        EXPECT_EQ(icecreem->GetArrowTime(), c.time) << c.ticks;
        EXPECT_EQ(icecreem->GetCurrentFlavour(), c.flavour) << c.ticks;
        for (std::int32_t f = 0; f < 4; ++f)
            EXPECT_EQ(icecreem->GetSlot(f).highlighted, f == c.flavour) << c.ticks << " flavour " << f;
        const std::int32_t mood = c.flavour == target ? 3 : 1;
        EXPECT_EQ(icecreem->GetResult(0), mood) << c.ticks;
    }
    icecreem->Close();
}

TEST_F(IcecreemGame, OnePressDecidesAndTheScoopShowsBeforeTheResults) {
    for (const bool win : {true, false}) {
        CDialogIcecreem* icecreem = OpenIcecreem(5);
        // 400 updates are two full swings of 2000 ms, enough to cross each zone, so the loop stops
        // on the wished flavour for the win and on another for the loss. The same seed gives both
        // rounds the same wish.
        for (int i = 0; i < 400 && (icecreem->GetCurrentFlavour() == icecreem->GetTarget()) != win; ++i)
            icecreem->Update();
        const std::int32_t pressed = icecreem->GetCurrentFlavour();
        Press(*icecreem);
        EXPECT_EQ(icecreem->GetState(), win ? CDialogIcecreem::kWon : CDialogIcecreem::kLost);
        const std::int32_t time = icecreem->GetArrowTime();
        Updates(*icecreem, 5);
        Press(*icecreem);
        EXPECT_EQ(icecreem->GetArrowTime(), time) << "the arrow stops; a second press changes nothing";
        EXPECT_EQ(icecreem->GetCurrentFlavour(), pressed);
        EXPECT_TRUE(icecreem->GetSlot(pressed).pressed);
        EXPECT_FALSE(icecreem->IsEvaluated());
        // 5 + 19 = 24 updates make 240 ms, just short of the fade; two more make 260 ms.
        Updates(*icecreem, 19);
        EXPECT_FALSE(icecreem->IsEvaluated()) << "the scoop fades in for 250 ms";
        Updates(*icecreem, 2);
        EXPECT_TRUE(icecreem->IsEvaluated());
        ASSERT_TRUE(RunToReport(*icecreem));
        // The running mood of 3 or 1 is pushed to the extremes in the report: 4 for a win, 0 for a
        // loss.
        EXPECT_EQ(host.results.back().a, win ? 4 : 0);
        EXPECT_EQ(host.results.back().reward, win ? 80 : 0) << "(1 + 3 hearts) x 20 tips";
        EXPECT_EQ(icecreem->GetTips(0), win ? 20 : 0);
    }
}

TEST_F(IcecreemGame, AnArrowPeriodOfZeroOrLessIsRefused) {
    for (const char* period : {"0", "-10"}) {
        Write("data\\mini\\icecreem.ini", Ini(period, {50, 100, 150, 200}));
        cIcecreemProto bad;
        bad.Load("data\\mini\\icecreem.ini", 0, 1);
        EXPECT_FALSE(bad.IsValid()) << period;
    }
    // The constructor has already loaded a good proto. It has to go before the reload, which then
    // takes the ini as last written, with the period -10.
    data->GetCommonProtos().clear();
    LoadData();
    CDialogIcecreem* icecreem = OpenIcecreem(1);
    EXPECT_FALSE(icecreem->IsPlayable());
    EXPECT_FALSE(icecreem->ReportsResult());
    ASSERT_TRUE(RunToReport(*icecreem));
    EXPECT_FALSE(host.results.back().reported);
}

} // namespace
} // namespace Orvel::Test
