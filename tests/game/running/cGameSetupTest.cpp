#include "RunningLevelFixture.h"

#include "game/level/cCook.h"
#include "game/level/cCustomer.h"
#include "game/level/cEntrance.h"
#include "game/level/cScene.h"
#include "game/level/cTask.h"
#include "game/level/cWaiter.h"

namespace Orvel::Test {
namespace {

TEST_F(RunningLevelTest, TheFirstLevelIsBuiltFromTheSampleData) {
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    const cTask& task = mData->GetTask(0, 0);
    EXPECT_EQ(mGame->GetTimeLimit(), static_cast<std::uint32_t>(task.time));
    ASSERT_FALSE(mGame->GetCustomerKinds().empty());
    EXPECT_EQ(mGame->GetCustomerKinds().front(), task.c0);
    EXPECT_EQ(mGame->GetEntrance(), mGame->GetScene()->FindObject("entrance0"));
    EXPECT_EQ(mGame->GetWaiter(), mGame->GetScene()->FindObject("hero0"));
    EXPECT_EQ(mGame->GetCook(), mGame->GetScene()->FindObject("cook0"));
    EXPECT_EQ(mGame->GetKitchen(), mGame->GetScene()->FindObject("kitchen"));
    EXPECT_EQ(mGame->GetSeatItems().size(), 4u); // the tables: the shelf and the stand are stood at
    for (const char* special : {"table", "food", "food_back", "bill", "bill_money", "clean"})
        EXPECT_NE(mGame->FindActionByName(special), nullptr) << special;
    EXPECT_EQ(mGame->GetBillAction(true), mGame->FindActionByName("bill_money"));
    EXPECT_EQ(mGame->GetFoodAction(), mGame->FindActionByName("food"));
    // The start batch waits in the scene, in the kinds of the level.
    std::int32_t customers = 0;
    for (const auto& object : mGame->GetScene()->GetPending())
        if (const auto* customer = dynamic_cast<const cCustomer*>(object.get())) {
            ++customers;
            EXPECT_GE(mGame->GetKindIndex(customer->GetSubType()), 0);
        }
    EXPECT_GE(customers, task.start_num);
    // Goals are laid out on the board: with n goals, 330 / n apart from x 520 + a / 2.
    const auto& goals = mGame->GetGoalProgress();
    ASSERT_EQ(goals.size(), task.goals.size());
    const std::int32_t a = 330 / static_cast<std::int32_t>(goals.size());
    for (std::size_t i = 0; i < goals.size(); ++i) {
        EXPECT_EQ(goals[i].boardX, 520 + a / 2 + static_cast<std::int32_t>(i) * a);
        EXPECT_EQ(goals[i].boardY, 730);
        EXPECT_EQ(goals[i].target, task.goals[i].count);
    }
}

// A level that cannot run is refused with the file that makes it so.
TEST_F(RunningLevelTest, ALevelWithoutKnownKindsIsRefused) {
    cTask& task = mData->GetTask(0, 0);
    task.c0 = task.c1 = task.c2 = task.c3 = "otter";
    EXPECT_FALSE(Build(0, 0));
    EXPECT_NE(mGame->GetSetupError().find("task-0-00.ini"), std::string::npos) << mGame->GetSetupError();
    EXPECT_TRUE(mGame->GetCustomerKinds().empty());
    // Nothing was spawned, so no modulo by a count of zero ran.
    for (const auto& object : mGame->GetScene()->GetLayer(cScene::kObjectLayer))
        EXPECT_EQ(dynamic_cast<const cCustomer*>(object.get()), nullptr);
}

} // namespace
} // namespace Orvel::Test
