/*
 * Plays the cookie-cutter mini-game and checks the drawn wish, the scoring, the stacking on the
 * plate and the refusal of a bad wish count. A test seeds the generator, opens the dialog, clicks
 * cutters and moves time on with Updates, ten milliseconds a step. The wish list shrinks as
 * cookies reach the plate, so tests that click several wished shapes work from a copy of it.
 */
#include "game/minigames/CDialogCookies.h"
#include "game/minigames/cCookiesProto.h"

#include "MiniGameFixture.h"

#include <algorithm>

namespace Orvel::Test {
namespace {

// Five 40 x 40 cutters in a row on the dough from x 100, 100 apart, at y 300; cookies of 30 x 20
// stack on the plate at (600, 100) with 5 pixels between them; three wished shapes.
class CookiesGame : public MiniGameTest {
protected:
    CookiesGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_cookies]\ntype=mini_cookies\npath=data\\mini\\cookies.ini\n");
        Write("data\\mini\\cookies.ini", Ini("3"));
        // Gives the cookie's body its own size, because the stacking test works out its heights
        // from the 20 pixels.
        sizes["body.tga"] = {30, 20};
        LoadData();
    }
    // Takes the wish count as text so that a test can write counts that are out of range.
    static std::string Ini(const std::string& count) {
        std::string ini =
            "[menu]\nx=600\ny=100\nstep=5\n[main]\nwrong=wrong.tga\n[base]\nx=80\ny=280\nimage=dough.tga\n"
            "[wish]\nx=500\ny=20\nimage=wish.tga\n[task]\nx=550\ny=60\nscale=0.5\nnum=" +
            count + "\n";
        // The data holds top-left corners from x 100 on, so shape 2 stands at 300 and its 40 pixel
        // cutter is centred on 320.
        std::int32_t x = 100;
        for (std::string_view shape : cCookiesProto::ShapeNames()) {
            ini += "[" + std::string(shape) + "]\nform=form.tga\nbody=body.tga\nhole=hole.tga\nx=" + std::to_string(x) +
                   "\ny=300\n";
            x += 100;
        }
        return ini;
    }
    CDialogCookies* OpenCookies(std::int32_t seed) {
        gRandomSeed = seed;
        auto* cookies = new CDialogCookies("dlgCookies", 124, &guest, nullptr, nullptr);
        Open(*cookies);
        return cookies;
    }
    // Clicks the middle of a shape's cutter.
    static void Click(CDialogCookies& cookies, std::int32_t shape) {
        const cCookieCutter& cutter = cookies.GetCutter(shape);
        const auto x = static_cast<std::int32_t>(cutter.position.x);
        const auto y = static_cast<std::int32_t>(cutter.position.y);
        cookies.OnMouseMove(x, y);
        cookies.OnMouseDownCode(x, y, 1);
        cookies.OnMouseUpCode(x, y, 1);
    }
    // Returns the lowest shape that is not in the wish at this moment, or -1 when all five are. A
    // shape already delivered has left the list and would count as unwished, so call it before any
    // wished cookie lands.
    static std::int32_t Unwished(const CDialogCookies& cookies) {
        for (std::int32_t shape = 0; shape < 5; ++shape)
            if (std::find(cookies.GetWish().begin(), cookies.GetWish().end(), shape) == cookies.GetWish().end())
                return shape;
        return -1;
    }

    FakeGuest guest{3};
};

TEST_F(CookiesGame, TheWishFromSeedOne) {
    Generator expected{1};
    std::vector<std::int32_t> left{0, 1, 2, 3, 4};
    std::vector<std::int32_t> wish;
    for (int i = 0; i < 3; ++i) {
        // Draws without repeats: with five shapes left, a draw of 20000 gives 100000 / 32768 = 3.
        // The erase keeps a shape from being wished twice.
        const auto e = static_cast<std::size_t>(static_cast<std::int32_t>(left.size()) * expected.Next15() / 32768);
        wish.push_back(left[e]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(e));
    }
    CDialogCookies* cookies = OpenCookies(1);
    EXPECT_EQ(cookies->GetWish(), wish);
    EXPECT_EQ(gRandomSeed.load(), expected.seed);
    EXPECT_EQ(cookies->GetCutter(2).position.x, 320.0f) << "the cutter's centre from its top-left";
    EXPECT_EQ(cookies->GetCutter(2).position.y, 320.0f);
    cookies->Close();
}

