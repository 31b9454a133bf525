/*
 * Checks the shop list of upgrades: reading places, levels and groups from an INI file, working
 * out ratings, stars and purchase refusals, and showing the result in a scene. Bought levels live
 * in the player's profile and the list keeps its own copy, so after a change in the profile the
 * list must read the levels again before it is asked anything. A second fixture adds scene objects
 * bound to the places by name. Profiles, the INI cache, the episode lists and the scene view are
 * globals, and the tests reset them so that nothing carries over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphics/MemoryImage.h"
#include "game/objects/IniReader.h"
#include "game/services/SceneView.h"
#include "game/world/Profiles.h"
#include "game/world/cObject.h"
#include "game/world/cScene.h"
#include "game/world/cUpgradeImages.h"
#include "game/world/cUpgradeList.h"
#include "support/GameDataFolder.h"

namespace Orvel {
namespace {

// Three places: the location (one level, rating 4), a sofa of three levels (5, 10, 20) whose
// second level also lists the first level's cushion and needs the location, and a shelf that
// needs the sofa.
const char* const kList = R"([location]
ID=0
x=1500
y=600
item0_0=extension
cost0=500
rating0=4
[sofa]
ID=3
x=800
y=300
group=seats
level=1
item0_0=sofa_a
item0_1=cushion
cost0=100
rating0=5
txt_name0=sofaName1
txt_desc0=sofaDesc1
icon0=sofa1
item1_0=sofa_b
item1_1=cushion
cost1=200
rating1=10
need_space1=1
item2_0=sofa_c
cost2=300
rating2=20
cost3=400
rating3=99
[shelf]
ID=5
x=900
y=200
group=seats
need_object=sofa
item0_0=shelf_a
cost0=50
rating0=8
[location2]
ID=7
x=700
y=0
group=walls
)";

class UpgradeListTest : public ::testing::Test {
protected:
    // The profile is created first because the helpers dereference the current one. The cache is
    // dropped before loading, since another test may have read a file of the same name with other
    // contents. If an assertion here fails, the test body does not run, so the bodies may index
    // the four places freely.
    void SetUp() override {
        gProfiles.Clear();
        ASSERT_TRUE(gProfiles.Create(u"Ann", 1, 1));
        data.Write("DATA/MAPS/episode0.upd", kList);
        // The INI reader keeps the last file it read, by name.
        IniFileFreeCache();
        list.Load("DATA\\MAPS\\episode0.upd");
        ASSERT_EQ(list.Places().size(), 4u);
    }
    void TearDown() override {
        gProfiles.Clear();
        IniFileFreeCache();
    }

    sProfile& Profile() { return *CurrentProfile(); }
    // The name must be in the list, because the result of the search is dereferenced unchecked.
    cUpgradePlace& Place(const char* name) { return *list.FindPlace(name); }
    // Stores the number of levels bought for episode 0 under the place's ID, then refreshes the
    // list's copy. Without the second step the place would keep its old mCurrentLevel.
    void Bought(const char* name, std::uint8_t level) {
        Profile().SetUpgradeLevel(0, Place(name).mId, level);
        list.ReadLevelsFromProfile();
    }

    Orvel::Test::GameDataFolder data;
    cUpgradeList list;
};

TEST_F(UpgradeListTest, ReadsPlacesLevelsAndGroupsInFileOrder) {
    const auto& places = list.Places();
    EXPECT_EQ(places[0].mName, "location");
    EXPECT_EQ(places[1].mName, "sofa");
    EXPECT_EQ(places[2].mName, "shelf");
    EXPECT_TRUE(places[0].mIsLocation);
    EXPECT_FALSE(places[1].mIsLocation);
    EXPECT_FALSE(places[3].mIsLocation); // "location2" is an ordinary place
    const cUpgradePlace& sofa = places[1];
    EXPECT_EQ(sofa.mId, 3);
    // The file says x=800: the x coordinate is moved by 700 while y is kept as written.
    EXPECT_FLOAT_EQ(sofa.mX, 100.0f);
    EXPECT_FLOAT_EQ(sofa.mY, 300.0f);
    EXPECT_EQ(sofa.mDefaultLevel, 1);
    // Level 4 has a price but no objects: the place has three levels.
    ASSERT_EQ(sofa.LevelCount(), 3);
    // Levels count from 1 and the file's keys from 0, so level 1 comes from item0_0, cost0 and so
    // on.
    const cUpgradeLevel& first = *sofa.Level(1);
    EXPECT_EQ(first.objects, (std::vector<std::string>{"sofa_a", "cushion"}));
    EXPECT_EQ(first.cost, 100);
    EXPECT_EQ(first.NameKey(), "sofaName1");
    // No text is provided for this key here, and the key itself comes back as the name.
    EXPECT_EQ(first.name, u"sofaName1");
    EXPECT_EQ(first.descriptionKey, "sofaDesc1");
    EXPECT_EQ(first.icon, "sofa1");
    EXPECT_EQ(sofa.Level(2)->needsLocation, 1);
    EXPECT_EQ(places[2].mNeededPlace, "sofa");
    EXPECT_EQ(places[3].LevelCount(), 0);
    // Groups in order of first appearance, the places of each in list order.
    ASSERT_EQ(list.Groups().size(), 3u);
    // The location has no group line and so falls into a group with an empty name, which comes
    // first because the location does.
    EXPECT_EQ(list.Groups()[0].name, "");
    EXPECT_EQ(list.Groups()[1].name, "seats");
    EXPECT_EQ(list.Groups()[1].places, (std::vector<cUpgradePlace*>{&Place("sofa"), &Place("shelf")}));
    EXPECT_EQ(Place("shelf").mGroup, &list.Groups()[1]);

    cUpgradeList missing;
    missing.Load("DATA\\MAPS\\episode9.upd");
    EXPECT_TRUE(missing.Places().empty());
    // Nothing is left to buy in an empty list, so this is true, yet the stars stay at 0.
    EXPECT_TRUE(missing.AllBought());
    EXPECT_EQ(missing.GetRatingStars(nullptr), 0.0f);
}

// A place's rating is the sum over its bought levels: 5, then 5 + 10 = 15, then 15 + 20 = 35. With
// everything bought, the next rating stays at the last level's 20 and the rating with the next
// level stays at 35. The 99 of the fourth entry, which has no objects, does not enter the maximum.
TEST_F(UpgradeListTest, RatingsOfAPlace) {
    struct Case {
        std::uint8_t bought;
        int rating, withNext, next;
    };
    const Case cases[] = {{0, 0, 5, 5}, {1, 5, 15, 10}, {2, 15, 35, 20}, {3, 35, 35, 20}};
    for (const Case& c : cases) {
        Bought("sofa", c.bought);
        const cUpgradePlace& sofa = Place("sofa");
        EXPECT_EQ(sofa.GetRating(), c.rating) << int(c.bought);
        EXPECT_EQ(sofa.GetRatingWithNext(), c.withNext) << int(c.bought);
        EXPECT_EQ(sofa.GetNextRating(), c.next) << int(c.bought);
        EXPECT_EQ(sofa.GetMaxRating(), 35);
    }
    EXPECT_EQ(Place("location2").GetNextRating(), 0);
    // A stored level beyond the levels the file describes counts as all bought.
    Bought("sofa", 9);
    // The stored 9 is cut to the sofa's three levels, so later lookups by level stay within the
    // list.
    EXPECT_EQ(Place("sofa").mCurrentLevel, 3u);
    EXPECT_EQ(Place("sofa").GetRating(), 35);
    EXPECT_EQ(Place("sofa").GetBuyStatus(10), cUpgradePlace::kAllBought);
}

TEST_F(UpgradeListTest, RatingStarsAndTheStarMeter) {
    // Max ratings 4 + 35 + 8 = 47 round to 45; 4 + 5 + 8 = 17 gathered gives 17 * 5 / 45 stars.
    Bought("location", 1);
    Bought("sofa", 1);
    Bought("shelf", 1);
    EXPECT_EQ(list.GetMaxRatingRounded(), 45);
    EXPECT_EQ(list.GetRating(), 17);
    EXPECT_FLOAT_EQ(list.GetRatingStars(nullptr), 17.0f * 5.0f / 45.0f);
    // Passing a place adds its next level as if it were bought: the sofa's second level brings 17
    // + 10 = 27.
    EXPECT_FLOAT_EQ(list.GetRatingStars(&Place("sofa")), 27.0f * 5.0f / 45.0f);
    // One star is a fifth of the rounded maximum, 45 / 5.
    EXPECT_EQ(list.GetStarValue(), 9);
    EXPECT_EQ(list.GetStarProgress(), 17 % 9);
    Bought("sofa", 3);
    EXPECT_FLOAT_EQ(list.GetRatingStars(nullptr), 5.0f); // 47 of 45, capped
    // A full meter shows the whole star value; the plain remainder would be 47 % 9 = 2.
    EXPECT_EQ(list.GetStarProgress(), 9);
}

// The ratings 2 + 1 = 3 round down to 0, so neither the stars nor the progress may divide by the
// maximum or the star value. The stars then depend on the purchases alone: 0 with nothing bought,
// 5 with both places bought.
TEST_F(UpgradeListTest, ListsWorthLessThanFiveStarsHaveNoStarValue) {
    data.Write("DATA/MAPS/episode1.upd", "[a]\nID=1\nitem0_0=x\nrating0=2\n[b]\nID=2\nitem0_0=y\nrating0=1\n");
    cUpgradeList small;
    small.Load("DATA\\MAPS\\episode1.upd");
    small.ReadLevelsFromProfile();
    EXPECT_EQ(small.GetMaxRatingRounded(), 0);
    EXPECT_EQ(small.GetStarValue(), 0);
    EXPECT_EQ(small.GetStarProgress(), 0);
    EXPECT_EQ(small.GetRatingStars(nullptr), 0.0f);
    // The levels go under episode 0 although the file is named episode1: the file name does not
    // choose the episode the list reads.
    Profile().SetUpgradeLevel(0, 1, 1);
    Profile().SetUpgradeLevel(0, 2, 1);
    small.ReadLevelsFromProfile();
    EXPECT_EQ(small.GetRatingStars(nullptr), 5.0f);
}

TEST_F(UpgradeListTest, BuyStatusFlags) {
    list.ReadLevelsFromProfile();
    Profile().mMoney = 150;
    EXPECT_EQ(Place("sofa").GetBuyStatus(1), 0u);
    // The shelf names the sofa in need_object, and one bought level of the sofa is enough to lift
    // this refusal.
    EXPECT_EQ(Place("shelf").GetBuyStatus(1), cUpgradePlace::kNeedsObject);
    Bought("sofa", 1);
    EXPECT_EQ(Place("shelf").GetBuyStatus(1), 0u);
    // Level 2 costs 200, needs the location, and the profile has no location.
    EXPECT_EQ(Place("sofa").GetBuyStatus(2), cUpgradePlace::kNoMoney | cUpgradePlace::kNeedsLocation);
    Bought("location", 1);
    // Exactly the price is enough.
    Profile().mMoney = 200;
    EXPECT_EQ(Place("sofa").GetBuyStatus(2), 0u);
    Bought("sofa", 3);
    Profile().mMoney = 0;
    // With nothing left to buy, this flag stands alone; the empty purse adds no kNoMoney.
    EXPECT_EQ(Place("sofa").GetBuyStatus(4), cUpgradePlace::kAllBought);
    // All three refusals at once: a needed sofa at level 0, no money, no location.
    data.Write("DATA/MAPS/episode2.upd",
               "[sofa]\nID=3\nitem0_0=s\n[lamp]\nID=9\nneed_object=sofa\nitem0_0=l\ncost0=10\nneed_space0=1\n");
    cUpgradeList other;
    other.Load("DATA\\MAPS\\episode2.upd");
    // Takes back the purchases made above: ID 3 is the sofa, ID 0 the location.
    Profile().SetUpgradeLevel(0, 3, 0);
    Profile().SetUpgradeLevel(0, 0, 0);
    other.ReadLevelsFromProfile();
    // 14 is 2 + 4 + 8, the three refusal bits together, without kAllBought.
    EXPECT_EQ(other.FindPlace("lamp")->GetBuyStatus(1), 14u);
}

TEST_F(UpgradeListTest, DefaultsGoIntoTheProfile) {
    Profile().SetUpgradeLevel(0, 3, 2);
    // Overwrites the stored 2 with the file's level=1, and the list's own copy follows without
    // another read. The location has no level line and gets 0.
    list.ResetToDefaults(0, Profile());
    EXPECT_EQ(Profile().GetUpgradeLevel(0, 3), 1);
    EXPECT_EQ(Profile().GetUpgradeLevel(0, 0), 0);
    EXPECT_EQ(Place("sofa").mCurrentLevel, 1u);

    // A new player starts with every episode's default levels.
    gUpgradeLists[0].Load("DATA\\MAPS\\episode0.upd");
    // Creating a profile takes the defaults from the global lists, so the list must be loaded
    // first. Bob then becomes the current profile; list 1 is empty and leaves his episode 1 at 0.
    ASSERT_TRUE(CreateProfile(u"Bob"));
    EXPECT_EQ(CurrentProfile()->GetUpgradeLevel(0, 3), 1);
    EXPECT_EQ(CurrentProfile()->GetUpgradeLevel(1, 3), 0);
    // The list is global and would otherwise give its defaults to profiles created in later tests.
    gUpgradeLists[0].Clear();
}

class UpgradeSceneTest : public UpgradeListTest {
protected:
    // The base loads the list first, and the objects join the scene before binding, because
    // binding matches the names in the list with objects already there.
    void SetUp() override {
        UpgradeListTest::SetUp();
        for (const char* name : {"extension", "sofa_a", "cushion", "sofa_b", "sofa_c", "shelf_a"}) {
            auto object = std::make_unique<cObject>();
            object->SetName(name);
            scene.Adopt(std::move(object), cScene::kObjectLayer);
        }
        list.BindObjects(scene);
    }
    cObject& Object(const char* name) { return *dynamic_cast<cObject*>(scene.FindObject(name)); }
    // Names the shown objects in the fixed order of this array, separated by spaces, so one string
    // comparison covers both what is visible and what is hidden.
    std::string Visible() {
        std::string shown;
        for (const char* name : {"extension", "sofa_a", "cushion", "sofa_b", "sofa_c", "shelf_a"})
            if (!Object(name).HasFlag(cSceneObject::kHidden))
                shown += std::string(shown.empty() ? "" : " ") + name;
        return shown;
    }
    bool Pulsing(const char* name) { return Object(name).HasFlag(cSceneObject::kPulsing); }
    cScene scene;
};

// The shared cushion is the hard case. Hiding level 1 after showing level 2 would lose it, and
// pulsing or highlighting level 2 must skip it because it is not new at that level.
TEST_F(UpgradeSceneTest, LevelsShowHideAndPulseTheirObjects) {
    EXPECT_EQ(Object("sofa_b").GetUpgradePlace(), &Place("sofa"));
    const cUpgradePlace& sofa = Place("sofa");
    sofa.ShowLevel(scene, 0, true);
    EXPECT_TRUE(Object("sofa_a").HasFlag(cSceneObject::kHidden));
    EXPECT_TRUE(Object("sofa_c").HasFlag(cSceneObject::kHidden));
    // The cushion is listed by levels 1 and 2: level 2 shows it and does not pulse it.
    sofa.ShowLevel(scene, 2, true);
    EXPECT_FALSE(Object("cushion").HasFlag(cSceneObject::kHidden));
    EXPECT_FALSE(Object("sofa_b").HasFlag(cSceneObject::kHidden));
    EXPECT_TRUE(Object("sofa_a").HasFlag(cSceneObject::kHidden));
    sofa.SetLevelPulsing(scene, 1, true);
    EXPECT_TRUE(Pulsing("cushion"));
    // Moves the pulse from level 1 to level 2: the first level's objects stop, including the
    // cushion that both levels list.
    sofa.SetLevelPulsing(scene, 2, true);
    EXPECT_TRUE(Pulsing("sofa_b"));
    EXPECT_FALSE(Pulsing("cushion"));
    EXPECT_FALSE(Pulsing("sofa_a"));
    sofa.SetLevelHighlighted(scene, 2, true);
    EXPECT_TRUE(Object("sofa_b").HasFlag(cSceneObject::kHighlighted));
    EXPECT_FALSE(Object("cushion").HasFlag(cSceneObject::kHighlighted));
}

TEST_F(UpgradeSceneTest, TheListAppliesTheProfileAndPreviewsWhatIsNotBought) {
    Bought("sofa", 2);
    list.ApplyToScene(scene);
    // The location and the shelf are at level 0, so none of their objects is shown.
    EXPECT_EQ(Visible(), "cushion sofa_b");
    EXPECT_FALSE(Pulsing("sofa_b"));
    list.PreviewUnbought(scene);
    // The location and the shelf show their first level, pulsing; the sofa stays as bought.
    EXPECT_EQ(Visible(), "extension cushion sofa_b shelf_a");
    EXPECT_TRUE(Pulsing("extension"));
    EXPECT_TRUE(Pulsing("shelf_a"));
    EXPECT_FALSE(Pulsing("sofa_b"));
}

// The label is centred on the place, 20 to each side and 10 up and down for a 40 x 20 image.
// Hovering enlarges it by 1.3, giving 26 and 13. The cases lie just inside and just outside these
// edges, such as x = 78.5, which misses without hovering.
TEST_F(UpgradeListTest, LabelsGrowWhenHoveredAndHideLocationLevels) {
    auto label = std::make_unique<MemoryImage>();
    label->InitEmpty(40, 20);
    cUpgradeImages images;
    images.label = label.get();
    list.ReadLevelsFromProfile();
    cUpgradePlace& sofa = Place("sofa");
    // The label spans x 80..120 and y 290..310 around (100, 300); hovered, 74..126 and 287..313.
    struct Case {
        float x, y;
        bool hover, hits;
    };
    const Case cases[] = {{80.0f, 290.0f, false, true},   {119.5f, 309.5f, false, true}, {78.5f, 300.0f, false, false},
                          {121.0f, 300.0f, false, false}, {75.0f, 288.0f, true, true},   {125.5f, 312.5f, true, true},
                          {72.5f, 300.0f, true, false},   {100.0f, 314.0f, true, false}};
    for (const Case& c : cases) {
        sofa.mHover = c.hover;
        EXPECT_EQ(sofa.HitTest({c.x, c.y}, {1.0f, 1.0f}, images), c.hits) << c.x << "," << c.y << " " << c.hover;
    }
    sofa.mHover = false;
    // This is the centre of the location, x=1500 less 700, so the miss is due to the kind of place
    // and not to the point.
    EXPECT_FALSE(Place("location").HitTest({800.0f, 600.0f}, {1.0f, 1.0f}, images));

    // PlaceAt goes from the screen through the view; a next level needing the location is
    // found only when asked.
    gSceneView = SceneView{};
    gSceneView.scale = 2.0f;
    gSceneView.halfWidth = 512.0f;
    gSceneView.halfHeight = 384.0f;
    // Goes through the view's own conversion, so PlaceAt finds the sofa only if it turns the
    // screen point back into the same world point.
    const FloatPoint screen = gSceneView.WorldToScreen({100.0f, 300.0f});
    EXPECT_EQ(list.PlaceAt(screen, false, images), &sofa);
    // Now the next level is the second, which needs the location that this profile has not bought.
    Bought("sofa", 1);
    EXPECT_EQ(list.PlaceAt(screen, false, images), nullptr);
    EXPECT_EQ(list.PlaceAt(screen, true, images), &sofa);
    // With no next level there is nothing to label, so even the wider search finds nothing.
    Bought("sofa", 3);
    EXPECT_EQ(list.PlaceAt(screen, true, images), nullptr);
    gSceneView = SceneView{};
}

} // namespace
} // namespace Orvel
