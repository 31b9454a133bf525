// The sample data set's level files: every episode's scene, walk grid, actions, prototype lists and
// food menu, and all forty task files, read by the game's own readers.

#include "game/objects/IniReader.h"
#include "game/services/GameHelpers.h"
#include "game/services/IniSectionList.h"
#include "game/world/LayerFileOutlines.h"
#include "game/world/OrderKinds.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/SceneObjectFactory.h"
#include "game/world/cGameData.h"
#include "game/world/cPathFinder.h"
#include "game/world/cTask.h"
#include "game/world/cTileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Orvel::Test {
namespace {

constexpr std::array<std::string_view, 9> kCustomerKinds{"beaver", "panda", "cat",      "fox",  "dog",
                                                         "turtle", "bunny", "squirrel", "sheep"};

class SampleLevelData : public testing::TestWithParam<std::int32_t> {
protected:
    SampleLevelData() : mPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata" / "files");
    }
    ~SampleLevelData() override {
        std::filesystem::current_path(mPrevious);
        IniFileFreeCache();
    }
    std::string Base() const { return EpisodeFilePath(GetParam(), ""); }

    // The seat queue's places from its front, each with both seats, and the noise added to each.
    struct SeatQueuePlace {
        std::int32_t index;
        const char* seat;
        FloatPoint at;
    };
    struct SeatQueue {
        std::vector<SeatQueuePlace> places;
        FloatPoint noise;
    };
    SeatQueue ReadSeatQueue() const {
        const std::string map = Base() + ".map";
        const FloatPoint step{ReadIniFloat(map, "seat_queue", "step_x"), ReadIniFloat(map, "seat_queue", "step_y")};
        SeatQueue queue{{}, {ReadIniFloat(map, "seat_queue", "noise_x"), ReadIniFloat(map, "seat_queue", "noise_y")}};
        for (std::int32_t n = 0; n < ReadIniInt(map, "seat_queue", "queue_size"); ++n)
            for (const char* seat : {"pos0", "pos1"})
                queue.places.push_back(
                    {n,
                     seat,
                     {ReadIniFloat(map, "seat_queue", std::string(seat) + "_x") + step.x * static_cast<float>(n),
                      ReadIniFloat(map, "seat_queue", std::string(seat) + "_y") + step.y * static_cast<float>(n)}});
        return queue;
    }

    std::filesystem::path mPrevious;
};

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_P(SampleLevelData, TheSceneHasItsLayersQueuesAndPeople) {
    const auto map = ListIniSectionNames(Base() + ".map");
    ASSERT_TRUE(map);
    for (const char* section : {"map", "elem", "corner", "behind_window", "seat_queue", "exit_queue"})
        EXPECT_TRUE(Contains(*map, section)) << section;
    for (const char* extension : {".bk0", ".bk1", ".obj", ".frt"}) {
        const std::string file = Base() + extension;
        const auto sections = ListIniSectionNames(file);
        ASSERT_TRUE(sections) << file;
        EXPECT_FALSE(sections->empty()) << file;
        for (const std::string& section : *sections) {
            const std::string type = ReadIniString(file, section, "type");
            const auto names = SceneObjectTypeNames();
            EXPECT_TRUE(type.empty() || std::find(names.begin(), names.end(), type) != names.end()) << section;
        }
    }
    const auto objects = ListIniSectionNames(Base() + ".obj");
    for (const char* name : {"hero0", "kitchen", "cook0", "entrance0", "table1", "table4"})
        EXPECT_TRUE(Contains(*objects, name)) << name;
}

// A mirrored picture turns about the middle of its box; without a box of its own the box starts at
// the foot (x 0) and the picture lands one picture width to the right (the right front plant was
// drawn outside the room). So every mirrored picture's box starts where the picture does.
TEST_P(SampleLevelData, MirroredPicturesTurnAboutTheirOwnMiddle) {
    std::int32_t mirrored = 0;
    for (const char* extension : {".bk0", ".bk1", ".obj", ".frt"}) {
        const std::string file = Base() + extension;
        for (const std::string& section : ListIniSectionNames(file).value_or(std::vector<std::string>{})) {
            if (ReadIniInt(file, section, "flip_x") == 0 || ReadIniString(file, section, "name").empty())
                continue;
            ++mirrored;
            EXPECT_EQ(ReadIniInt(file, section, "bbx"), ReadIniInt(file, section, "sprx")) << file << " " << section;
            EXPECT_GT(ReadIniInt(file, section, "bbxs"), 0) << file << " " << section;
        }
    }
    EXPECT_GT(mirrored, 0);
}

