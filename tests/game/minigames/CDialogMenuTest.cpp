/*
 * Checks the food menu shared by one or two customers: where the plates stand, how hovering,
 * dragging and releasing choose a food, and what each customer's liking does to results, tips and
 * reward. The kitchen state comes from host.availability, where 1024 is ready, 0 is missing and
 * values between are cooking. It must be set before the menu opens, since the order of the plates
 * is fixed then. The likings come from reaction files written for two customer kinds, and the
 * outcome arrives in host.results.
 */
#include "game/minigames/CDialogMenu.h"
#include "game/minigames/cMenuProto.h"
#include "game/world/cCook.h"

#include "MiniGameFixture.h"

#include <cctype>

namespace Orvel::Test {
namespace {

// A menu column at x 500 from y 100, 60 apart; 40 x 40 plates at scale 1.5 make 60 x 60 boxes.
class MenuGame : public MiniGameTest {
protected:
    MenuGame() {
        Write("DATA\\MAPS\\common.prt", "[mini_menu]\ntype=mini_menu\npath=data\\mini\\menu.ini\n");
        Write("data\\mini\\menu.ini", "[main]\nx=500\ny=100\nstep_y=60\nnormal_scale=1.5\nselect_scale=1.7\n"
                                      "press_scale=1.3\nfood_scale=1\noffset_y=10\n");
        // The cat loves food 1 (4) and dislikes food 3 (1); the otter likes food 3 (3), food 1 is 2.
        WriteKind("cat", "[react0]\nfood0=2\nfood1=4\nfood3=1\nfood5=2\n");
        WriteKind("otter", "[react0]\nfood0=1\nfood1=2\nfood3=3\nfood5=2\n");
        LoadData();
        // Load takes the path without the _stay.ini ending that WriteKind adds, and the files must
        // exist by now.
        cat.Load("DATA\\OBJECTS\\CAT\\cat", 0, 1);
        otter.Load("DATA\\OBJECTS\\OTTER\\otter", 0, 1);
    }
    // The plan is a global, so it is emptied here to keep one test's order out of the next.
    ~MenuGame() override { gFoodPlan = {}; }

    void WriteKind(const std::string& name, const std::string& reactions) {
        std::string folder = name;
        for (char& c : folder)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The folder is in capitals and the file name is not: cat becomes
        // DATA\OBJECTS\CAT\cat_stay.ini.
        Write("DATA\\OBJECTS\\" + folder + "\\" + name + "_stay.ini", reactions);
    }
    CDialogMenu* OpenMenu(cGuest* a, cGuest* b) {
        auto* menu = new CDialogMenu("dlgMenu", 113, a, b, nullptr);
        Open(*menu);
        return menu;
    }
    // A point inside the box of a food.
    static void Move(CDialogMenu& menu, std::int32_t food) {
        const cMenuItem& item = menu.GetItem(food);
        // The offset stays within the 30 pixels between the centre and the edge of a box, so the
        // point hits the plate without relying on its exact middle.
        menu.OnMouseMove(static_cast<std::int32_t>(item.x) + 5, static_cast<std::int32_t>(item.y) - 7);
    }

