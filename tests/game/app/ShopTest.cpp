#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/CShop.h"
#include "game/objects/IniReader.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObjButton.h"
#include "game/services/SceneView.h"
#include "game/services/cImageCache.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"
#include "game/world/cObject.h"
#include "game/world/cScene.h"
#include "game/world/cUpgradeList.h"
#include "support/FakeWidgetHost.h"
#include "support/GameDataFolder.h"
#include "support/SampleLayouts.h"

namespace Orvel {
namespace {

// Episode 0: the location (rating 4, 500), a sofa of two levels (3 then 2; the second needs the
// location) and a lamp (1) that needs the sofa.
const char* const kList = R"([location]
ID=0
x=300
y=600
item0_0=extension
cost0=500
rating0=4
[sofa]
ID=1
x=800
y=300
item0_0=sofa_a
cost0=100
rating0=3
txt_name0=sofaName
item1_0=sofa_b
cost1=200
rating1=2
need_space1=1
[lamp]
ID=2
x=1000
y=300
need_object=sofa
item0_0=lamp
cost0=50
rating0=1
)";

class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        PublishParticleTemplates(BuildParticleTemplates());
        gProfiles.Clear();
        ASSERT_TRUE(gProfiles.Create(u"Ann", 1, 1));
        Profile().mMoney = 1000;
        Profile().mFirstPlay = 0;
        data.Write("DATA/MAPS/episode0.upd", kList);
        // The INI reader keeps the last file it read, by name.
        IniFileFreeCache();
        gUpgradeLists[0].Load("DATA\\MAPS\\episode0.upd");
        gTextTable = {{"sofaName", u"Sofa"},           {"shopBuy", u"Buy"},
                      {"shopNoMoney", u"Money"},       {"shopNeedLocation", u"Room"},
                      {"shopNoMoreUpgrade", u"Done"},  {"shopNeedObjects0", u"First "},
                      {"shopNeedObjects1", u" please"}};
        label.InitEmpty(40, 20);
        gSceneView = SceneView{};
        gSceneView.halfWidth = 512.0f;
        gSceneView.halfHeight = 384.0f;
        gSceneView.centreY = 384.0f;
    }
    void TearDown() override {
        shop.reset();
        gUpgradeLists[0].Clear();
        gProfiles.Clear();
        gTextTable.clear();
        gSceneView = SceneView{};
        IniFileFreeCache();
        FreeParticleTemplates();
    }
    sProfile& Profile() { return *CurrentProfile(); }

    void Open(bool withLocationButton = true) {
        shop = std::make_unique<CShop>("no such layout");
        auto scene = std::make_unique<cScene>();
        for (const char* name : {"extension", "sofa_a", "sofa_b", "lamp"}) {
            auto object = std::make_unique<cObject>();
            object->SetName(name);
            scene->Adopt(std::move(object), cScene::kObjectLayer);
        }
        if (withLocationButton) {
            auto button = std::make_unique<sObjButton>();
            button->mName = "btnLocation";
            button->mQuad.corners = {FloatPoint{20, 690}, {240, 690}, {240, 754}, {20, 754}};
            shop->mObjects.push_back(std::move(button));
        }
        cUpgradeImages images;
        images.label = &label;
        shop->SetImages(images);
        shop->SetupWithScene(std::move(scene));
    }
    cObject& Object(const char* name) { return *dynamic_cast<cObject*>(shop->Scene()->FindObject(name)); }
    cUpgradePlace& Place(const char* name) { return *gUpgradeLists[0].FindPlace(name); }
    // The screen point of a place's label.
    static FloatPoint LabelOf(const cUpgradePlace& place) { return gSceneView.WorldToScreen({place.mX, place.mY}); }
    void Rest(int updates) {
        for (int i = 0; i < updates; ++i)
            shop->Update();
    }

    Orvel::Test::GameDataFolder data;
    MemoryImage label;
    std::unique_ptr<CShop> shop;
};

TEST_F(ShopTest, SetupAppliesTheProfileAndPreviewsWhatIsNotBought) {
    Profile().SetUpgradeLevel(0, 1, 1);
    Open();
    EXPECT_TRUE(shop->Scene()->GetShowHidden());
    EXPECT_FALSE(Object("sofa_a").HasFlag(cSceneObject::kHidden));
    EXPECT_TRUE(Object("sofa_b").HasFlag(cSceneObject::kHidden));
    EXPECT_FALSE(Object("lamp").HasFlag(cSceneObject::kHidden)); // a pulsing preview
    EXPECT_TRUE(Object("lamp").HasFlag(cSceneObject::kPulsing));
    // Max 10 of 4 + 5 + 1 rounds to 10: one star is 2 points; 3 gathered.
    EXPECT_FLOAT_EQ(shop->RatingStars(), 1.5f);
    EXPECT_EQ(shop->StarValue(), 2);
    EXPECT_EQ(shop->StarProgress(), 1);
    EXPECT_EQ(shop->ViewBlend(), 0.0f);
    EXPECT_TRUE(shop->LocationButton()->mVisible);
}