// A point of the door's slot: where a guest walking in or out is routed to first.
FloatPoint DoorSlotStart(const FloatPoint& door, std::string_view slotName) {
    const std::string entrance = ReadIniString(cGameData::kCommonProtoFile, "entrance", "path");
    for (const std::string& section : ListIniSectionNames(entrance).value_or(std::vector<std::string>{}))
        if (ReadIniString(entrance, section, "name") == slotName)
            return {door.x + ReadIniFloat(entrance, section, "way0_x"),
                    door.y + ReadIniFloat(entrance, section, "way0_y")};
    ADD_FAILURE() << "no door slot " << slotName;
    return door;
}

FloatPoint ObjectPosition(const std::string& objects, const std::string& section) {
    return {ReadIniFloat(objects, section, "x") - 700.0f, ReadIniFloat(objects, section, "y")};
}

// The cafe's view before the back room is bought: 1024 x 768 from the top of the room, centred;
// a point counts as in it when it lies that margin inside the edges.
bool InFirstView(const FloatPoint& p, float marginX, float marginY) {
    return p.x >= -512.0f + marginX && p.x <= 512.0f - marginX && p.y >= 0 && p.y <= 768.0f - marginY;
}

// Items that only the location upgrade (the back room), or an upgrade needing its space, brings in.
std::vector<std::string> BackRoomItems(const std::string& upgrades) {
    std::vector<std::string> items;
    for (const std::string& upgrade : ListIniSectionNames(upgrades).value_or(std::vector<std::string>{})) {
        const bool location = ReadIniString(upgrades, upgrade, "group") == "location";
        for (std::int32_t level = 0; level < 8; ++level) {
            const std::string n = std::to_string(level);
            if (!location && ReadIniInt(upgrades, upgrade, "need_space" + n) == 0)
                continue;
            for (std::int32_t i = 0; i < 8; ++i) {
                const std::string item = ReadIniString(upgrades, upgrade, "item" + n + "_" + std::to_string(i));
                if (!item.empty())
                    items.push_back(item);
            }
        }
    }
    return items;
}

// The walk grid as the place-bound objects' outlines block it: the waiter reaches every seat, the
// kitchen, the queue and the door, and guests walk from the door to the queue and back.
TEST_P(SampleLevelData, TheWaiterCanWalkEverywhereHeServes) {
    const std::string objects = Base() + ".obj";
    cTileMap grid;
    ASSERT_TRUE(grid.LoadFromMapFile(Base() + ".map"));
    EXPECT_EQ(grid.GetColumns(), 44);
    EXPECT_EQ(grid.GetRows(), 33);
    auto position = [&](const std::string& section) { return ObjectPosition(objects, section); };
    const std::vector<std::string> sections = ListIniSectionNames(objects).value_or(std::vector<std::string>{});
    const std::size_t blockers = BlockSceneOutlines(grid, Base());
    EXPECT_GE(blockers, 8u);
    cPathFinder finder;
    finder.Init(&grid, 1500);
    const FloatPoint waiter = position("hero0");
    const FloatPoint inside = DoorSlotStart(position("entrance0"), "enter");
    const FloatPoint outside = DoorSlotStart(position("entrance0"), "exit");
    const std::string map = Base() + ".map";
    std::vector<FloatPoint> goals{inside, outside, {position("kitchen").x, position("kitchen").y + 110.0f}};
    // Both seats of every queue place.
    for (const char* queue : {"seat_queue", "exit_queue"}) {
        const FloatPoint step{ReadIniFloat(map, queue, "step_x"), ReadIniFloat(map, queue, "step_y")};
        for (std::int32_t n = 0; n < ReadIniInt(map, queue, "queue_size"); ++n)
            for (const char* seat : {"pos0", "pos1"})
                goals.push_back({ReadIniFloat(map, queue, std::string(seat) + "_x") + step.x * static_cast<float>(n),
                                 ReadIniFloat(map, queue, std::string(seat) + "_y") + step.y * static_cast<float>(n)});
    }
    // Where the waiter stands to serve each table.
    for (const std::string& section : sections)
        if (section.starts_with("table"))
            goals.push_back({position(section).x, position(section).y + 70.0f});
    for (const FloatPoint& goal : goals) {
        EXPECT_TRUE(finder.FindPath(waiter, goal)) << goal.x << ", " << goal.y;
        EXPECT_TRUE(finder.FindPath(inside, goal)) << goal.x << ", " << goal.y;
        EXPECT_TRUE(finder.FindPath(goal, outside)) << goal.x << ", " << goal.y;
    }
}

