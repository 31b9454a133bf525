#include "game/minigames/CDialogMoney.h"
#include "game/services/GameHelpers.h"

#include "MiniGameFixture.h"

#include <algorithm>
#include <cmath>

namespace Orvel::Test {
namespace {

// Pieces appear between x 100 and 500 at y 50 and are lost below y 550; coins and notes are
// 40 x 40 cels.
class MoneyGame : public MiniGameTest {
protected:
    MoneyGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_money]\ntype=mini_money\npath=data\\mini\\money.ini\n");
        Write("data\\mini\\money.ini", "[param]\nx0=100\nx1=500\ny0=50\ny1=550\n"
                                       "[hook_front]\nx=-10\ny=5\nimage=hook_front.tga\n"
                                       "[hook_back]\nx=-12\ny=2\nimage=hook_back.tga\n");
        LoadData();
    }
    CDialogMoney* OpenMoney(std::int32_t seed) {
        gRandomSeed = seed;
        auto* money = new CDialogMoney("dlgMoney", 118, nullptr, nullptr, nullptr);
        Open(*money);
        return money;
    }
    // Puts the hook just under the lowest falling piece.
    static void AimAtLowest(CDialogMoney& money) {
        const cMoneyPiece* lowest = nullptr;
        for (const cMoneyPiece& piece : money.GetPieces())
            if (piece.state == 0 && (lowest == nullptr || piece.y > lowest->y))
                lowest = &piece;
        if (lowest != nullptr)
            money.OnMouseMove(static_cast<std::int32_t>(lowest->x), static_cast<std::int32_t>(lowest->y) + 5);
    }
};

TEST_F(MoneyGame, PiecesFallFromTheSeededPlacesAtTheSeededTimes) {
    CDialogMoney* money = OpenMoney(4242);
    EXPECT_EQ(money->GetHook().x, 300.0f);
    EXPECT_EQ(money->GetHook().y, 500.0f) << "the middle of the bottom band until the mouse moves";
    money->OnMouseMove(0, 0); // no catches: they draw too
    Generator expected{4242};
    std::int32_t timer = 0;
    std::int32_t spawned = 0;
    for (int update = 1; update <= 1000; ++update) {
        bool spawns = false;
        std::int32_t kind = 0;
        float x = 0.0f;
        if (timer > 0) {
            timer -= 10;
        } else {
            timer = ((expected.Next15() * 350) >> 15) + 200;
            if (spawned < 20) {
                spawns = true;
                kind = (expected.Next15() * 2) >> 15;
                x = 100.0f + 400.0f * static_cast<float>(expected.Next15()) / 32768.0f;
            }
        }
        money->Update();
        ASSERT_EQ(money->GetSpawnTimer(), timer) << update;
        if (!spawns)
            continue;
        ++spawned;
        ASSERT_EQ(money->GetSpawned(), spawned) << update;
        const cMoneyPiece& piece = money->GetPieces().back();
        EXPECT_EQ(piece.kind, kind) << update;
        EXPECT_FLOAT_EQ(piece.x, x) << update;
        EXPECT_FLOAT_EQ(piece.y, 50.1f) << "moved once in the update that started it";
        EXPECT_FLOAT_EQ(piece.vy, 0.15f);
    }
    EXPECT_EQ(spawned, 20);
    EXPECT_EQ(gRandomSeed.load(), expected.seed) << "no other draws";
    money->Close();
}

TEST_F(MoneyGame, TwentyPiecesCaughtAndCounted) {
    CDialogMoney* money = OpenMoney(77);
    int updates = 0;
    while (!money->IsGameOver() && updates < 5000) {
        AimAtLowest(*money);
        money->Update();
        ++updates;
    }
    ASSERT_TRUE(money->IsGameOver());
    const std::int32_t coins = money->GetCaught(0);
    const std::int32_t notes = money->GetCaught(1);
    EXPECT_EQ(coins + notes, 20);
    EXPECT_EQ(money->GetTotal(), 50 * coins + 100 * notes);
    EXPECT_EQ(host.money, money->GetTotal());
    EXPECT_EQ(money->GetTotalText(), MakeWideString(std::to_string(money->GetTotal())));
    // From the tenth of a kind on, a catch pays but does not hang on the hook.
    const auto hanging = static_cast<std::int32_t>(money->GetPieces().size());
    EXPECT_EQ(hanging, std::min(coins, 9) + std::min(notes, 9));
    EXPECT_GE(std::max(coins, notes), 10) << "the seed must give ten of one kind to cover the limit";
    for (const cMoneyPiece& piece : money->GetPieces()) {
        EXPECT_GT(piece.state, 0);
        EXPECT_LT(piece.state, 10);
        EXPECT_GE(piece.hookX, -10.0f);
        EXPECT_LT(piece.hookX, 10.0f);
    }
    ASSERT_TRUE(RunToReport(*money));
    const auto& r = host.results.back();
    EXPECT_EQ(r.reward, 0) << "the money went into the level during the game";
    EXPECT_EQ(r.a, 1) << "no customers: nothing evaluated";
}