TEST_F(ShopTest, TheLocationButtonNeedsAPlaceToOffer) {
    Profile().mMoney = 100;
    Open();
    EXPECT_FALSE(shop->LocationButton()->mVisible); // cannot pay 500
    shop.reset();
    Profile().SetUpgradeLevel(0, 0, 1);
    Open();
    EXPECT_FALSE(shop->LocationButton()->mVisible);
    EXPECT_EQ(shop->ViewBlend(), 1.0f); // the far view stays once bought
    shop.reset();
    Profile().SetUpgradeLevel(0, 0, 0);
    Profile().mMoney = 100000;
    data.Write("DATA/MAPS/episode0.upd", "[sofa]\nID=1\nx=800\ny=300\nitem0_0=sofa_a\ncost0=100\nrating0=5\n");
    IniFileFreeCache();
    gUpgradeLists[0].Load("DATA\\MAPS\\episode0.upd");
    Open();
    EXPECT_FALSE(shop->LocationButton()->mVisible); // no location place in the list
}

TEST_F(ShopTest, RestingOnTheLocationButtonBlendsTheCameraOut) {
    Open();
    shop->OnMouseMove(100, 720);
    // The update that sees the move starts the rest count.
    Rest(4);
    EXPECT_FALSE(shop->LocationView());
    Rest(1); // more than three updates at rest
    EXPECT_TRUE(shop->LocationView());
    Rest(50);
    EXPECT_NEAR(shop->ViewBlend(), 0.5f, 0.011f);
    Rest(60);
    EXPECT_EQ(shop->ViewBlend(), 1.0f);
    shop->OnMouseMove(600, 100);
    Rest(5);
    EXPECT_FALSE(shop->LocationView());
    Rest(120);
    EXPECT_EQ(shop->ViewBlend(), 0.0f);
}

