/*
 * Provides a small cafe in which customers can be run without the real level. The fake level
 * answers the customers' questions from plain public fields that a test sets, and stores their
 * reports in counters and lists that a test reads. The fixture builds the floor, door, queues and
 * tables around it, writing each prototype's ini file before any object of that kind is made. A
 * test then spawns customers, advances the scene with Tick or RunUntil and inspects mGame.
 */
#pragma once

#include "game/objects/GameRandom.h"
#include "game/world/CharacterTypes.h"
#include "game/world/cCustomer.h"
#include "game/world/cCustomerLevel.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cCustomerQueue.h"
#include "game/world/cEntrance.h"
#include "game/world/cEntranceProto.h"
#include "game/world/cTable.h"
#include "game/world/cTableProto.h"

#include "game/world/WorldFixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Orvel::Test {

// The running level as the customers see it: a door, two queues, tables handed out in order,
// the special actions, scripted next wishes, and a record of every report.
class FakeCustomerLevel : public FakeLevel, public cCustomerLevel {
public:
    cEntrance* GetEntrance() override { return entrance; }
    cCustomerQueue& GetSeatQueue() override { return seatQueue; }
    cCustomerQueue& GetExitQueue() override { return exitQueue; }
    // `inside` holds the customers present now, while `entered` counts every entry and is not
    // lowered when somebody leaves.
    void AddCustomerInside(cCustomer& customer) override {
        inside.push_back(&customer);
        ++entered;
    }
    void RemoveCustomerInside(cCustomer& customer) override { std::erase(inside, &customer); }
    const std::vector<cCustomer*>& GetCustomersInside() const override { return inside; }
    // Returns the first table in list order that is not in `reserved`, is in the free state and
    // has nothing in its foot slots; null if there is none. ChangeReservedTables moves only the
    // counter, so a table is held back by its state, its slots or an entry a test puts in
    // `reserved`.
    cObject* FindFreeTable(const cCustomer&) override {
        for (cTable* table : tables)
            if (std::find(reserved.begin(), reserved.end(), table) == reserved.end() &&
                table->GetTableState() == cTable::kFree && table->GetOccupiedCount(cItemSlot::kFoot) == 0)
                return table;
        return nullptr;
    }
    cObject* FindFreePlace(const cCustomer&) override { return nullptr; }
    void ChangeReservedTables(std::int32_t delta) override { reservedTables += delta; }
    // One reserved table is still allowed: with an empty seat queue, a count of 1 gives true and a
    // count of 2 gives false.
    bool IsNobodyWaitingForTable() const override { return reservedTables <= 1 && seatQueue.IsEmpty(); }
    bool IsClosing() const override { return closing; }
    cAction* GetTableAction() override { return FindAction("table"); }
    cAction* GetFoodAction() override { return FindAction("food"); }
    // The fixture's constructor adds the table and food actions but not this one.
    cAction* GetKaraokeAction() override { return FindAction("karaoke"); }
    // Ignores the customer and the previous wish and hands out the scripted wishes front to back,
    // each once. An empty script gives null.
    cAction* ChooseNextWish(cCustomer&, const cAction*, std::int32_t) override {
        if (nextWishes.empty())
            return nullptr;
        cAction* next = nextWishes.front();
        nextWishes.erase(nextWishes.begin());
        return next;
    }
    bool IsFoodReady(const cCustomer&, std::int32_t) override { return foodReady; }
    bool HasKaraokeRoom(std::int32_t) override { return true; }
    std::int32_t GetSingingCount() const override { return singing; }
    void StartSong(cCustomer&) override { ++singing; }
    void EndSong(cCustomer&) override { --singing; }
    std::int32_t GetCafeRating() const override { return rating; }
    // The index is the position in `kinds`: "otter" is 0 and an unknown name gives -1.
    std::int32_t GetKindIndex(std::string_view name) const override {
        const auto found = std::find(kinds.begin(), kinds.end(), name);
        return found == kinds.end() ? -1 : static_cast<std::int32_t>(found - kinds.begin());
    }
    void CountAngryReaction() override { ++angryReactions; }
    void CountAngryDeparture(FloatPoint) override { ++angryDepartures; }
    void ReportServedCustomer(std::int32_t kind, std::int32_t grade, std::int32_t mood, FloatPoint) override {
        served.push_back({kind, grade, mood});
    }
    void ReportServedPair(std::int32_t, std::int32_t, std::int32_t, std::int32_t, FloatPoint) override { ++pairs; }
    void CountVeryHappyCustomer() override { ++veryHappy; }
    void ReportOrder(std::int32_t order, std::int32_t, std::int32_t, FloatPoint) override { orders.push_back(order); }
    void ReportFood(std::int32_t, std::int32_t, std::int32_t, FloatPoint) override { ++foods; }
    void ReportDance(std::int32_t, FloatPoint) override { ++dances; }
    // The parameter hides the member of the same name, hence this->money. The full amount is
    // returned, so nothing is capped here.
    std::int32_t AddMinigameMoney(cCustomer&, std::int32_t money) override {
        this->money += money;
        return money;
    }
    void ShowCaption(const std::string& text, FloatPoint) override { captions.push_back(text); }
    // All three caption calls share one list so that their order is kept; the prefix tells which
    // call a text came through.
    void ShowHeartsCaption(const std::string& text, FloatPoint) override { captions.push_back("hearts " + text); }
    void ShowDanceHeartCaption(const std::string& text, FloatPoint) override {
        captions.push_back("dance heart " + text);
    }
    void ShowReaction(Reaction reaction, FloatPoint) override { reactions.push_back(reaction); }
    // Stores a copy of the name, because a string_view does not keep its characters alive after
    // the call.
    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }

    struct Served {
        std::int32_t kind, grade, mood;
    };
    cEntrance* entrance = nullptr;
    cCustomerQueue seatQueue;
    cCustomerQueue exitQueue;
    std::vector<cCustomer*> inside;
    std::int32_t entered = 0;
    std::vector<cTable*> tables;
    std::vector<cObject*> reserved;
    std::int32_t reservedTables = 0;
    bool closing = false;
    bool foodReady = false;
    std::vector<cAction*> nextWishes;
    std::int32_t singing = 0;
    std::int32_t rating = 0;
    std::vector<std::string> kinds{"otter"};
    std::int32_t angryReactions = 0;
    std::int32_t angryDepartures = 0;
    std::vector<Served> served;
    std::int32_t pairs = 0;
    std::int32_t veryHappy = 0;
    std::vector<std::int32_t> orders;
    std::int32_t foods = 0;
    std::int32_t dances = 0;
    std::int32_t money = 0;
    std::vector<std::string> captions;
    std::vector<Reaction> reactions;
    std::vector<std::string> sounds;
};