// Before the location upgrade the level shows only x -512..512, y 0..768 of the room: the door,
// both queues, the kitchen, the staff and every table not waiting for that upgrade's space must
// stand inside it, with room for a guest's width, the waiter's serving place and the tables' chairs.
TEST_P(SampleLevelData, TheFirstViewShowsEverythingALevelNeeds) {
    const std::string objects = Base() + ".obj";
    const std::string upgrades = Base() + ".upd";
    const auto inView = [](const FloatPoint& p) { return InFirstView(p, 40.0f, 20.0f); };
    const std::vector<std::string> later = BackRoomItems(upgrades);
    for (const std::string& section : ListIniSectionNames(objects).value_or(std::vector<std::string>{})) {
        if (Contains(later, section))
            continue;
        const FloatPoint at = ObjectPosition(objects, section);
        EXPECT_TRUE(inView(at)) << section << " at " << at.x << ", " << at.y;
        if (section.starts_with("table")) {
            EXPECT_TRUE(inView({at.x, at.y + 70.0f})) << section << "'s serving place";
            // The chairs stand 92 to either side; a seated guest reaches 58 beyond the seat.
            EXPECT_TRUE(at.x - 150.0f >= -512.0f && at.x + 150.0f <= 512.0f) << section << "'s chairs and guests";
        }
    }
    const FloatPoint door = ObjectPosition(objects, "entrance0");
    EXPECT_TRUE(inView(DoorSlotStart(door, "enter")));
    EXPECT_TRUE(inView(DoorSlotStart(door, "exit")));
    const std::string map = Base() + ".map";
    for (const char* queue : {"seat_queue", "exit_queue"}) {
        const FloatPoint step{ReadIniFloat(map, queue, "step_x"), ReadIniFloat(map, queue, "step_y")};
        const FloatPoint noise{ReadIniFloat(map, queue, "noise_x"), ReadIniFloat(map, queue, "noise_y")};
        const std::int32_t places = ReadIniInt(map, queue, "queue_size");
        EXPECT_GT(places, 0) << queue;
        for (const char* seat : {"pos0", "pos1"}) {
            const FloatPoint front{ReadIniFloat(map, queue, std::string(seat) + "_x"),
                                   ReadIniFloat(map, queue, std::string(seat) + "_y")};
            for (std::int32_t n = 0; n < places; ++n)
                for (const float corner : {-1.0f, 1.0f})
                    EXPECT_TRUE(inView({front.x + step.x * static_cast<float>(n) + noise.x * corner,
                                        front.y + step.y * static_cast<float>(n) + noise.y * corner}))
                        << queue << " " << seat << " place " << n;
        }
    }
}

// Every waiting guest shows its five patience hearts in a row above its box (16 px pictures one
// width apart), at the height of its kind's box top.
constexpr float kHeartSize = 16.0f;
constexpr float kHeartRowWidth = 5.0f * kHeartSize;

// How far apart the kinds' box tops lie: two guests' rows stand as far apart in height as their
// feet, give or take this.
float BoxTopSpread() {
    float highestTop = 0.0f;
    float lowestTop = -1000.0f;
    for (const std::string_view kind : kCustomerKinds) {
        const std::string stay = "data/objects/" + std::string(kind) + "/" + std::string(kind) + "_stay.ini";
        const auto top = static_cast<float>(ReadIniInt(stay, "default", "bby"));
        EXPECT_LT(top, 0.0f) << stay;
        highestTop = std::min(highestTop, top);
        lowestTop = std::max(lowestTop, top);
    }
    return lowestTop - highestTop;
}