TEST_F(MoneyGame, MissedPiecesAreLostAndPayNothing) {
    CDialogMoney* money = OpenMoney(5);
    money->OnMouseMove(0, 0);
    int updates = 0;
    while (!money->IsGameOver() && updates < 5000) {
        money->Update();
        ++updates;
    }
    ASSERT_TRUE(money->IsGameOver());
    EXPECT_EQ(money->GetFalling(), 0);
    EXPECT_TRUE(money->GetPieces().empty());
    EXPECT_EQ(money->GetTotal(), 0);
    EXPECT_EQ(host.money, 0);
    EXPECT_TRUE(money->GetTotalText().empty());
    money->Close();
}

TEST_F(MoneyGame, TheCatchBandAroundAPiece) {
    // A piece at y is caught by a hook from 5 above to 15 below it, strictly inside its width.
    // The first piece stands at y 50.1 and a fractional x; hooks are whole pixels.
    struct Case {
        float dx, dy;
        bool caught;
    };
    const Case cases[] = {{0, -4, true}, {0, 15, true},  {0, -5, false}, {0, 16, false},
                          {19, 0, true}, {-19, 0, true}, {21, 0, false}, {-20, 0, false}};
    for (const Case& c : cases) {
        CDialogMoney* money = OpenMoney(1);
        money->OnMouseMove(0, 0);
        money->Update(); // the first piece starts at 50.1
        const cMoneyPiece piece = money->GetPieces().front();
        const float x = static_cast<float>(static_cast<std::int32_t>(piece.x));
        money->OnMouseMove(static_cast<std::int32_t>(x + c.dx), static_cast<std::int32_t>(50 + c.dy));
        money->Update();
        const bool caught = money->GetCaught(0) + money->GetCaught(1) == 1;
        EXPECT_EQ(caught, c.caught) << c.dx << " " << c.dy << " at " << piece.x << "," << piece.y;
        money->Close();
    }
}

// With a play picture in the layout the hook keeps both of its 40 x 40 pictures on it (front at
// -10, 5 and back at -12, 2 from the hook's point), wherever the mouse goes; it still catches a
// piece at the band's edge when the mouse is far beyond it.
TEST_F(MoneyGame, TheHookStaysOnThePlayPicture) {
    // The first piece of seed 1 (after the timer's and the kind's draws) falls at this x.
    Generator expected{1};
    (void)expected.Next15();
    (void)expected.Next15();
    const float pieceX = 100.0f + 400.0f * static_cast<float>(expected.Next15()) / 32768.0f;
    // The picture's right edge puts the hook's rightmost point 10 px right of that piece.
    const float right = std::floor(pieceX) + 10.0f + 30.0f;
    WriteLayout("dlgMoney", {{"sprPlay", {80, 20}, {right, 600}}});
    struct Case {
        std::int32_t mouseX, mouseY;
        float hookX, hookY;
    };
    const float rightmost = right - 30.0f;
    // The piece falls at x 187.6: the hook's area spans 92..197.
    const Case cases[] = {{150, 300, 150, 300}, {0, 0, 92, 18},     {2000, 2000, rightmost, 555}, {0, 300, 92, 300},
                          {150, 900, 150, 555}, {150, 18, 150, 18}, {2000, 55, rightmost, 55}};
    CDialogMoney* money = OpenMoney(1);
    ASSERT_TRUE(money->HasHookArea());
    for (const Case& c : cases) {
        money->OnMouseMove(c.mouseX, c.mouseY);
        EXPECT_EQ(money->GetHook().x, c.hookX) << c.mouseX << "," << c.mouseY;
        EXPECT_EQ(money->GetHook().y, c.hookY) << c.mouseX << "," << c.mouseY;
    }
    money->Update(); // the first piece starts at y 50, 10 px left of the hook
    ASSERT_EQ(money->GetPieces().size(), 1u);
    EXPECT_FLOAT_EQ(money->GetPieces().front().x, pieceX);
    EXPECT_EQ(money->GetCaught(0) + money->GetCaught(1), 1) << "caught at the edge of the hook's area";
    money->Close();
}

TEST_F(MoneyGame, WithoutALevelNothingIsPaid) {
    gRandomSeed = 77;
    auto* money = new CDialogMoney("dlgMoney", 118, nullptr, nullptr, nullptr);
    money->Show(nullptr);
    for (int i = 0; i < 3000 && !money->IsGameOver(); ++i) {
        AimAtLowest(*money);
        money->Update();
    }
    EXPECT_EQ(money->GetCaught(0) + money->GetCaught(1), 20);
    EXPECT_EQ(money->GetTotal(), 0);
    money->Close();
}

} // namespace
} // namespace Orvel::Test