// A 600 x 400 floor of 10-unit cells; a door at (500, 350) with the street below and to the
// right; a seat queue leftwards from (440, 300) and an exit queue upwards from (520, 320); two
// tables; customers of the kind "otter" (seated clips all present, want_max 1).
class CustomerTest : public WorldTest {
protected:
    // The order matters: the level is set and the prototypes are registered before the door and
    // tables are made, and each object gets its position before OnSceneLoaded. The scene points at
    // mGame from here on instead of the base fixture's level, so customer reports land in mGame.
    // The fixed seed makes runs repeatable.
    CustomerTest() {
        gRandomSeed = 20261215;
        RegisterCharacterTypes();
        mScene.SetLevel(&mGame);
        cTileMap& grid = mScene.GetWalkGrid();
        // 600 / 10 by 400 / 10 gives 60 x 40 cells. The path finder receives a pointer to this
        // grid, so the grid is set up first.
        grid.Init(600, 400, 10, 10, 0.0f, 0.0f);
        mScene.GetPathFinder().Init(&grid, 256);
        WriteKind();
        WriteDoor();
        WriteTable();
        mGame.seatQueue.SetMode(cCustomerQueue::kSeatQueue);
        // The step of -60 puts the place after (440, 300) at (380, 300); in the exit queue, the
        // step of -40 leads from (520, 320) up to (520, 280).
        mGame.seatQueue.SetLayout({440, 300}, {470, 300}, {-60, 0}, {0, 0}, 3);
        mGame.exitQueue.SetMode(cCustomerQueue::kExitQueue);
        mGame.exitQueue.SetLayout({520, 320}, {540, 320}, {0, -40}, {0, 0}, 3);
        mGame.Add("table", cAction::kAction, 0);
        mGame.Add("food", cAction::kFood, 1, 3);
        mGame.Add("food_back", cAction::kFood, 10);
        mGame.Add("bill", cAction::kCharge, 8);
        mGame.Add("clean", cAction::kCharge, 11);
        mGame.Add("tea", cAction::kAction, 4);
        mEntrance = &Make<cEntrance>(cObject::kTypeEntrance, "entrance", "entrance");
        mEntrance->SetPosition({500, 350});
        mEntrance->OnSceneLoaded();
        mGame.entrance = mEntrance;
        for (FloatPoint at : {FloatPoint{150, 150}, FloatPoint{350, 150}}) {
            cTable& table = Make<cTable>(cObject::kTypeTable, "table", "table");
            table.SetPosition(at);
            table.OnSceneLoaded();
            mGame.tables.push_back(&table);
        }
    }