// Two guests with their feet at a and b, each moved by up to `slack` towards the other: their rows
// of hearts miss each other, whatever kinds they are.
bool HeartRowsApart(const FloatPoint& a, const FloatPoint& b, const FloatPoint& slack, float topSpread) {
    if (std::abs(a.x - b.x) - slack.x >= kHeartRowWidth)
        return true;
    return std::abs(a.y - b.y) - topSpread - slack.y >= kHeartSize;
}

// Wherever two guests stand at their queue places their rows must not cover each other, wherever
// the random noise of each place puts them (a pair shares a place, so no noise parts its two guests).
TEST_P(SampleLevelData, QueuedGuestsNeverCoverEachOthersHearts) {
    const float spread = BoxTopSpread();
    const std::string map = Base() + ".map";
    for (const char* queue : {"seat_queue", "exit_queue"}) {
        const FloatPoint step{ReadIniFloat(map, queue, "step_x"), ReadIniFloat(map, queue, "step_y")};
        const FloatPoint noise{ReadIniFloat(map, queue, "noise_x"), ReadIniFloat(map, queue, "noise_y")};
        const std::int32_t places = ReadIniInt(map, queue, "queue_size");
        std::vector<FloatPoint> feet;
        std::vector<std::int32_t> placeOf;
        for (std::int32_t n = 0; n < places; ++n) {
            for (const char* seat : {"pos0", "pos1"}) {
                feet.push_back({ReadIniFloat(map, queue, std::string(seat) + "_x") + step.x * static_cast<float>(n),
                                ReadIniFloat(map, queue, std::string(seat) + "_y") + step.y * static_cast<float>(n)});
                placeOf.push_back(n);
            }
        }
        for (std::size_t a = 0; a < feet.size(); ++a) {
            for (std::size_t b = a + 1; b < feet.size(); ++b) {
                // Two places each move by up to their noise, towards each other at worst.
                const bool samePlace = placeOf[a] == placeOf[b];
                const FloatPoint slack =
                    samePlace ? FloatPoint{0.0f, 0.0f} : FloatPoint{2.0f * std::abs(noise.x), 2.0f * std::abs(noise.y)};
                EXPECT_TRUE(HeartRowsApart(feet[a], feet[b], slack, spread))
                    << queue << ": guests " << a << " and " << b << " at (" << feet[a].x << ", " << feet[a].y
                    << ") and (" << feet[b].x << ", " << feet[b].y << ")";
            }
        }
    }
}

// A pair waiting at a thing, or guests using or looking at it together, stand on its places
// ("customer0", "customer1", ... and "walk0", "walk1", ...): no two of those put one guest's
// hearts over another's.
TEST_P(SampleLevelData, GuestsAtAThingNeverCoverEachOthersHearts) {
    const float spread = BoxTopSpread();
    const std::string prototypes = Base() + ".prt";
    std::int32_t things = 0;
    for (const std::string& section : ListIniSectionNames(prototypes).value_or(std::vector<std::string>{})) {
        if (ReadIniString(prototypes, section, "type") != "item")
            continue;
        const std::string file = ReadIniString(prototypes, section, "path");
        std::vector<std::pair<std::string, FloatPoint>> places;
        for (const std::string& slot : ListIniSectionNames(file).value_or(std::vector<std::string>{})) {
            const std::string name = ReadIniString(file, slot, "name");
            if (name.starts_with("customer") || name.starts_with("walk"))
                places.emplace_back(name, FloatPoint{ReadIniFloat(file, slot, "x"), ReadIniFloat(file, slot, "y")});
        }
        things += places.size() >= 2 ? 1 : 0;
        for (std::size_t a = 0; a < places.size(); ++a)
            for (std::size_t b = a + 1; b < places.size(); ++b)
                EXPECT_TRUE(HeartRowsApart(places[a].second, places[b].second, {0.0f, 0.0f}, spread))
                    << section << ": " << places[a].first << " at (" << places[a].second.x << ", " << places[a].second.y
                    << ") and " << places[b].first << " at (" << places[b].second.x << ", " << places[b].second.y
                    << ")";
    }
    EXPECT_GT(things, 0) << "no thing with places for a pair";
}

// The widest kind's box: two guests' bodies nearer than this across may cover each other.
float WidestBox() {
    float widest = 0.0f;
    for (const std::string_view kind : kCustomerKinds) {
        const std::string stay = "data/objects/" + std::string(kind) + "/" + std::string(kind) + "_stay.ini";
        widest = std::max(widest, static_cast<float>(ReadIniInt(stay, "default", "bbxs")));
    }
    return widest;
}

