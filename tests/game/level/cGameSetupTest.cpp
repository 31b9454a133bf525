#include "RunningLevelFixture.h"

#include "engine/graphics/MemoryImage.h"

#include "game/world/cCook.h"
#include "game/world/cCustomer.h"
#include "game/world/cEntrance.h"
#include "game/world/cEntranceProto.h"
#include "game/world/cItemProto.h"
#include "game/world/cItemSlot.h"
#include "game/world/cPathFinder.h"
#include "game/world/cScene.h"
#include "game/world/cTable.h"
#include "game/world/cTask.h"
#include "game/world/cUpgradeList.h"
#include "game/world/cWaiter.h"
#include "game/world/cWaiterProto.h"
#include "support/TempFolder.h"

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
    // The four tables and the tea stand, whose places guests take to use it; the shelf is looked at.
    EXPECT_EQ(mGame->GetSeatItems().size(), 5u);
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

// Every cafe's door has its two wings: pictures drawn with the door, home over the opening at
// first, slid apart by the door kind's "move_delta" while guests pass, and home again once the
// door has closed behind the last of them.
TEST_F(RunningLevelTest, EveryCafesDoorSlidesItsWingsApartForGuests) {
    for (std::int32_t episode = 0; episode < 4; ++episode) {
        SCOPED_TRACE("episode " + std::to_string(episode));
        mGame.reset();
        ASSERT_TRUE(Build(episode, 0)) << mGame->GetSetupError();
        cEntrance* door = mGame->GetEntrance();
        ASSERT_NE(door, nullptr);
        const auto* kind = dynamic_cast<const cEntranceProto*>(door->GetItemProto());
        ASSERT_NE(kind, nullptr);
        ASSERT_GT(kind->GetMoveTime(), 0);
        const float delta = kind->GetMoveDelta();
        EXPECT_GT(delta, 0.0f);
        cObject* left = door->GetLeftWing();
        cObject* right = door->GetRightWing();
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        for (const cObject* wing : {left, right}) {
            EXPECT_EQ(wing->GetOwner(), door);
            EXPECT_NE(wing->GetSprite().GetClip(), nullptr);
        }
        const FloatPoint leftHome = left->GetPosition();
        const FloatPoint rightHome = right->GetPosition();
        EXPECT_EQ(door->GetDoorState(), cEntrance::kClosed);
        bool opened = false;
        bool closedAgain = false;
        for (std::int32_t tick = 0; tick < 60000 && !closedAgain; ++tick) {
            Tick();
            if (door->GetDoorState() == cEntrance::kOpen && !opened) {
                opened = true;
                EXPECT_FLOAT_EQ(left->GetPosition().x, leftHome.x - delta);
                EXPECT_FLOAT_EQ(right->GetPosition().x, rightHome.x + delta);
                EXPECT_FLOAT_EQ(left->GetPosition().y, leftHome.y);
                EXPECT_FLOAT_EQ(right->GetPosition().y, rightHome.y);
            }
            closedAgain = opened && door->GetDoorState() == cEntrance::kClosed;
        }
        EXPECT_TRUE(opened);
        EXPECT_TRUE(closedAgain);
        EXPECT_FLOAT_EQ(left->GetPosition().x, leftHome.x);
        EXPECT_FLOAT_EQ(right->GetPosition().x, rightHome.x);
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

// A level whose waiter cannot be drawn because its own file is unusable (zeroed, grown to 2 GB,
// a folder in its place) is refused like every unusable level, naming that file; it once
// started with an invisible waiter.
TEST_F(RunningLevelTest, ALevelWhoseWaiterFileIsUnusableIsRefused) {
    TempFolder folder;
    const std::string zeroed = folder.Write("zeroed.ini", std::string(4096, '\0')).string();
    const std::string grown = folder.Write("grown.ini", "[move_back]\nenable=1\n").string();
    std::filesystem::resize_file(grown, 2'000'000'000);
    const std::string inPlace = (folder.Path() / "folder.ini").string();
    std::filesystem::create_directories(inPlace);
    for (const std::string& path : {zeroed, grown, inPlace}) {
        SCOPED_TRACE(path);
        IniFileFreeCache();
        auto waiter = std::make_unique<cWaiterProto>();
        waiter->Load(path, 0.0f, 0.0f);
        EXPECT_TRUE(waiter->HasNothingToShow());
        mData->GetCommonProtos()["waiter"] = std::move(waiter);
        mGame.reset();
        EXPECT_FALSE(Build(0, 0));
        EXPECT_EQ(mGame->GetSetupError(), path + ": the waiter has no pictures to show");
    }
}

// Waiter files that draw him: still clips (a time of 0, or under one tick), a clip without a frame
// count, a mode without an enabled row (he keeps the clip he has).
TEST_F(RunningLevelTest, ALevelWhoseWaiterFileHasPicturesStarts) {
    const auto row = [](const std::string& mode, const std::string& frames, const std::string& time) {
        return "[" + mode + "_front]\nenable=1\n[" + mode + "_body_front]\nname=data\\objects\\waiter\\waiter_" + mode +
               "_body_front.png\n" + frames + "\n" + time + "\n";
    };
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"still pictures", row("move", "frames=8", "time=0") + row("idle0", "frames=4", "time=0")},
        {"times under one tick", row("move", "frames=8", "time=9") + row("idle0", "frames=4", "time=5")},
        {"no frame count", row("move", "", "time=800") + row("idle0", "", "time=1200")},
        {"no idle row", row("move", "frames=8", "time=800")},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Write("waiter.ini", c.file).string();
        IniFileFreeCache();
        auto waiter = std::make_unique<cWaiterProto>();
        waiter->Load(path, 0.0f, 0.0f);
        EXPECT_FALSE(waiter->HasNothingToShow());
        mData->GetCommonProtos()["waiter"] = std::move(waiter);
        mGame.reset();
        EXPECT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    }
}

// A guest walks to its seat over the walk grid to the seat's first way point: on every table of the
// four episodes that point lies in a free cell the waiter's cell reaches.
TEST_F(RunningLevelTest, EverySeatCanBeWalkedTo) {
    for (std::int32_t episode = 0; episode < cGameData::kEpisodeCount; ++episode) {
        mGame.reset();
        ASSERT_TRUE(Build(episode, 0)) << mGame->GetSetupError();
        cPathFinder& paths = mGame->GetScene()->GetPathFinder();
        const FloatPoint start = mGame->GetWaiter()->GetPosition();
        std::int32_t tables = 0;
        for (const cItem* item : mGame->GetSeatItems()) {
            const auto* table = dynamic_cast<const cTable*>(item);
            if (table == nullptr)
                continue;
            ++tables;
            for (const char* name : {"customer0", "customer1"}) {
                const cItemSlot* slot = table->FindSlot(name);
                ASSERT_NE(slot, nullptr) << table->GetName() << " " << name;
                const FloatPoint offset = slot->wayPoints.empty()
                                              ? FloatPoint{slot->x, slot->y}
                                              : FloatPoint{slot->wayPoints.front().x, slot->wayPoints.front().y};
                const FloatPoint end{table->GetPosition().x + offset.x, table->GetPosition().y + offset.y};
                EXPECT_TRUE(paths.FindPath(start, end)) << "episode " << episode << " " << table->GetName() << " "
                                                        << name << " at " << end.x << "," << end.y;
            }
        }
        EXPECT_GT(tables, 1) << "episode " << episode;
    }
}

// A wish to look at or use a thing sends the guest to a place of that thing: every such wish of the
// four episodes has places for a pair, and each can be walked to.
TEST_F(RunningLevelTest, EveryWishPlaceCanBeWalkedTo) {
    for (std::int32_t episode = 0; episode < cGameData::kEpisodeCount; ++episode) {
        mGame.reset();
        Player().SetUpgradeLevel(episode, 0, 1);
        ASSERT_TRUE(Build(episode, 0)) << mGame->GetSetupError();
        cPathFinder& paths = mGame->GetScene()->GetPathFinder();
        const FloatPoint start = mGame->GetWaiter()->GetPosition();
        std::int32_t wishes = 0;
        for (const cAction& action : mGame->GetActions().All()) {
            if (action.type != cAction::kSee && action.type != cAction::kUse)
                continue;
            ++wishes;
            const std::string where = "episode " + std::to_string(episode) + " " + action.name;
            ASSERT_NE(action.target, nullptr) << where;
            const cItemProto* proto = action.target->GetItemProto();
            ASSERT_NE(proto, nullptr) << where;
            const std::int32_t kind = action.type == cAction::kSee ? cItemSlot::kWalk : cItemSlot::kCustomer;
            EXPECT_GE(proto->GetSlotCount(kind), 2) << where;
            for (const cItemSlot& slot : proto->GetSlots()) {
                if (slot.kind != kind)
                    continue;
                const FloatPoint end{action.target->GetPosition().x + slot.x, action.target->GetPosition().y + slot.y};
                EXPECT_TRUE(paths.FindPath(start, end)) << where << " " << slot.name << " at " << end.x << "," << end.y;
            }
        }
        EXPECT_GT(wishes, 0) << "episode " << episode;
    }
}

// The episode's upgrades as the player bought them: the level shows what was bought, hides the
// rest (and the wishes of hidden items), and rounds the cafe's rating to stars. The first episode's
// ratings: location 4, table3 3, table4 4, plants 2 + 3; the rounded maximum 15 makes a star of 3.
// Pictures with pixels to resample, in cel grids of any frame count up to 10 (720 rows).
class ScaledLevelTest : public RunningLevelTest {
protected:
    ScaledLevelTest() : RunningLevelTest(PixelPicture) {}

    static std::unique_ptr<Image> PixelPicture(const std::string&) {
        auto image = std::make_unique<MemoryImage>();
        std::vector<std::uint32_t> pixels(16 * 720);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
        image->SetPixels(pixels.data(), 16, 720, true);
        return image;
    }
};

// A level drawn at another scale than 1 (the bought room, seen whole) has its sprites copied at
// that scale while it is built, as the loading thread builds it: its first frames make none.
TEST_F(ScaledLevelTest, TheSpritesAreCopiedAtTheLevelsScaleWhileItIsBuilt) {
    gUpgradeLists[0].Load("DATA\\MAPS\\episode0.upd");
    Player().SetUpgradeLevel(0, 0, 1);
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    ASSERT_NE(mGame->GetScene()->GetScale(), 1.0f);
    const std::size_t built = mCache.GetScaledCopyCount();
    EXPECT_GT(built, 0u);
    EXPECT_LE(mCache.GetScaledCopyBytes(), cImageCache::kDefaultScaledCopyBudget);
    for (int i = 0; i < 50; ++i) {
        Tick(2);
        Frame();
    }
    EXPECT_EQ(mCache.GetScaledCopyCount(), built) << "a copy was made on a draw";
}

TEST_F(RunningLevelTest, TheBoughtUpgradesFurnishTheLevel) {
    struct Case {
        std::uint8_t location, table3, table4, plants;
        std::int32_t stars;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0}, // 0 points
        {1, 1, 0, 0, 2}, // 7 points: 2.33
        {0, 1, 0, 1, 2}, // 5 points: 1.67
        {1, 1, 1, 2, 5}, // 16 points: 5.33, capped
    };
    gUpgradeLists[0].Load("DATA\\MAPS\\episode0.upd");
    std::size_t withoutTables = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "location " << int{c.location} << " table3 " << int{c.table3} << " table4 "
                                        << int{c.table4} << " plants " << int{c.plants});
        Player().SetUpgradeLevel(0, 0, c.location);
        Player().SetUpgradeLevel(0, 1, c.table3);
        Player().SetUpgradeLevel(0, 2, c.table4);
        Player().SetUpgradeLevel(0, 3, c.plants);
        mGame.reset();
        ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
        EXPECT_EQ(mGame->GetRatingStars(), c.stars);
        const auto shown = [this](const char* name) {
            const cSceneObject* object = mGame->GetScene()->FindObject(name);
            return object != nullptr && !object->HasFlag(cSceneObject::kHidden);
        };
        EXPECT_EQ(shown("teapot_stand"), c.location != 0);
        EXPECT_EQ(shown("bookshelf"), c.location != 0);
        EXPECT_EQ(shown("table3"), c.table3 != 0);
        EXPECT_EQ(shown("table4"), c.table4 != 0);
        EXPECT_EQ(shown("plant_left"), c.plants != 0);
        EXPECT_TRUE(shown("table1"));
        // A hidden item's wish is not in the level's actions.
        EXPECT_EQ(mGame->FindActionByName("book") != nullptr, c.location != 0);
        // The bought tables, and the tea stand of the location, whose places guests take.
        const std::size_t seats = std::size_t{c.table3} + c.table4 + (c.location != 0 ? 1u : 0u);
        if (&c == cases)
            withoutTables = mGame->GetSeatItems().size();
        else
            EXPECT_EQ(mGame->GetSeatItems().size(), withoutTables + seats);
    }
    gUpgradeLists[0].Clear();
}

