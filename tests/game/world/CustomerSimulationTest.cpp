#include "CustomerFixture.h"

#include <map>
#include <set>

namespace Orvel::Test {
namespace {

constexpr const char* kKinds[] = {"beaver", "panda", "cat", "fox", "dog", "turtle", "bunny", "squirrel", "sheep"};

// Twenty customers of the nine sample kinds (singles and pairs) come in through a level's scene
// with three tables; a scripted waiter serves every wish it can be given at once. A watchdog
// fails the run when a customer stays in one state longer than 60 s of game time without a
// reason to wait: a table wish while every table is taken, or a partner waiting for its leader.
class CustomerSimulationTest : public CustomerTest {
protected:
    CustomerSimulationTest() {
        for (const char* kind : kKinds) {
            const std::string base =
                std::string(ORVEL_SOURCE_DIR) + "/sampledata/files/data/objects/" + kind + "/" + kind;
            AddProto<cCustomerProto>(kind, base);
        }
        mGame.kinds.assign(std::begin(kKinds), std::end(kKinds));
        cTable& third = Make<cTable>(cObject::kTypeTable, "table", "table");
        third.SetPosition({250, 260});
        third.OnSceneLoaded();
        mGame.tables.push_back(&third);
        mGame.seatQueue.SetLayout({440, 300}, {470, 300}, {-60, 0}, {3, 3}, 5);
    }

    cCustomer& SpawnKind(std::size_t number, std::int32_t seat) {
        const std::string kind = kKinds[number % 9];
        cCustomer& customer = Make<cCustomer>(cObject::kTypeCustomer, kind, "c" + std::to_string(number));
        customer.SetSpawnInfo(seat, 0.2f * static_cast<float>(number % 4), number % 2 == 0);
        customer.OnSceneLoaded();
        return customer;
    }

    // The customers still in the scene.
    std::vector<cCustomer*> Live() const {
        std::vector<cCustomer*> live;
        for (const auto& object : mScene.GetLayer(cScene::kObjectLayer))
            if (auto* customer = dynamic_cast<cCustomer*>(object.get()))
                live.push_back(customer);
        return live;
    }

    // The waiter: every wish that can be queued is served on the spot.
    void Serve() {
        for (cTable* table : mGame.tables) {
            if (!table->IsWishing())
                continue;
            table->StartService(1, table->GetWish()->minigame != cAction::kNoMinigame);
            if (table->GetWish()->minigame != cAction::kNoMinigame)
                table->OnMiniGameResult(3, 1, 2, 20);
            table->BeginServing();
            table->CompleteWish();
        }
        for (cCustomer* c : Live()) {
            if (!c->IsWishing() || !c->CanQueueService())
                continue;
            c->StartService(1, false);
            c->BeginServing();
            c->CompleteWish();
            ++mWishesServed;
        }
    }

    bool HasReasonToWait(const cCustomer& c) {
        const bool tableWish = c.GetWish() != nullptr && c.GetWish() == mGame.FindAction("table");
        if (tableWish && !c.CanQueueService())
            return true;
        if (c.GetState() == cCustomer::kInSeatQueue && !c.IsSeatLeader())
            return true;
        return c.GetState() == cCustomer::kEntering || c.GetState() == cCustomer::kWaitingAtDoor;
    }

    int mWishesServed = 0;
};

TEST_F(CustomerSimulationTest, TwentyCustomersOfAllNineKindsComeEatAndLeave) {
    mGame.nextWishes.clear();
    std::size_t spawned = 0;
    std::map<std::string, std::pair<std::int32_t, int>> since; // by name: state, tick entered
    std::map<std::int32_t, int> statesSeen;
    int tick = 0;
    const int kLimit = 100 * 60 * 30; // 30 minutes of game time
    for (; tick < kLimit; ++tick) {
        if (tick % 1000 == 0 && spawned < 20) {
            // Every third arrival is a pair.
            if (spawned % 3 == 2 && spawned + 2 <= 20) {
                cCustomer& a = SpawnKind(spawned++, 0);
                cCustomer& b = SpawnKind(spawned++, 1);
                a.SetPartner(&b);
                b.SetPartner(&a);
            } else {
                SpawnKind(spawned++, 0);
            }
        }
        // Each customer wishes tea once after eating.
        while (mGame.nextWishes.size() < 4)
            mGame.nextWishes.push_back(mGame.FindAction("tea"));
        Serve();
        Tick();
        const std::vector<cCustomer*> live = Live();
        for (const cCustomer* c : live) {
            auto& [state, entered] = since[c->GetName()];
            if (state != c->GetState() || HasReasonToWait(*c)) {
                state = c->GetState();
                entered = tick;
                ++statesSeen[state];
            }
            ASSERT_LE(tick - entered, 6000) << c->GetName() << " (" << c->GetSubType() << ") stuck in state " << state;
        }
        if (spawned == 20 && live.empty())
            break;
    }
    EXPECT_LT(tick, kLimit) << "everyone left in time";
    EXPECT_EQ(spawned, 20u);
    EXPECT_EQ(mGame.entered, 20) << "nobody was turned away";
    EXPECT_EQ(mGame.served.size(), 20u) << "every customer was reported served";
    EXPECT_GE(mWishesServed, 20);
    for (std::int32_t state : {cCustomer::kWaitingAtDoor, cCustomer::kInSeatQueue, cCustomer::kWishing,
                               cCustomer::kWalkingToTarget, cCustomer::kReadingMenu, cCustomer::kTableWishShown,
                               cCustomer::kConsuming, cCustomer::kInExitQueue, cCustomer::kPassingDoorOut})
        EXPECT_GT(statesSeen[state], 0) << "state " << state << " never reached";
    std::set<std::int32_t> kindsServed;
    for (const auto& s : mGame.served)
        kindsServed.insert(s.kind);
    EXPECT_EQ(kindsServed.size(), 9u);
    EXPECT_TRUE(mGame.inside.empty());
}

} // namespace
} // namespace Orvel::Test