// Where a thing's guests stand: its "customer" and "walk" places, each at the thing.
struct ThingPlace {
    std::string name;
    FloatPoint at;
};
std::vector<ThingPlace> ThingPlaces(const std::string& objects, const std::string& thing, std::int32_t episode) {
    const std::string key = ReadIniString(objects, thing, "sub_type");
    std::string proto = ReadIniString(EpisodeFilePath(episode, ".prt"), key, "path");
    if (proto.empty())
        proto = ReadIniString(cGameData::kCommonProtoFile, key, "path");
    const FloatPoint at = ObjectPosition(objects, thing);
    std::vector<ThingPlace> places;
    for (const std::string& slot : ListIniSectionNames(proto).value_or(std::vector<std::string>{})) {
        const std::string name = ReadIniString(proto, slot, "name");
        if (name.starts_with("customer") || name.starts_with("walk"))
            places.push_back({name, {at.x + ReadIniFloat(proto, slot, "x"), at.y + ReadIniFloat(proto, slot, "y")}});
    }
    return places;
}

// Guests singing, using or looking at a thing together stand on its places at once: no two may
// put one guest's body over another's (less than the widest kind's box apart across while less
// than a body's depth apart; 65 deep and 50 across, the one in front hid the one behind), and
// each is a walkable cell a guest reaches from the door.
TEST_P(SampleLevelData, GuestsAtAThingStandApartOnPlacesTheyReach) {
    constexpr float kBodyDepth = 70.0f;
    const float widest = WidestBox();
    ASSERT_GT(widest, 0.0f);
    const std::string objects = Base() + ".obj";
    cTileMap grid;
    ASSERT_TRUE(grid.LoadFromMapFile(Base() + ".map"));
    BlockSceneOutlines(grid, Base());
    cPathFinder finder;
    finder.Init(&grid, 1500);
    const FloatPoint inside = DoorSlotStart(ObjectPosition(objects, "entrance0"), "enter");
    std::int32_t places = 0;
    for (const std::string& thing : ListIniSectionNames(objects).value_or(std::vector<std::string>{})) {
        if (ReadIniString(objects, thing, "type") != "item")
            continue;
        const std::vector<ThingPlace> at = ThingPlaces(objects, thing, GetParam());
        places += static_cast<std::int32_t>(at.size());
        for (std::size_t a = 0; a < at.size(); ++a) {
            EXPECT_TRUE(finder.FindPath(inside, at[a].at))
                << thing << ": " << at[a].name << " at (" << at[a].at.x << ", " << at[a].at.y << ")";
            for (std::size_t b = a + 1; b < at.size(); ++b)
                EXPECT_TRUE(std::abs(at[a].at.x - at[b].at.x) >= widest ||
                            std::abs(at[a].at.y - at[b].at.y) >= kBodyDepth)
                    << thing << ": " << at[a].name << " at (" << at[a].at.x << ", " << at[a].at.y << ") and "
                    << at[b].name << " at (" << at[b].at.x << ", " << at[b].at.y << ")";
        }
    }
    EXPECT_GT(places, 0) << "no thing with places for guests";
}

// A guest steps in through the door onto its "enter" point and then walks to its queue place: no
// queued guest may stand on that point, or every newcomer appears on top of the queue's front. A
// place in the same row (feet less than a body's depth apart, give or take the noise) stands at
// least the widest kind's box away from it.
TEST_P(SampleLevelData, TheSeatQueueLeavesTheDoorsWayInFree) {
    constexpr float kBodyDepth = 60.0f;
    const float widest = WidestBox();
    ASSERT_GT(widest, 0.0f);
    const FloatPoint enter = DoorSlotStart(ObjectPosition(Base() + ".obj", "entrance0"), "enter");
    const SeatQueue queue = ReadSeatQueue();
    for (const auto& [n, seat, place] : queue.places) {
        if (std::abs(place.y - enter.y) - std::abs(queue.noise.y) >= kBodyDepth)
            continue;
        EXPECT_GE(std::abs(place.x - enter.x) - std::abs(queue.noise.x), widest)
            << seat << " place " << n << " at (" << place.x << ", " << place.y << "), the way in at (" << enter.x
            << ", " << enter.y << ")";
    }
}

