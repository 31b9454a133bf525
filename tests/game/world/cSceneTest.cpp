/*
 * Drives a scene through loading, picking, drawing, updating and walk grid building, using small
 * data files written by each test. Box objects stand in for the game's figures: the fixture
 * registers them with the object factory, the scene creates them from file sections, and each
 * callback adds a line to a shared event log. Tests compare that log or the scene's lists with
 * what is expected. The log, the view and the type registry are global, so the fixture resets them
 * around each test.
 */
#include "game/world/cScene.h"
#include "game/services/GameHelpers.h"
#include "game/services/SceneView.h"
#include "game/world/SceneObjectFactory.h"

#include "LevelDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvel::Test {
namespace {

// Shared by all box objects. Tests clear it after loading when only the events of the next step
// matter.
std::vector<std::string> gEvents;

// A box-shaped object: "x", "y", "w", "h", "select", "owner" (a name), "hidden", "block" from its section.
class BoxObject : public cSceneObject {
public:
    FloatPoint position;
    // Full width and height, centred on the position, so the default box reaches 5 units to each
    // side.
    FloatPoint size{10.0f, 10.0f};
    std::int32_t selectLevel = 0;
    std::string ownerName;
    // Not owned: it points into the scene's own objects and must be dropped before the target is
    // destroyed.
    cSceneObject* owner = nullptr;
    bool blocks = false;

    void ReadIni(const std::string& file, const std::string& section) override {
        position = {ReadIniFloat(file, section, "x"), ReadIniFloat(file, section, "y")};
        // A section without "w" keeps the default size, even if it gives "h".
        if (ReadIniInt(file, section, "w") != 0)
            size = {ReadIniFloat(file, section, "w"), ReadIniFloat(file, section, "h")};
        selectLevel = ReadIniInt(file, section, "select");
        ownerName = ReadIniString(file, section, "owner");
        SetFlag(kHidden, ReadIniInt(file, section, "hidden") != 0);
        SetFlag(kNoOwnerFind, ReadIniInt(file, section, "no_owner_find") != 0);
        SetFlag(kNoOwnerDraw, ReadIniInt(file, section, "no_owner_draw") != 0);
        blocks = ReadIniInt(file, section, "block") != 0;
    }
    void Init() override { gEvents.push_back("init " + GetName()); }
    void OnSceneLoaded() override {
        gEvents.push_back("loaded " + GetName());
        // The name is looked up only now, when all objects exist, so an owner may stand later in
        // the file than the object that names it.
        if (!ownerName.empty())
            owner = GetScene()->FindObject(ownerName);
    }
    bool TickWaitTimer() override { return false; }
    void Update() override {
        gEvents.push_back("update " + GetName());
        // The check on the pending list limits the spawner to one new object while the last one
        // still waits to join its layer.
        if (GetName() == "spawner" && GetScene()->GetPending().empty())
            GetScene()->Spawn(3, "kid", "spawned");
        // Only the flag changes here; the object stays in its layer until PurgeDeadObjects, so
        // links to it can still be examined.
        if (GetName() == "mortal")
            SetFlag(kAlive, false);
    }
    // Reads a flag of the owner itself, so it has to run while a dead owner still exists, that is,
    // before the purge.
    void DropDeadLinks() override {
        gEvents.push_back("links " + GetName());
        if (owner != nullptr && !owner->HasFlag(kAlive))
            owner = nullptr;
    }
    void SetSoundsEnabled(bool) override {}
    void DrawTree(const SceneColors&) override { gEvents.push_back("draw " + GetName()); }
    void DrawLate(const SceneColors& colors) override {
        // Logging the red part shows which colour reached the object: the drawing test sets it to
        // 77 in the map file.
        gEvents.push_back("late " + GetName() + " " + std::to_string(colors[0].mRed));
    }
    void DrawOverlayTree(const SceneColors&) override { gEvents.push_back("overlay " + GetName()); }
    // The key is the squared distance to the viewpoint, so a larger key means farther away; the
    // square root is not needed for ordering.
    void UpdateSortKey(FloatPoint viewpoint) override {
        const float dx = position.x - viewpoint.x, dy = position.y - viewpoint.y;
        mSortKey = static_cast<std::int32_t>(std::lrintf(dx * dx + dy * dy));
    }
    bool HitTest(FloatPoint world, FloatPoint) override {
        // Points exactly on the edge count as hits: the default box at 0 takes x from -5 to 5.
        return std::fabs(world.x - position.x) <= size.x / 2 && std::fabs(world.y - position.y) <= size.y / 2;
    }
    std::int32_t GetSelectLevel() const override { return selectLevel; }
    cSceneObject* GetOwner() const override { return owner; }
    void BlockWalkGrid(cTileMap& grid) override {
        if (!blocks || HasFlag(kHidden))
            return;
        const float w = size.x / 2, h = size.y / 2;
        // The corners are relative to the position, which BlockPolygon gets separately.
        const FloatPoint outline[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
        grid.BlockPolygon(position, outline, 1);
    }
};

class SceneTest : public DataFolderTest {
protected:
    SceneTest() {
        gEvents.clear();
        for (std::uint8_t type = 0; type < 11; ++type)
            if (type != 6) // "kitchen" stays unregistered and makes the base class
                RegisterSceneObjectType(type, [] { return std::make_unique<BoxObject>(); });
        // Picking converts screen points through this global view, so a scale left by an earlier
        // test would move the objects under the pointer.
        gSceneView = SceneView{};
        gSceneView.scale = 1.0f;
    }
    // The registry outlives the fixture; clearing it keeps box objects out of tests that run
    // later.
    ~SceneTest() override { ClearSceneObjectTypes(); }