    cCustomerProto cat;
    cCustomerProto otter;
};

TEST_F(MenuGame, FoodsStandReadyFirstThenCookingThenMissingAndStayThere) {
    host.availability = {0, 1024, 500, 1024, 0, 1};
    FakeGuest guest(1, &cat);
    CDialogMenu* menu = OpenMenu(&guest, nullptr);
    // Slots from y 130 down by 60: ready 1, 3; cooking 2, 5; missing 0, 4.
    const float expected[6] = {370, 130, 250, 190, 430, 310};
    for (std::int32_t food = 0; food < 6; ++food) {
        EXPECT_EQ(menu->GetItem(food).x, 500.0f) << food;
        EXPECT_EQ(menu->GetItem(food).y, expected[food]) << food;
    }
    // The hit box is centred on the plate: [470, 530) x [100, 160) for food 1.
    EXPECT_TRUE(menu->GetItem(1).Contains(470, 100));
    EXPECT_FALSE(menu->GetItem(1).Contains(530, 130));
    EXPECT_FALSE(menu->GetItem(1).Contains(500, 160));
    host.availability = {1024, 0, 0, 0, 0, 0};
    Updates(*menu, 5);
    EXPECT_EQ(menu->GetItem(0).y, 370.0f) << "the places are kept while the kitchen changes";
    menu->Close();
}

TEST_F(MenuGame, TwoCustomersShowTheirLikingAndPressAndReleaseOrders) {
    host.availability = {1024, 1024, 1024, 1024, 1024, 1024};
    FakeGuest a(2, &cat);
    FakeGuest b(4, &otter);
    CDialogMenu* menu = OpenMenu(&a, &b);
    EXPECT_EQ(menu->GetValue(), -1) << "nothing hovered yet";
    EXPECT_EQ(menu->GetResult(0), 1);
    Move(*menu, 3);
    EXPECT_EQ(menu->GetValue(), 3);
    EXPECT_EQ(menu->GetResult(0), 1);
    EXPECT_EQ(menu->GetResult(1), 3);
    EXPECT_TRUE(menu->GetItem(3).highlighted);
    // (0, 0) is on no plate. The press takes the food found by the last move, and so does the
    // release below, so a test must move before it presses.
    menu->OnMouseDownCode(0, 0, 1);
    EXPECT_TRUE(menu->GetItem(3).pressed);
    // Dragging takes the press along.
    Move(*menu, 1);
    EXPECT_FALSE(menu->GetItem(3).pressed);
    EXPECT_FALSE(menu->GetItem(3).highlighted);
    EXPECT_TRUE(menu->GetItem(1).pressed);
    EXPECT_EQ(menu->GetResult(0), 4);
    EXPECT_EQ(menu->GetResult(1), 2);
    menu->OnMouseUpCode(0, 0, 1);
    EXPECT_TRUE(menu->IsGameOver());
    EXPECT_EQ(menu->GetTips(0), 10);
    EXPECT_EQ(menu->GetTips(1), 10) << "a neutral liking still tips";
    Move(*menu, 5);
    EXPECT_EQ(menu->GetValue(), 1) << "the choice is final";
    ASSERT_TRUE(RunToReport(*menu));
    const auto& r = host.results.back();
    EXPECT_EQ(r.a, 4);
    EXPECT_EQ(r.b, 2);
    EXPECT_EQ(r.value, 1);
    // The cat's result of 4 adds one to its 2 hearts, 3 x 10 = 30. The otter's neutral 2 adds
    // nothing to its 4 hearts, 4 x 10 = 40. The level gets 70.
    EXPECT_EQ(r.reward, (1 + 2) * 10 + (0 + 4) * 10);
    EXPECT_TRUE(r.reported);
    EXPECT_EQ(menu->GetTipsText(0), u"10 x 3");
    EXPECT_EQ(menu->GetTipsText(1), u"10");
}

TEST_F(MenuGame, AReleaseOffTheFoodsOrdersNothingAndOnlyThoseWhoLikeTheChoiceTip) {
    FakeGuest a(2, &cat);
    FakeGuest b(4, &otter);
    CDialogMenu* menu = OpenMenu(&a, &b);
    Move(*menu, 1);
    menu->OnMouseDownCode(0, 0, 1);
    // Leaving the plates with the button held drops the press, so the release that follows has
    // nothing to order and the game stays open for another try.
    menu->OnMouseMove(10, 10);
    EXPECT_FALSE(menu->GetItem(1).pressed);
    menu->OnMouseUpCode(10, 10, 1);
    EXPECT_FALSE(menu->IsGameOver());
    Move(*menu, 3);
    menu->OnMouseDownCode(0, 0, 1);
    menu->OnMouseUpCode(0, 0, 1);
    ASSERT_TRUE(menu->IsGameOver());
    EXPECT_EQ(menu->GetValue(), 3);
    EXPECT_EQ(menu->GetTips(0), 0) << "the cat dislikes food 3";
    EXPECT_EQ(menu->GetTips(1), 10);
    EXPECT_TRUE(menu->IsFoodReactionLow() == false) << "the otter likes it";
    ASSERT_TRUE(RunToReport(*menu));
    // The cat's liking of 1 ends as 0 and the otter's 3 as 4. Without tips the cat adds nothing to
    // the reward, so the 50 is the otter's alone.
    EXPECT_EQ(host.results.back().a, 0);
    EXPECT_EQ(host.results.back().b, 4);
    EXPECT_EQ(host.results.back().reward, (1 + 4) * 10);
}

TEST_F(MenuGame, FoodReactionIsLowWhenNobodyLikesTheFood) {
    struct Case {
        bool pair;
        std::int32_t food;
        bool low;
    };
    // One liking above 2 is enough to make the answer false. Food 5 is neutral to both and still
    // counts as low, and food 3 turns low once the otter, who likes it, is absent.
    const Case cases[] = {{true, 0, true}, {true, 3, false}, {true, 5, true}, {false, 1, false}, {false, 3, true}};
    for (const Case& c : cases) {
        FakeGuest a(1, &cat);
        FakeGuest b(1, &otter);
        CDialogMenu* menu = OpenMenu(&a, c.pair ? &b : nullptr);
        Move(*menu, c.food);
        EXPECT_EQ(menu->IsFoodReactionLow(), c.low) << c.pair << " " << c.food;
        menu->Close();
    }
}

TEST_F(MenuGame, TheTutorialPointsAtReadyCookingAndMissingFoods) {
    // 1001..1023 counts as ready for the tutorial though its plate still fills.
    host.availability = {0, 500, 1010, 0, 1024, 0};
    FakeGuest a(1, &cat);
    CDialogMenu* menu = OpenMenu(&a, nullptr);
    IntPoint point;
    ASSERT_TRUE(menu->FindReadyFoodPoint(point));
    // The search goes by food number and not by place: food 2 at 1010 is found before food 4,
    // though food 4 stands at the top of the column.
    EXPECT_EQ(point.mY, static_cast<std::int32_t>(menu->GetItem(2).y));
    EXPECT_EQ(point.mX, 500);
    ASSERT_TRUE(menu->FindCookingFoodPoint(point));
    EXPECT_EQ(point.mY, static_cast<std::int32_t>(menu->GetItem(1).y));
    ASSERT_TRUE(menu->FindMissingFoodPoint(point));
    EXPECT_EQ(point.mY, static_cast<std::int32_t>(menu->GetItem(0).y));
    EXPECT_EQ(menu->GetItem(4).y, 130.0f) << "only 1024 stands with the ready foods";
    host.availability = {1024, 1024, 1024, 1024, 1024, 1024};
    // No update runs in between, so the searches read the availability as it is now, while the
    // plates keep the places they got at the opening.
    EXPECT_FALSE(menu->FindMissingFoodPoint(point));
    EXPECT_FALSE(menu->FindCookingFoodPoint(point));
    menu->Close();
}

TEST_F(MenuGame, WithoutItsDataTheMenuEndsAtOnceWithoutAReport) {
    data->GetCommonProtos().clear();
    FakeGuest a(1, &cat);
    CDialogMenu* menu = OpenMenu(&a, nullptr);
    EXPECT_FALSE(menu->ReportsResult());
    // The move checks that a menu without its data takes mouse input and still chooses nothing,
    // hence the value -1 in the report.
    Move(*menu, 0);
    ASSERT_TRUE(RunToReport(*menu));
    EXPECT_FALSE(host.results.back().reported);
    EXPECT_EQ(host.results.back().value, -1);
}

} // namespace
} // namespace Orvel::Test