// A guest coming in walks from the door's "enter" point to the back of the seat queue: the queue
// grows toward the door, each place of a row nearer to it than the one before, so that walk passes
// none of the guests already waiting (with the front at the door it crossed every one of them).
TEST_P(SampleLevelData, TheSeatQueueGrowsTowardTheDoor) {
    const FloatPoint enter = DoorSlotStart(ObjectPosition(Base() + ".obj", "entrance0"), "enter");
    const std::string map = Base() + ".map";
    const FloatPoint step{ReadIniFloat(map, "seat_queue", "step_x"), ReadIniFloat(map, "seat_queue", "step_y")};
    const FloatPoint noise{ReadIniFloat(map, "seat_queue", "noise_x"), ReadIniFloat(map, "seat_queue", "noise_y")};
    for (const char* seat : {"pos0", "pos1"}) {
        const FloatPoint front{ReadIniFloat(map, "seat_queue", std::string(seat) + "_x"),
                               ReadIniFloat(map, "seat_queue", std::string(seat) + "_y")};
        for (std::int32_t n = 1; n < ReadIniInt(map, "seat_queue", "queue_size"); ++n) {
            const float before = std::abs(front.x + step.x * static_cast<float>(n - 1) - enter.x);
            const float back = std::abs(front.x + step.x * static_cast<float>(n) - enter.x);
            EXPECT_LT(back + 2.0f * std::abs(noise.x), before)
                << seat << " place " << n << " lies " << back << " from the way in, place " << n - 1 << " " << before;
        }
    }
}

// The first guests of a level walk to the seat queue's front while the waiter still stands where
// he starts: no seat of any place may put a guest on him (a body's width apart, or a body's depth).
TEST_P(SampleLevelData, TheWaiterStartsClearOfTheSeatQueue) {
    constexpr float kBodyWidth = 60.0f;
    constexpr float kBodyDepth = 60.0f;
    const FloatPoint waiter = ObjectPosition(Base() + ".obj", "hero0");
    const SeatQueue queue = ReadSeatQueue();
    for (const auto& [n, seat, place] : queue.places)
        EXPECT_TRUE(std::abs(place.x - waiter.x) - std::abs(queue.noise.x) >= kBodyWidth ||
                    std::abs(place.y - waiter.y) - std::abs(queue.noise.y) >= kBodyDepth)
            << seat << " place " << n << " at (" << place.x << ", " << place.y << "), the waiter at (" << waiter.x
            << ", " << waiter.y << ")";
}

// Each table has its rug on the floor layer at its foot, and an upgrade that brings a table brings
// its rug in the same level, so a place not bought shows bare floor rather than an empty rug.
TEST_P(SampleLevelData, EveryTableHasItsRugShownWithIt) {
    const std::string objects = Base() + ".obj";
    const std::string floor = Base() + ".bk0";
    const std::string upgrades = Base() + ".upd";
    for (const std::string& table : ListIniSectionNames(objects).value_or(std::vector<std::string>{})) {
        if (!table.starts_with("table"))
            continue;
        const std::string rug = "rug" + table.substr(5);
        EXPECT_EQ(ReadIniFloat(floor, rug, "x"), ReadIniFloat(objects, table, "x")) << rug;
        EXPECT_EQ(ReadIniFloat(floor, rug, "y"), ReadIniFloat(objects, table, "y") - 6.0f) << rug;
    }
    for (const std::string& upgrade : ListIniSectionNames(upgrades).value_or(std::vector<std::string>{})) {
        for (std::int32_t level = 0; level < 8; ++level) {
            std::vector<std::string> items;
            for (std::int32_t i = 0; i < 8; ++i)
                items.push_back(
                    ReadIniString(upgrades, upgrade, "item" + std::to_string(level) + "_" + std::to_string(i)));
            for (const std::string& item : items) {
                if (item.starts_with("table")) {
                    EXPECT_TRUE(Contains(items, "rug" + item.substr(5)))
                        << upgrade << " level " << level << ": " << item;
                }
            }
        }
    }
}