    // The cast is unchecked, so the caller must know that the object exists and is a BoxObject.
    static BoxObject& Box(cSceneObject* object) { return *static_cast<BoxObject*>(object); }
    cScene mScene;
};

TEST_F(SceneTest, LoadsTheFourLayersInOrderWithIdsTypesAndNames) {
    Write("cafe.map", "[map]\nsx=640\nsy=480\n[elem]\nsx=40\nsy=40\n[corner]\nx=-320\n"
                      "[behind_window]\nr=10\ng=20\nb=30\na=40\n");
    Write("cafe.bk0", "[floor]\ntype=base\n");
    // The window has no type and the lamp's "Table" differs from "table" in its capital letter;
    // both end up as type 0.
    Write("cafe.bk1", "[window]\n[lamp]\ntype=Table\n");
    Write("cafe.obj", "[table1]\ntype=table\n[waiter]\ntype=waiter\n[kitchen]\ntype=kitchen\n");
    Write("cafe.frt", "[plant]\ntype=charge\n");
    ASSERT_TRUE(mScene.Load("cafe", 0.0f, 1.0f));

    struct Expected {
        std::size_t layer;
        std::size_t at;
        std::int32_t id;
        std::uint8_t type;
        const char* name;
    };
    // Ids start at 1 and run on across the layers: the single floor takes 1, so the second layer
    // begins with 2 and the object layer with 4.
    for (const Expected& e :
         {Expected{0, 0, 1, 0, "floor"}, Expected{1, 0, 2, 0, "window"}, Expected{1, 1, 3, 0, "lamp"},
          Expected{2, 0, 4, 4, "table1"}, Expected{2, 1, 5, 1, "waiter"}, Expected{2, 2, 6, 6, "kitchen"},
          Expected{3, 0, 7, 10, "plant"}}) {
        const cSceneObject& object = *mScene.GetLayer(e.layer)[e.at];
        EXPECT_EQ(object.GetId(), e.id) << e.name;
        EXPECT_EQ(object.GetType(), e.type) << e.name;
        EXPECT_EQ(object.GetName(), e.name);
        EXPECT_EQ(object.GetScene(), &mScene);
    }
    // Every object is made before any is told the scene has loaded.
    EXPECT_EQ(gEvents[6], "init plant");
    EXPECT_EQ(gEvents[7], "loaded floor");
    EXPECT_TRUE(mScene.IsLoaded());
    EXPECT_EQ(mScene.GetBehindWindowColor(), Color(10, 20, 30, 40));
    // 640 units of width in cells of 40 give 16 columns.
    EXPECT_EQ(mScene.GetWalkGrid().GetColumns(), 16);
    EXPECT_EQ(mScene.GetWalkGrid().GetOriginX(), -320.0f);

    // Spawned objects continue the ids.
    EXPECT_EQ(mScene.Spawn(7, "plate_tea", "p")->GetId(), 8);
    EXPECT_EQ(mScene.FindObject("table1")->GetId(), 4);
    // Names are compared whole: "table" does not find "table1".
    EXPECT_EQ(mScene.FindObject("table"), nullptr);
    EXPECT_EQ(mScene.FindObjectById(7)->GetName(), "plant");
    EXPECT_EQ(mScene.FindObjectById(8), nullptr); // pending until the next update
}

TEST_F(SceneTest, AMissingMapGivesTheDefaultGridAndARefusedOneFailsTheLoad) {
    // With no files at all the load still succeeds, giving the default grid and four empty layers.
    ASSERT_TRUE(mScene.Load("nowhere", 0.0f, 1.0f));
    EXPECT_EQ(mScene.GetWalkGrid().GetColumns(), 44);
    EXPECT_EQ(mScene.GetWalkGrid().GetRows(), 33);
    EXPECT_EQ(mScene.GetWalkGrid().GetOriginX(), -700.0f);
    EXPECT_EQ(mScene.GetBehindWindowColor(), Color(0, 0, 0, 0));
    for (std::size_t layer = 0; layer < 4; ++layer)
        EXPECT_TRUE(mScene.GetLayer(layer).empty());

    // A negative map size, a negative cell size, and a grid of 100000 x 100000 = 10,000,000,000
    // cells, more than a 32-bit count can hold.
    for (const char* map :
         {"[map]\nsx=-5\n", "[elem]\nsx=-32\n", "[map]\nsx=100000\nsy=100000\n[elem]\nsx=1\nsy=1\n"}) {
        Write("bad.map", map);
        EXPECT_FALSE(mScene.Load("bad", 0.0f, 1.0f)) << map;
        // The scene held the default grid from the load above, so this also shows that a refused
        // map does not leave the old cells behind.
        EXPECT_FALSE(mScene.GetWalkGrid().HasCells());
    }
}

TEST_F(SceneTest, ALayerOfManySectionsLoadsWhole) {
    // The section names alone come to about 57,000 characters, so a list of names cut off at a
    // small fixed buffer would lose objects.
    std::string layer;
    for (int i = 0; i < 2000; ++i)
        layer += "[decoration_object_number_" + std::to_string(i) + "]\n";
    Write("big.obj", layer);
    mScene.Load("big", 0.0f, 1.0f);
    EXPECT_EQ(mScene.GetLayer(cScene::kObjectLayer).size(), 2000u);
}

struct PickCase {
    const char* name;
    // File contents for the back, second, object and front layer, in the order of the extensions
    // below.
    const char* layers[4];
    const char* picked;
};

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class PickCases : public SceneTest, public testing::WithParamInterface<PickCase> {};

TEST_P(PickCases, TheHighestSelectLevelWinsAndOwnersAreTakenWhileNotLower) {
    const char* extensions[4] = {"pick.bk0", "pick.bk1", "pick.obj", "pick.frt"};
    for (int i = 0; i < 4; ++i)
        Write(extensions[i], GetParam().layers[i]);
    mScene.Load("pick", 0.0f, 1.0f);
    cSceneObject* picked = mScene.PickObject({0.0f, 0.0f}, {1.0f, 1.0f});
    EXPECT_EQ(picked == nullptr ? std::string("none") : picked->GetName(), GetParam().picked);
}

// A later object replaces the current pick only with a strictly higher level, so ties go to the
// earlier one. From the pick the search climbs to the owner while the owner's level is at least as
// high: in OwnerChain chair (2) leads to table (2) and then room (3). Owners at x 200 or 300 lie
// away from the point and can only be reached through that climb.
INSTANTIATE_TEST_SUITE_P(
    Scenes, PickCases,
    testing::Values(
        PickCase{"EqualLevelsEarlierLayer", {"", "[a]\nselect=2\n", "[b]\nselect=2\n", ""}, "a"},
        PickCase{"EqualLevelsEarlierInList", {"", "", "[a]\nselect=2\n[b]\nselect=2\n", ""}, "a"},
        PickCase{"HigherLevelLater", {"[a]\nselect=1\n", "", "", "[b]\nselect=3\n"}, "b"},
        PickCase{"MissedObject", {"", "", "[a]\nx=50\nselect=5\n[b]\nselect=0\n", ""}, "b"},
        PickCase{"HiddenNever", {"", "", "[a]\nselect=5\nhidden=1\n", ""}, "none"},
        PickCase{"OwnerEqual", {"", "", "[table]\nx=200\nselect=2\n[chair]\nselect=2\nowner=table\n", ""}, "table"},
        PickCase{"OwnerHigher", {"", "", "[table]\nx=200\nselect=4\n[chair]\nselect=2\nowner=table\n", ""}, "table"},
        PickCase{"OwnerLower", {"", "", "[table]\nx=200\nselect=1\n[chair]\nselect=2\nowner=table\n", ""}, "chair"},
        PickCase{"OwnerChain",
                 {"", "",
                  "[room]\nx=300\nselect=3\n[table]\nx=200\nselect=2\nowner=room\n[chair]\nselect=2\nowner=table\n",
                  ""},
                 "room"},
        PickCase{"NoOwnerFind",
                 {"", "", "[table]\nx=200\nselect=2\n[chair]\nselect=2\nowner=table\nno_owner_find=1\n", ""},
                 "chair"}),
    [](const testing::TestParamInfo<PickCase>& info) { return info.param.name; });

TEST_F(SceneTest, PickingGoesThroughTheViewOfTheLastDraw) {
    Write("v.obj", "[a]\nx=100\ny=50\n");
    mScene.Load("v", 0.0f, 1.0f);
    mScene.SetView({0.0f, 0.0f}, {1024.0f, 768.0f}, 2.0f);
    // Draw has to come before picking, because the view of the last draw is the one used for the
    // conversion.
    mScene.Draw();
    // World (100, 50) shows at ((100 - 0) x 2 + 512, (50 - 0) x 2 + 384).
    EXPECT_NE(mScene.PickObject({712.0f, 484.0f}, {1.0f, 1.0f}), nullptr);
    // Taken as a screen point, (100, 50) is world ((100 - 512) / 2, (50 - 384) / 2) = (-206,
    // -167), far from the box.
    EXPECT_EQ(mScene.PickObject({100.0f, 50.0f}, {1.0f, 1.0f}), nullptr);
}

TEST_F(SceneTest, DrawsLayersInOrderWithTheObjectLayerFarthestFirst) {
    Write("d.bk0", "[floor]\n");
    Write("d.bk1", "[window]\n");
    // The file order differs from the drawing order on purpose. Far at y 100 is drawn before the
    // two at 500, then near at 1000 and bubble at 2000; equal1 and equal2 have the same key and
    // keep their file order.
    Write("d.obj", "[near]\ny=1000\n[far]\ny=100\n[equal1]\ny=500\n[hidden]\ny=0\nhidden=1\n"
                   "[equal2]\ny=500\n[cup]\nowner=near\n[bubble]\nowner=near\nno_owner_draw=1\ny=2000\n");
    Write("d.frt", "[frame]\n");
    Write("d.map", "[behind_window]\nr=77\n");
    mScene.Load("d", 0.0f, 1.0f);
    gEvents.clear();
    // The late calls follow the first layer, in file order, and include hidden and owned objects.
    // The main pass leaves out the hidden one and the cup, which has an owner; the bubble is owned
    // too, but its no_owner_draw flag gets it drawn on its own.
    mScene.Draw();
    // Last, above every figure and the foreground, what the drawn objects show over themselves (a
    // guest's wish bubble and hearts), in the same order: no figure in front covers them.
    const std::vector<std::string> expected{"draw floor",     "late near 77",   "late far 77",  "late equal1 77",
                                            "late hidden 77", "late equal2 77", "late cup 77",  "late bubble 77",
                                            "draw window",    "draw far",       "draw equal1",  "draw equal2",
                                            "draw near",      "draw bubble",    "draw frame",   "overlay far",
                                            "overlay equal1", "overlay equal2", "overlay near", "overlay bubble"};
    EXPECT_EQ(gEvents, expected);
}

TEST_F(SceneTest, SpawnedObjectsUpdateFromTheNextTickAndDeadOnesGo) {
    Write("u.obj", "[spawner]\n[mortal]\n[child]\nowner=mortal\n");
    mScene.Load("u", 0.0f, 1.0f);
    gEvents.clear();
    mScene.Update();
    // The spawned object gets no update in the tick that made it, but it does get the links call,
    // so it has joined the layer by then.
    const std::vector<std::string> first{"update spawner", "update mortal", "update child", "init spawned",
                                         "links spawner",  "links mortal",  "links child",  "links spawned"};
    // "init spawned" came during the spawner's update; reorder for the comparison.
    std::vector<std::string> events = gEvents;
    EXPECT_EQ(events[1], "init spawned");
    // Moves the entry from index 1 to index 3, behind the three updates, where the expected list
    // has it.
    events.erase(events.begin() + 1);
    events.insert(events.begin() + 3, "init spawned");
    EXPECT_EQ(events, first);
    // The owner died in this same tick, and the link is gone before the purge removes the object.
    EXPECT_EQ(Box(mScene.FindObject("child")).owner, nullptr);

    mScene.PurgeDeadObjects();
    EXPECT_EQ(mScene.FindObject("mortal"), nullptr);
    // Spawner, child and the spawned object are left; it joined at the end, hence index 2.
    ASSERT_EQ(mScene.GetLayer(cScene::kObjectLayer).size(), 3u);
    EXPECT_EQ(mScene.GetLayer(cScene::kObjectLayer)[2]->GetName(), "spawned");
    EXPECT_EQ(mScene.GetLayer(cScene::kObjectLayer)[2]->GetSubType(), "kid");
    gEvents.clear();
    mScene.Update();
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "update spawned"), gEvents.end());
}