// The star row at the bottom (x 398..632, y 655..703, edges included) lights the star plate by 10
// an update up to 250 and it fades by 10 once the pointer leaves; nothing else lights it.
TEST_F(ShopTest, OnlyTheStarRowLightsTheStarPlate) {
    struct Case {
        std::int32_t x;
        std::int32_t y;
        bool lit;
    };
    const Case cases[] = {{398, 655, true},  {632, 703, true},  {512, 686, true},  {397, 686, false},
                          {633, 686, false}, {512, 654, false}, {512, 704, false}, {874, 722, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        shop.reset();
        Open();
        shop->OnMouseMove(c.x, c.y);
        Rest(3);
        EXPECT_EQ(shop->StarPlateGlow(), c.lit ? 30 : 0);
        Rest(30);
        EXPECT_EQ(shop->StarPlateGlow(), c.lit ? 250 : 0);
        shop->OnMouseMove(100, 100);
        Rest(5);
        EXPECT_EQ(shop->StarPlateGlow(), c.lit ? 200 : 0);
    }
}

TEST_F(ShopTest, HoveringALabelPreviewsItsNextLevelAndRestingShowsTheTip) {
    Profile().SetUpgradeLevel(0, 1, 1);
    Profile().SetUpgradeLevel(0, 0, 1);
    Profile().mMoney = 150;
    Open();
    cUpgradePlace& sofa = Place("sofa");
    const FloatPoint at = LabelOf(sofa);
    shop->OnMouseMove(static_cast<int>(at.x), static_cast<int>(at.y));
    ASSERT_EQ(shop->Hovered(), &sofa);
    EXPECT_TRUE(sofa.mHover);
    EXPECT_TRUE(Object("sofa_a").HasFlag(cSceneObject::kHidden));
    EXPECT_FALSE(Object("sofa_b").HasFlag(cSceneObject::kHidden));
    EXPECT_TRUE(Object("sofa_b").HasFlag(cSceneObject::kPulsing));
    EXPECT_TRUE(Object("sofa_b").HasFlag(cSceneObject::kHighlighted));
    EXPECT_EQ(shop->MessageText(), u"Money");
    EXPECT_EQ(shop->TipRating(), 2);
    EXPECT_EQ(shop->PriceText(), u"200");
    Rest(11);
    EXPECT_FALSE(shop->TipShown());
    Rest(1); // more than ten updates at rest after the one that saw the move
    EXPECT_TRUE(shop->TipShown());
    // Small movements keep the tip; leaving the label brings the bought level back.
    shop->OnMouseMove(static_cast<int>(at.x) + 1, static_cast<int>(at.y));
    Rest(1);
    EXPECT_TRUE(shop->TipShown());
    shop->OnMouseMove(5, 5);
    EXPECT_EQ(shop->Hovered(), nullptr);
    EXPECT_FALSE(Object("sofa_a").HasFlag(cSceneObject::kHidden));
    EXPECT_TRUE(Object("sofa_b").HasFlag(cSceneObject::kHidden));
    EXPECT_FALSE(Object("sofa_b").HasFlag(cSceneObject::kHighlighted));
    Rest(4);
    EXPECT_TRUE(shop->TipShown());
    Rest(1);
    EXPECT_FALSE(shop->TipShown());
}

TEST_F(ShopTest, APurchaseFliesItsStarsAndCountsTheRowUp) {
    Open();
    cUpgradePlace& sofa = Place("sofa");
    const float before = shop->RatingStars();
    shop->Buy(sofa, 1);
    EXPECT_EQ(Profile().mMoney, 900);
    EXPECT_EQ(Profile().GetUpgradeLevel(0, 1), 1);
    EXPECT_EQ(sofa.mCurrentLevel, 1u);
    EXPECT_FALSE(Object("sofa_a").HasFlag(cSceneObject::kPulsing));
    ASSERT_EQ(shop->Flyers().size(), 3u);
    EXPECT_EQ(shop->Flyers()[1].mTimer, -70);
    EXPECT_EQ(shop->Flyers()[2].mTimer, -140);
    EXPECT_TRUE(shop->StarsFlying());
    EXPECT_FLOAT_EQ(shop->ShownStars(), before);
    // Clicks on places wait for the stars.
    const FloatPoint at = LabelOf(Place("lamp"));
    shop->OnMouseUpCode(static_cast<int>(at.x), static_cast<int>(at.y), 1);
    EXPECT_EQ(shop->OpenedDialog(), 0);
    int arrived = 0;
    for (int i = 0; i < 1000 && shop->StarsFlying(); ++i) {
        shop->Update();
        if (shop->StarsArrived() != arrived) {
            arrived = shop->StarsArrived();
            EXPECT_NEAR(shop->ShownStars(), before + (shop->RatingStars() - before) * arrived / 3.0f, 1e-5f);
        }
    }
    EXPECT_EQ(arrived, 3);
    EXPECT_FALSE(shop->StarsFlying());
    shop->OnMouseUpCode(static_cast<int>(at.x), static_cast<int>(at.y), 1);
    EXPECT_EQ(shop->OpenedDialog(), 107);
}

// The buy dialog takes the pointer's moves while it is up: once it has closed, the tip shows what
// lies under the pointer now - the bought place's next level, another place or nothing - and not
// the level just bought, without waiting for a move.
TEST_F(ShopTest, AfterTheBuyDialogTheTipShowsWhatIsUnderThePointer) {
    struct Case {
        const char* pointerOn; // a place's label, or nothing
        const char* hovered;
        const char16_t* price;
    };
    const Case cases[] = {{"sofa", "sofa", u"200"}, {"lamp", "lamp", u"50"}, {nullptr, nullptr, u""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointerOn != nullptr ? c.pointerOn : "nothing");
        shop.reset();
        gUpgradeLists[0].Load("DATA\\MAPS\\episode0.upd");
        Profile().SetUpgradeLevel(0, 0, 1); // the sofa's second level needs the back room
        Profile().SetUpgradeLevel(0, 1, 0);
        Profile().mMoney = 1000;
        Open();
        Orvel::Test::FakeWidgetHost host;
        WidgetManager manager(host);
        shop->SetBounds(0, 0, 1024, 768);
        manager.AddChild(shop.get());
        cUpgradePlace& sofa = Place("sofa");
        const FloatPoint label = LabelOf(sofa);
        ASSERT_TRUE(manager.HandleMousePosition(static_cast<int>(label.x), static_cast<int>(label.y)));
        ASSERT_EQ(shop->Hovered(), &sofa);
        Rest(12);
        ASSERT_TRUE(shop->TipShown());
        ASSERT_EQ(shop->PriceText(), u"100");
        // The dialog over the shop sees the pointer go to its Buy button.
        Widget dialog;
        dialog.SetBounds(0, 0, 1024, 768);
        manager.AddChild(&dialog);
        const FloatPoint to = c.pointerOn != nullptr ? LabelOf(Place(c.pointerOn)) : FloatPoint{5.0f, 5.0f};
        manager.HandleMousePosition(static_cast<int>(to.x), static_cast<int>(to.y));
        manager.RemoveChild(&dialog);
        shop->Buy(sofa, 1);
        shop->HoverAtPointer();
        EXPECT_FALSE(shop->TipShown());
        EXPECT_EQ(shop->Hovered(), c.hovered != nullptr ? &Place(c.hovered) : nullptr);
        // The bought level stands plain unless its place is hovered again (then its next level shows).
        const bool sofaHovered = shop->Hovered() == &sofa;
        EXPECT_EQ(Object("sofa_a").HasFlag(cSceneObject::kHidden), sofaHovered);
        EXPECT_FALSE(Object("sofa_a").HasFlag(cSceneObject::kHighlighted));
        EXPECT_FALSE(Object("sofa_a").HasFlag(cSceneObject::kPulsing));
        EXPECT_EQ(Object("sofa_b").HasFlag(cSceneObject::kHidden), !sofaHovered);
        Rest(12);
        EXPECT_EQ(shop->TipShown(), c.hovered != nullptr);
        if (c.hovered != nullptr) {
            EXPECT_EQ(shop->PriceText(), c.price);
        }
        manager.RemoveChild(shop.get());
    }
}

TEST_F(ShopTest, BuyingTheWholeListGrantsTheEpisodeTrophyOnce) {
    Open();
    shop->Buy(Place("location"), 1);
    shop->Buy(Place("sofa"), 1);
    shop->Buy(Place("sofa"), 2);
    EXPECT_EQ(shop->OpenedDialog(), 0);
    shop->Buy(Place("lamp"), 1);
    EXPECT_EQ(shop->OpenedDialog(), 127);
}

TEST_F(ShopTest, BuyMessages) {
    Open();
    const cUpgradePlace& lamp = Place("lamp");
    struct Case {
        std::uint32_t flags;
        const char16_t* text;
    };
    // The needed place's name is looked up, and the closing half has a key of its own.
    const Case cases[] = {
        {1, u"Done"}, {3, u"Done"}, {2, u"Money"}, {8, u"Room"}, {12, u"Room"}, {4, u"First Sofa please"}, {0, u"Buy"}};
    for (const Case& c : cases)
        EXPECT_EQ(GetBuyMessage(lamp, c.flags), c.text) << c.flags;
}

TEST_F(ShopTest, PlayWithoutAVisibleCookGivesTheDefaultBudget) {
    Open();
    shop->OnButtonClick("btnPlay");
    EXPECT_EQ(shop->OpenedDialog(), 117);
    EXPECT_EQ(shop->StartBudget(), 4);
    shop.reset();
    Profile().mFirstPlay = 1;
    Open();
    shop->OnButtonClick("btnPlay");
    EXPECT_EQ(shop->OpenedDialog(), 115);
}

TEST_F(ShopTest, TheTasksRecommendPurchases) {
    cImageCache cache;
    cGameData database(cache);
    gGameData = &database;
    database.GetTask(0, 0).purchases = {{"sofa", 2}};
    Open();
    EXPECT_TRUE(Place("sofa").mTip);
    EXPECT_FALSE(Place("location").mTip); // the sofa's next level needs no room yet
    Profile().SetUpgradeLevel(0, 1, 1);
    shop.reset();
    Open();
    EXPECT_TRUE(Place("sofa").mTip);
    EXPECT_TRUE(Place("location").mTip);
    EXPECT_FALSE(Place("lamp").mTip);
    shop.reset();
    gGameData = nullptr;
}

// The shop's title stands whole on a ribbon of its own, under the rank-points bar the shop draws at
// the top edge: written over the bar, the bar read as the title's plate cut off at its top.
TEST(SampleShopTitle, StandsOnItsRibbonUnderTheRankBar) {
    const auto [barWidth, barHeight] = Orvel::Test::BuiltPictureSize("data/images/shop/rating_bar.tga");
    ASSERT_GT(barHeight, 0);
    const Rect bar(413, 0, barWidth, barHeight);
    const Rect ribbon = Orvel::Test::SampleLayoutRect("mnShop", "sprRibbon");
    const Rect title = Orvel::Test::SampleLayoutRect("mnShop", "txtTitle");
    ASSERT_GT(ribbon.mWidth, 0) << "no ribbon";
    ASSERT_GT(title.mWidth, 0) << "no title";
    EXPECT_GE(ribbon.mY, bar.mY + bar.mHeight) << "the ribbon reaches under the bar";
    EXPECT_TRUE(title.mX >= ribbon.mX && title.mY >= ribbon.mY &&
                title.mX + title.mWidth <= ribbon.mX + ribbon.mWidth &&
                title.mY + title.mHeight <= ribbon.mY + ribbon.mHeight)
        << "the title leaves its ribbon";
    EXPECT_EQ(title.mX + title.mWidth / 2, 512) << "the title is centred on the screen, as the bar is";
}

} // namespace
} // namespace Orvel