// Once bought, the back room shows the whole room: what it brings stands in the part that only it
// shows (beside or below the first view), or that part stays bare while the first view crowds.
TEST_P(SampleLevelData, TheBackRoomFurnishesThePartOnlyItShows) {
    const std::vector<std::string> items = BackRoomItems(Base() + ".upd");
    ASSERT_FALSE(items.empty());
    bool below = false;
    for (const std::string& item : items) {
        std::string file;
        for (const char* extension : {".obj", ".frt"})
            if (Contains(ListIniSectionNames(Base() + extension).value_or(std::vector<std::string>{}), item))
                file = Base() + extension;
        if (file.empty())
            continue; // the parts a table draws itself (its chairs) have no section of their own
        const FloatPoint at = ObjectPosition(file, item);
        EXPECT_FALSE(InFirstView(at, 0.0f, 0.0f)) << item << " at " << at.x << ", " << at.y;
        below = below || at.y > 768.0f;
    }
    EXPECT_TRUE(below) << "nothing in the room's lower part";
}

TEST_P(SampleLevelData, ActionsMenusAndPrototypeListsAreComplete) {
    const std::string actions = Base() + ".act";
    const auto sections = ListIniSectionNames(actions);
    ASSERT_TRUE(sections);
    struct Special {
        const char* type;
        const char* id;
        const char* mini;
    };
    for (const Special& special :
         {Special{"action", "table", ""}, Special{"food", "food", "menu"}, Special{"food", "food_back", ""},
          Special{"charge", "bill", ""}, Special{"charge", "bill", "money"}, Special{"charge", "clean", ""}}) {
        const bool found = std::any_of(sections->begin(), sections->end(), [&](const std::string& s) {
            return ReadIniString(actions, s, "type") == special.type && ReadIniString(actions, s, "id") == special.id &&
                   ReadIniString(actions, s, "mini") == special.mini;
        });
        EXPECT_TRUE(found) << special.id << " " << special.mini;
    }
    // The INI reader merges sections of one name, so a second one would change the first.
    auto names = *sections;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a section name repeats in " << actions;
    for (const std::string& s : *sections) {
        const std::string id = ReadIniString(actions, s, "id");
        EXPECT_EQ(OrderKindNames()[static_cast<std::size_t>(FindNameIndex(OrderKindNames(), id))], id) << s;
    }

    const std::string menu = Base() + ".mel";
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(ReadIniString(menu, "food" + std::to_string(i), "name").empty()) << i;
        EXPECT_FALSE(ReadIniString(menu, "food" + std::to_string(i), "image").empty()) << i;
    }
    for (const std::string& list : {Base() + ".prt", std::string(cGameData::kCommonProtoFile)}) {
        const auto protos = ListIniSectionNames(list);
        ASSERT_TRUE(protos) << list;
        for (const std::string& s : *protos) {
            const std::string type = ReadIniString(list, s, "type");
            EXPECT_NE(std::find(ProtoTypeNames().begin(), ProtoTypeNames().end(), type), ProtoTypeNames().end()) << s;
            EXPECT_FALSE(ReadIniString(list, s, "path").empty()) << s;
        }
    }
}