// Start guests past what the level can hold at once (its seat items and the seat-queue places
// it lets fill) only walk up to a full door and away: 100,000 of them stopped the level, each
// drawn every frame, and 2^31 - 1 never finished building. They are held to that room, and the
// player is told which file asked for more. The sample levels start as their files say.
TEST_F(RunningLevelTest, StartGuestsAreHeldToWhatTheLevelCanHold) {
    const auto parties = [this] {
        std::int32_t guests = 0;
        std::int32_t paired = 0;
        for (const auto& object : mGame->GetScene()->GetPending())
            if (const auto* customer = dynamic_cast<const cCustomer*>(object.get())) {
                ++guests;
                paired += customer->GetPartner() != nullptr ? 1 : 0;
            }
        return guests - paired / 2;
    };
    for (std::int32_t episode = 0; episode < 4; ++episode) {
        std::int32_t busiest = 0;
        for (std::int32_t level = 1; level < 10; ++level)
            if (mData->GetTask(episode, level).start_num > mData->GetTask(episode, busiest).start_num)
                busiest = level;
        mGame.reset();
        ASSERT_TRUE(Build(episode, busiest)) << mGame->GetSetupError();
        EXPECT_EQ(mGame->GetSetupNotice(), "") << "episode " << episode << " level " << busiest;
        EXPECT_EQ(parties(), mData->GetTask(episode, busiest).start_num);
    }
    mGame.reset();
    ASSERT_TRUE(Build(0, 0));
    // The four tables and the tea stand, and the five places of the seat queue of which the
    // task lets four fill.
    ASSERT_EQ(mData->GetTask(0, 0).queue, 4);
    EXPECT_EQ(mGame->GetStartGuestRoom(), 5 + 4);
    for (const std::int32_t asked : {100000, INT32_MAX}) {
        SCOPED_TRACE(asked);
        mData->GetTask(0, 0).start_num = asked;
        mGame.reset();
        ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
        EXPECT_EQ(parties(), 9);
        const std::string& notice = mGame->GetSetupNotice();
        EXPECT_NE(notice.find("task-0-00.ini: start_num " + std::to_string(asked)), std::string::npos) << notice;
        EXPECT_NE(notice.find("starts with 9"), std::string::npos) << notice;
        // The level runs with them.
        Tick(100);
    }
}

} // namespace
} // namespace Orvel::Test