// The scale is 4 with 20 tips for no miss, 2 for one and 0 for two, the last two without tips. The
// same seed gives all three cases the same wish.
TEST_F(CookiesGame, TheMissesDecideTheResult) {
    struct Case {
        std::int32_t misses;
        std::int32_t result;
        std::int32_t tips;
    };
    for (const Case c : {Case{0, 4, 20}, Case{1, 2, 0}, Case{2, 0, 0}}) {
        CDialogCookies* cookies = OpenCookies(11);
        for (std::int32_t i = 0; i < c.misses; ++i) {
            Click(*cookies, Unwished(*cookies));
            EXPECT_TRUE(cookies->IsWrongShown());
            // The wait is needed before the next click, since clicks are ignored while the wrong
            // picture shows.
            Updates(*cookies, 61); // the wrong picture shows for 600 ms
            EXPECT_FALSE(cookies->IsWrongShown());
        }
        // A copy, because the dialog's own list loses its entries as the cookies land.
        const std::vector<std::int32_t> wish = cookies->GetWish();
        for (std::int32_t shape : wish)
            Click(*cookies, shape);
        // The holes appear with the clicks, before any step of time; the wish empties and the game
        // ends only after the cookies have flown.
        EXPECT_EQ(cookies->GetHoles().size(), 3u);
        Updates(*cookies, 30);
        EXPECT_TRUE(cookies->GetWish().empty());
        EXPECT_TRUE(cookies->IsGameOver());
        EXPECT_FALSE(cookies->CanShowResults()) << "the last cookie settles for 500 ms";
        Updates(*cookies, 50);
        EXPECT_TRUE(cookies->CanShowResults());
        ASSERT_TRUE(RunToReport(*cookies));
        EXPECT_EQ(host.results.back().a, c.result) << c.misses;
        EXPECT_EQ(cookies->GetTips(0), c.tips) << c.misses;
    }
}

// Of the first three clicks, made without a step between them, the first counts as a miss and the
// others, even the one on a wished shape, do nothing.
TEST_F(CookiesGame, CookiesStackOnThePlateAndAWrongClickCountsOnce) {
    CDialogCookies* cookies = OpenCookies(3);
    const std::int32_t wrong = Unwished(*cookies);
    Click(*cookies, wrong);
    Click(*cookies, wrong);
    Click(*cookies, cookies->GetWish()[0]);
    EXPECT_EQ(cookies->GetMisses(), 1) << "clicks while the wrong picture shows are ignored";
    EXPECT_TRUE(cookies->GetHoles().empty());
    Updates(*cookies, 61);
    const std::vector<std::int32_t> wish = cookies->GetWish();
    Click(*cookies, wish[0]);
    Click(*cookies, wish[1]);
    // The first cookie's top at the plate's y, the second below it and the gap.
    EXPECT_EQ(cookies->GetCutter(wish[0]).target.y, 100.0f + 10.0f);
    // Targets are centres of 20 pixel high cookies: the first lies at 110, the second at 135.
    EXPECT_EQ(cookies->GetCutter(wish[1]).target.y, 100.0f + 20.0f + 5.0f + 10.0f);
    EXPECT_EQ(cookies->GetCutter(wish[1]).target.x, 600.0f);
    Updates(*cookies, 30);
    EXPECT_EQ(cookies->GetCutter(wish[0]).motion, cCookieCutter::kOnPlate);
    EXPECT_EQ(cookies->GetWish().size(), 1u);
    cookies->Close();
}

// There are five shapes to wish for, so the count must lie between 1 and 5. With a refused count
// the dialog opens with an empty wish and still closes by itself, but reports no result.
TEST_F(CookiesGame, AWishCountOutsideOneToFiveIsRefusedAndTheGameEndsAtOnce) {
    for (const char* count : {"0", "6", "-2"}) {
        Write("data\\mini\\cookies.ini", Ini(count));
        cCookiesProto bad;
        bad.Load("data\\mini\\cookies.ini", 0, 1);
        EXPECT_FALSE(bad.IsValid()) << count;
    }
    // The fixture has already loaded a valid proto, so the list is emptied before the data with
    // the count of 9 is loaded.
    data->GetCommonProtos().clear();
    Write("DATA\\MAPS\\common.prt", "[mini_cookies]\ntype=mini_cookies\npath=data\\mini\\cookies.ini\n");
    Write("data\\mini\\cookies.ini", Ini("9"));
    LoadData();
    CDialogCookies* cookies = OpenCookies(1);
    EXPECT_TRUE(cookies->GetWish().empty());
    EXPECT_FALSE(cookies->ReportsResult());
    ASSERT_TRUE(RunToReport(*cookies));
    EXPECT_FALSE(host.results.back().reported);
}

} // namespace
} // namespace Orvel::Test