TEST_P(SampleLevelData, EveryLevelHasATimeCustomersAndGoalsThatExist) {
    std::int32_t previousCap = 0;
    for (std::int32_t level = 0; level < 10; ++level) {
        cTask task;
        ASSERT_TRUE(task.Read(TaskFilePath(GetParam(), level), u":")) << level;
        EXPECT_GE(task.time, 60000) << level;
        EXPECT_GT(task.start_num, 0) << level;
        EXPECT_GT(task.respawn_base, 0) << level;
        EXPECT_GT(task.cap0, previousCap) << level;
        previousCap = task.cap0;
        std::int32_t kinds = 0;
        for (const std::string* kind : {&task.c0, &task.c1, &task.c2, &task.c3}) {
            if (kind->empty())
                continue;
            ++kinds;
            EXPECT_NE(std::find(kCustomerKinds.begin(), kCustomerKinds.end(), *kind), kCustomerKinds.end()) << *kind;
        }
        EXPECT_GE(kinds, 2) << level;
        ASSERT_GE(task.goals.size(), 1u) << level;
        for (const cTaskGoal& goal : task.goals) {
            EXPECT_NE(goal.type, cTaskGoal::kNone) << level;
            EXPECT_TRUE(goal.count > 0 || goal.time > 0) << level;
            if (goal.type == cTaskGoal::kFood) {
                EXPECT_TRUE(goal.index >= 0 && goal.index < 6) << level;
            }
            if (goal.type == cTaskGoal::kSimCustomer) {
                EXPECT_LT(goal.index, kinds) << level;
            }
            if (!goal.order.empty()) {
                EXPECT_EQ(OrderKindNames()[static_cast<std::size_t>(goal.index)], goal.order) << level;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Episodes, SampleLevelData, testing::Values(0, 1, 2, 3));

// A character on a slot is drawn with the item, in the order of the slots' levels (the item
// itself at 0, a slot of the same level before it). The waiter serves from in front of tables and
// stands, so his slot's level must put him over the item and over everything on a slot further
// back: chairs, seated guests and plates.
TEST(SampleMiscData, TheWaiterIsDrawnInFrontOfWhatHeServes) {
    const std::filesystem::path objects =
        std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata" / "files" / "data" / "objects";
    std::int32_t checked = 0;
    for (const char* folder : {"table", "items"}) {
        for (const auto& entry : std::filesystem::directory_iterator(objects / folder)) {
            const std::string file = entry.path().string();
            const std::vector<std::string> slots = ListIniSectionNames(file).value_or(std::vector<std::string>{});
            const auto waiter = std::find_if(slots.begin(), slots.end(), [&](const std::string& section) {
                return ReadIniString(file, section, "name") == "waiter";
            });
            if (waiter == slots.end())
                continue;
            ++checked;
            const std::int32_t level = ReadIniInt(file, *waiter, "level");
            const float y = ReadIniFloat(file, *waiter, "y");
            EXPECT_GT(level, 0) << file;
            for (const std::string& section : slots) {
                if (section == *waiter || !section.starts_with("slot") || ReadIniFloat(file, section, "y") >= y)
                    continue;
                EXPECT_GT(level, ReadIniInt(file, section, "level")) << file << " " << section;
            }
        }
    }
    EXPECT_GE(checked, 14);
}

TEST(SampleMiscData, EveryIconAndClipSectionIsThere) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata" / "files");
    const auto sections = ListIniSectionNames(cGameData::kMiscFile);
    ASSERT_TRUE(sections);
    std::vector<std::string> icons{"marker0",   "marker1",  "marker2",    "marker3",    "marker4",   "marker5",
                                   "map_empty", "map_fail", "map_normal", "map_master", "map_expert"};
    for (std::string_view carry : CarryKindNames())
        icons.emplace_back(carry);
    EXPECT_EQ(icons.size(), 31u);
    for (const std::string& icon : icons)
        EXPECT_FALSE(ReadIniString(cGameData::kMiscFile, icon, "image").empty()) << icon;
    EXPECT_TRUE(Contains(*sections, "rating_star"));
    for (const char* clip : {"money0", "money1"})
        EXPECT_FALSE(ReadIniString("DATA\\FX\\money.ini", clip, "name").empty()) << clip;
    std::filesystem::current_path(previous);
}

// The image cache shares a picture between the clips that name it, and each clip sets the
// picture's frame count: two counts for one picture draw one of the clips wrong.
TEST(SampleMiscData, EachPictureHasOneFrameCountAcrossTheClipsNamingIt) {
    const std::filesystem::path files = std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata" / "files";
    struct FirstUse {
        std::string frames;
        std::string where;
    };
    std::map<std::string, FirstUse> pictures;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(files)) {
        if (entry.path().extension() != ".ini")
            continue;
        const std::string file = entry.path().string();
        const std::string fallback = ReadIniString(file, "default", "frames");
        for (const std::string& section : ListIniSectionNames(file).value_or(std::vector<std::string>{})) {
            const std::string picture = ReadIniString(file, section, "name");
            std::string frames = ReadIniString(file, section, "frames");
            if (frames.empty())
                frames = fallback;
            if (picture.empty() || frames.empty())
                continue;
            const std::string where = file + " [" + section + "]";
            const auto [first, added] = pictures.try_emplace(picture, FirstUse{frames, where});
            EXPECT_TRUE(added || first->second.frames == frames)
                << picture << ": " << first->second.frames << " frames in " << first->second.where << ", " << frames
                << " in " << where;
        }
    }
    IniFileFreeCache();
    EXPECT_GT(pictures.size(), 100u) << "the clips of the sample data were not found";
}

} // namespace
} // namespace Orvel::Test
