/*
 * Exercises the tree that scene objects form through owners and children: the order of children,
 * who draws whom, how positions, flags and sort keys pass down, reading from an ini section, and
 * removal. Objects are made in the fixture's scene and linked with AddChild or through a group
 * name in the file. Draw order is observed through a global list to which the test objects add
 * their names. Ownership here is a link between objects, so a child can outlive its owner.
 */
#include "game/world/cObject.h"

#include "WorldFixture.h"

#include <string>

namespace Orvel::Test {
namespace {

// Shared by all DrawnObjects and outlives a single test, so the fixture empties it at the start,
// and a test that draws several times clears it in between.
std::vector<std::string> gDrawn;

// An object that records its draws.
class DrawnObject : public cObject {
public:
    void Draw(const SceneColors&, std::uint8_t) override { gDrawn.push_back(GetName()); }
};

class ObjectTreeTest : public WorldTest {
protected:
    ObjectTreeTest() { gDrawn.clear(); }

    // The loaded flag is set by hand because these objects do not go through OnSceneLoaded.
    // Without it DrawTree would draw nothing and moving an object would not update its sort key.
    DrawnObject& Add(const std::string& name, std::int32_t level) {
        DrawnObject& object = Make<DrawnObject>(cObject::kTypeBase, "", name);
        object.SetLevel(level);
        object.SetFlag(cObject::kLoaded, true);
        return object;
    }
    static std::string Names(const std::vector<cObject*>& objects) {
        std::string names;
        // A space follows each name, the last one too, which is why the expected strings end in
        // one.
        for (const cObject* object : objects)
            names += object->GetName() + " ";
        return names;
    }
};

TEST_F(ObjectTreeTest, ChildrenStayInLevelOrderWithEqualLevelsInInsertionOrder) {
    DrawnObject& table = Add("table", 1);
    for (const auto& [name, level] :
         std::vector<std::pair<std::string, int>>{{"a2", 2}, {"b1", 1}, {"c2", 2}, {"d1", 1}})
        table.AddChild(&Add(name, level));
    // Added as a2, b1, c2, d1 with levels 2, 1, 2, 1: the level 1 objects move to the front, and
    // within a level the order of adding stays.
    EXPECT_EQ(Names(table.GetChildren()), "b1 d1 a2 c2 ");

    // Changing a child's level moves it among its owner's children.
    static_cast<cObject*>(table.GetChildren()[0])->SetLevel(5);
    // b1 went from level 1 to 5 and now comes after the level 2 children.
    EXPECT_EQ(Names(table.GetChildren()), "d1 a2 c2 b1 ");
}

TEST_F(ObjectTreeTest, TheOwnerDrawsChildrenOfLowerOrEqualLevelBelowItselfAndHigherAbove) {
    DrawnObject& table = Add("table", 1);
    table.AddChild(&Add("chair", 1));
    table.AddChild(&Add("stool", 0));
    table.AddChild(&Add("plate", 2));
    DrawnObject& ghost = Add("ghost", 3);
    // Such a child changes sides: its owner passes over it, and it draws when its own DrawTree is
    // called.
    ghost.SetNoOwnerDraw(true);
    table.AddChild(&ghost);

    // Called directly on the children, DrawTree does nothing for those that leave drawing to their
    // owner. This keeps an object from being drawn twice when both it and its owner are visited.
    for (cObject* child : table.GetChildren())
        child->DrawTree({});
    EXPECT_EQ(gDrawn, (std::vector<std::string>{"ghost"})) << "only a no-owner-draw child draws on its own";
    gDrawn.clear();
    table.DrawTree({});
    // The table has level 1, so stool (0) and chair (1) come before it and plate (2) after it. The
    // ghost is absent although its level is 3.
    EXPECT_EQ(gDrawn, (std::vector<std::string>{"stool", "chair", "table", "plate"}));

    // Without a child above it, the owner comes last.
    gDrawn.clear();
    DrawnObject& lamp = Add("lamp", 4);
    // A child of equal level counts as below, so no child triggers the owner's own draw and it has
    // to follow at the end.
    lamp.AddChild(&Add("shade", 4));
    lamp.DrawTree({});
    EXPECT_EQ(gDrawn, (std::vector<std::string>{"shade", "lamp"}));
}

TEST_F(ObjectTreeTest, HiddenAndUnloadedObjectsDrawOnlyWhereTheyShould) {
    DrawnObject& hidden = Add("hidden", 0);
    hidden.SetFlag(cObject::kHidden, true);
    DrawnObject& fresh = Add("fresh", 0);
    fresh.SetFlag(cObject::kLoaded, false);
    hidden.DrawTree({});
    fresh.DrawTree({});
    EXPECT_TRUE(gDrawn.empty());
    // The switch belongs to the scene and affects hidden objects when they are drawn; the flag on
    // the object stays as it is.
    mScene.SetShowHidden(true);
    hidden.DrawTree({});
    EXPECT_EQ(gDrawn, (std::vector<std::string>{"hidden"}));
}

TEST_F(ObjectTreeTest, MovingAnOwnerMovesItsChildrenAndSortsOnlyLoadedOnes) {
    DrawnObject& table = Add("table", 0);
    DrawnObject& chair = Add("chair", 0);
    DrawnObject& cushion = Add("cushion", 0);
    cushion.SetFlag(cObject::kLoaded, false);
    table.AddChild(&chair);
    chair.AddChild(&cushion);
    // The cushion moves along to (5, 5). The table's move by (10, 20) then reaches both levels
    // below it, giving (15, 25) for chair and cushion.
    chair.SetPosition({5.0f, 5.0f});
    table.SetPosition({10.0f, 20.0f});
    EXPECT_FLOAT_EQ(chair.GetPosition().x, 15.0f);
    EXPECT_FLOAT_EQ(cushion.GetPosition().y, 25.0f);
    // The viewpoint is (0, 2100): 10^2 + 2080^2 for the table; the unloaded cushion keeps 0.
    EXPECT_EQ(table.GetSortKey(), 100 + 2080 * 2080);
    // The chair stands at (15, 25): 15^2 = 225, and 2100 - 25 = 2075.
    EXPECT_EQ(chair.GetSortKey(), 225 + 2075 * 2075);
    EXPECT_EQ(cushion.GetSortKey(), 0);
}

TEST_F(ObjectTreeTest, ThePulseBrightnessSwingsTwiceOverItsPeriod) {
    DrawnObject& lamp = Add("lamp", 0);
    // Brightness falls from 128 to 0 over 500 steps of phase and is back at 128 at 1000, with 64
    // halfway down at 250. The second swing repeats this, so 1500 is dark again.
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases{
        {0, 128}, {250, 64}, {500, 0}, {1000, 128}, {1500, 0}};
    for (const auto& [phase, brightness] : cases) {
        lamp.SetPulsePhase(phase);
        EXPECT_EQ(lamp.GetPulseBrightness(), brightness) << phase;
    }
    // The pulse runs with the sprite: not without a clip.
    lamp.SetPulsePhase(1990);
    lamp.Update();
    EXPECT_EQ(lamp.GetPulsePhase(), 1990);
    // An empty clip is enough to make the pulse run. It has to stay in existence while the lamp is
    // updated.
    cAnimClip clip;
    lamp.ShowClip(&clip);
    lamp.Update();
    EXPECT_EQ(lamp.GetPulsePhase(), 0);
}

TEST_F(ObjectTreeTest, ReadingASectionAppliesTheFileOffsetFlagsAndAttachesToTheGroup) {
    // The x values in the file are 700 higher than in the scene: 0 becomes -700 and 710 becomes
    // 10.
    Write("level.obj", "[table]\nx=0\ny=40\nlevel=2\ndraw_mode=1\nselect_level=4\nrating=9\nflip_x=1\nhide=1\n"
                       "can_select=1\nsort_x=3\nslx2=7.5\n"
                       "[chair]\nx=710\ngroup=table\n[self]\ngroup=self\n");
    // Made without a name; ReadIni gives the object the name of its section, which the group
    // lookup depends on.
    DrawnObject& table = Make<DrawnObject>(cObject::kTypeBase, "", "");
    table.ReadIni("level.obj", "table");
    DrawnObject& chair = Make<DrawnObject>(cObject::kTypeBase, "", "");
    chair.ReadIni("level.obj", "chair");
    DrawnObject& self = Make<DrawnObject>(cObject::kTypeBase, "", "");
    self.ReadIni("level.obj", "self");
    EXPECT_FLOAT_EQ(table.GetPosition().x, -700.0f);
    EXPECT_FLOAT_EQ(chair.GetPosition().x, 10.0f);
    EXPECT_EQ(table.GetName(), "table");
    EXPECT_EQ(table.GetLevel(), 2);
    EXPECT_EQ(table.GetDrawMode(), 1);
    EXPECT_EQ(table.GetSelectLevel(), 4);
    EXPECT_EQ(table.GetRating(), 9);
    // Compares the whole set of flags, so it also shows that reading a section does not yet mark
    // the object as loaded.
    EXPECT_EQ(table.GetFlags(), cObject::kAlive | cObject::kFlipped | cObject::kHidden | cObject::kCanSelect);
    EXPECT_FLOAT_EQ(table.GetSelectOutline()[4], 7.5f);
    // Groups are resolved in this second step, after all sections are read, so that an owner can
    // be found by name whatever the order in which the objects were read.
    for (cObject* object : {static_cast<cObject*>(&table), static_cast<cObject*>(&chair), static_cast<cObject*>(&self)})
        object->OnSceneLoaded();
    EXPECT_EQ(chair.GetOwnerObject(), &table);
    EXPECT_EQ(self.GetOwnerObject(), nullptr) << "a group naming the object itself is no owner";
    EXPECT_TRUE(table.HasFlag(cObject::kLoaded));
    // Without a clip and without sort offsets the object sorts at its position.
    EXPECT_FLOAT_EQ(chair.GetSortOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(table.GetSortOffset().x, 3.0f);
}

TEST_F(ObjectTreeTest, RecursiveShowAndPulseSkipChildrenThatAreNotFoundThroughTheirOwner) {
    DrawnObject& table = Add("table", 0);
    DrawnObject& chair = Add("chair", 0);
    DrawnObject& guest = Add("guest", 0);
    // The flag cuts the guest out of calls that pass from owner to children, though it remains a
    // child of the table.
    guest.SetFlag(cObject::kNoOwnerFind, true);
    table.AddChild(&chair);
    table.AddChild(&guest);
    // Hiding sets kHidden on the children as well, which is why the chair is checked by its flag.
    table.SetVisibleRecursive(false);
    table.SetPulsingRecursive(true);
    EXPECT_TRUE(chair.HasFlag(cObject::kHidden));
    EXPECT_TRUE(chair.HasFlag(cObject::kPulsing));
    EXPECT_FALSE(guest.HasFlag(cObject::kHidden));
    EXPECT_FALSE(guest.HasFlag(cObject::kPulsing));
    EXPECT_EQ(table.FindChildByType(cObject::kTypeBase), &chair);
    EXPECT_EQ(table.FindChildByType(cObject::kTypePlate), nullptr);
}

TEST_F(ObjectTreeTest, ADeletedObjectLeavesItsOwnerAndFreesItsChildren) {
    DrawnObject& table = Add("table", 0);
    DrawnObject& chair = Add("chair", 0);
    DrawnObject& plate = Add("plate", 0);
    table.AddChild(&chair);
    chair.AddChild(&plate);
    // This only marks the chair as dead. The links are undone by the purge, after which the chair
    // must not be used any more, so the checks look at the table and the plate.
    chair.SetFlag(cObject::kAlive, false);
    mScene.PurgeDeadObjects();
    EXPECT_TRUE(table.GetChildren().empty());
    EXPECT_EQ(plate.GetOwnerObject(), nullptr);
    // The plate is not handed up to the table when its owner goes, so the table has no such child
    // to remove and answers false.
    EXPECT_FALSE(table.RemoveChild(&plate));
}

} // namespace
} // namespace Orvel::Test