TEST_F(SceneTest, ObjectsBlockTheWalkGridUpToItsFarEdges) {
    // 320 x 160 units in cells of 32 make 10 columns and 5 rows, with the left edge at x -160.
    Write("w.map", "[map]\nsx=320\nsy=160\n[elem]\nsx=32\nsy=32\n[corner]\nx=-160\n");
    // One box in the middle, one touching the far corner, one hidden.
    Write("w.obj", "[table]\nx=-96\ny=64\nw=40\nh=40\nblock=1\n[corner]\nx=150\ny=150\nw=20\nh=20\nblock=1\n"
                   "[ghost]\nx=0\ny=16\nblock=1\nhidden=1\n");
    mScene.Load("w", 0.0f, 1.0f);
    mScene.RebuildWalkGrid();
    std::vector<std::pair<int, int>> blocked;
    const cTileMap& grid = mScene.GetWalkGrid();
    for (int r = 0; r < grid.GetRows(); ++r)
        for (int c = 0; c < grid.GetColumns(); ++c)
            if (grid.CellAt(c, r)->blocked)
                blocked.emplace_back(c, r);
    // The table spans x -116 to -76, or 44 to 84 from the left edge, which is columns 1 and 2; its
    // y range of 44 to 84 gives rows 1 and 2. The corner box spans 300 to 320 across and 140 to
    // 160 down; its far edges lie on the grid's border, so only column 9, row 4 is blocked.
    const std::vector<std::pair<int, int>> expected{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {9, 4}};
    EXPECT_EQ(blocked, expected);
}

} // namespace
} // namespace Orvel::Test