    // The kind is spread over three files that share the stem "otter", which is what AddProto
    // receives, so all three are written before that call.
    void WriteKind() {
        std::string body = "[default]\nframes=4\ntime=400\nsprx=-50\nspry=-100\nbby=-90\nbbys=94\n";
        // Body clips are written for every action name except idle3, idle4 and idle5, so this kind
        // has no section for those. The string_view is turned into a std::string because the two
        // cannot be joined with + directly.
        for (std::string_view action : cCustomerProto::ActionNames())
            if (action != "idle3" && action != "idle4" && action != "idle5")
                body += "[" + std::string(action) + "]\nname=otter_" + std::string(action) + ".tga\n";
        std::string stay = "[param]\nspeed=2\nwant_max=1\nlevel=0\nsound_happy=OTTER_HAPPY\nsound_angry=OTTER_ANGRY\n"
                           "[default]\nframes=4\ntime=400\nsprx=-40\nspry=-100\nbbx=20\nbbxs=40\nbby=-120\nbbys=124\n";
        // Writes one section for each pair of stand and row, named stand_row, so no seated clip is
        // missing.
        for (std::string_view stand : cCustomerProto::StandNames())
            for (std::string_view row : cCustomerProto::RowNames())
                stay += "[" + std::string(stand) + "_" + std::string(row) + "]\nname=otter_" + std::string(stand) +
                        "_" + std::string(row) + ".tga\n";
        Write("otter_stay.ini", stay);
        Write("otter_body.ini", body);
        Write("otter_foot.ini", "[default]\nframes=4\ntime=400\n[idle0]\nname=foot.tga\n[eat]\nname=foot.tga\n");
        AddProto<cCustomerProto>("otter", "otter");
    }

    // Positions are offsets from the door, and the last way point of each slot equals the slot's
    // own x and y. With the door at (500, 350), enter ends at (500, 310) on the floor, while exit
    // ends at (500, 410), past the floor's lower edge at 400. Moving the door or changing the
    // floor size shifts which points are walkable.
    void WriteDoor() {
        Write("entrance.ini", "[main]\nmove_delta=20\nmove_time=100\n"
                              "[slot0]\nname=way2enter0\nx=30\ny=40\nway0_x=90\nway0_y=40\nway1_x=30\nway1_y=40\n"
                              "[slot1]\nname=way2enter1\nx=-30\ny=40\nway0_x=-30\nway0_y=90\nway1_x=-30\nway1_y=40\n"
                              "[slot2]\nname=enter\nx=0\ny=-40\nway0_x=0\nway0_y=40\nway1_x=0\nway1_y=0\n"
                              "way2_x=0\nway2_y=-40\n"
                              "[slot3]\nname=exit\nx=0\ny=60\nway0_x=20\nway0_y=-30\nway1_x=0\nway1_y=0\nway2_x=0\n"
                              "way2_y=60\n"
                              "[slot4]\nname=way2leave0\nx=90\ny=60\nway0_x=0\nway0_y=60\nway1_x=90\nway1_y=60\n"
                              "[slot5]\nname=way2leave1\nx=0\ny=120\nway0_x=0\nway0_y=60\nway1_x=0\nway1_y=120\n");
        AddProto<cEntranceProto>("entrance", "entrance.ini");
    }

    // Offsets again count from the object: the table at (150, 150) seats customer0 at (110, 150)
    // and its waiter stands at (150, 190). Only the customer slots carry way points, and each path
    // ends on the seat itself.
    void WriteTable() {
        Write("table.ini", "[main]\nicon_x=0\nicon_y=-80\n"
                           "[slot0]\nname=customer0\nx=-40\ny=0\nway0_x=-60\nway0_y=30\nway1_x=-40\nway1_y=0\n"
                           "[slot1]\nname=customer1\nx=40\ny=0\nflip_x=1\nway0_x=60\nway0_y=30\nway1_x=40\nway1_y=0\n"
                           "[slot2]\nname=foot0\nx=-30\ny=10\n[slot3]\nname=foot1\nx=30\ny=10\n"
                           "[slot4]\nname=waiter\nx=0\ny=40\n[slot5]\nname=plate0\nx=-15\ny=-5\n"
                           "[slot6]\nname=plate1\nx=15\ny=-5\n[slot7]\nname=plate2\nx=0\ny=-5\n"
                           "[slot8]\nname=trash\nx=0\ny=-10\n");
        AddProto<cTableProto>("table", "table.ini");
    }

    // The spawn info is set before OnSceneLoaded. SetSpawnInfo takes the fraction before the side,
    // the reverse of this parameter list; bool and float convert silently, so a mix-up would still
    // compile.
    cCustomer& Spawn(const std::string& name, std::int32_t seat = 0, bool side = true, float fraction = 0.0f) {
        cCustomer& customer = Make<cCustomer>(cObject::kTypeCustomer, "otter", name);
        customer.SetSpawnInfo(seat, fraction, side);
        customer.OnSceneLoaded();
        return customer;
    }

    // One 10 ms tick of the level's scene.
    void Tick() {
        mScene.TickWaitTimers();
        mScene.Update();
        mScene.PurgeDeadObjects();
    }

    // Ticks until the predicate holds; false after `limit` ticks.
    template <typename Predicate>
    bool RunUntil(Predicate predicate, int limit = 6000) {
        for (int tick = 0; tick < limit; ++tick) {
            if (predicate())
                return true;
            Tick();
        }
        return predicate();
    }

    // Looks the object up by name, which still works after the scene has purged it, when a kept
    // reference would dangle.
    bool IsAlive(const std::string& name) const { return mScene.FindObject(name) != nullptr; }

    FakeCustomerLevel mGame;
    cEntrance* mEntrance = nullptr;
};

} // namespace Orvel::Test
