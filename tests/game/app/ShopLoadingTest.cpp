#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "game/app/CShop.h"
#include "game/app/GameApp.h"
#include "game/objects/IniReader.h"
#include "game/services/GameGlobals.h"
#include "game/world/Profiles.h"
#include "game/world/cObject.h"
#include "game/world/cScene.h"
#include "game/world/cUpgradeList.h"
#include "support/TestApp.h"

namespace Orvel {
namespace {

class ShopLoadingApp : public GameApp {
public:
    using GameApp::GameApp;
    void UseLoadMode(std::int32_t mode) { PrepareJob(mode); }
};

// The application in a folder holding only an episode's scene and upgrade list: the loading
// thread builds the shop while the main thread keeps asking for it, as a loading dialog does.
class GameAppShopLoad : public Orvel::Test::AppFixture {
protected:
    GameAppShopLoad() : mStart(std::filesystem::current_path()) {
        std::filesystem::current_path(mFolder.Path());
        mFolder.Write("data/maps/episode0.obj", "[sofa]\ntype=base\nx=800\ny=300\n[lamp]\ntype=base\nx=900\ny=300\n");
        mFolder.Write("data/maps/episode0.upd", "[sofa]\nID=1\nx=800\ny=300\nitem0_0=sofa\ncost0=10\nrating0=5\n"
                                                "[lamp]\nID=2\nx=900\ny=300\nitem0_0=lamp\ncost0=10\nrating0=5\n");
        IniFileFreeCache();
        app = std::make_unique<ShopLoadingApp>(Environment());
        gProfiles.Clear();
        (void)gProfiles.Create(u"Ann", 1, 1);
        CurrentProfile()->SetUpgradeLevel(0, 1, 1);
        gUpgradeLists[0].Load("data\\maps\\episode0.upd");
    }
    ~GameAppShopLoad() override {
        app.reset();
        gUpgradeLists[0].Clear();
        gProfiles.Clear();
        IniFileFreeCache();
        std::filesystem::current_path(mStart);
    }
    std::unique_ptr<ShopLoadingApp> app;

private:
    std::filesystem::path mStart;
};

TEST_F(GameAppShopLoad, TheShopIsBuiltOnTheLoadingThreadAndTakenOnTheMainThread) {
    app->UseLoadMode(GameApp::kLoadShop);
    std::thread loader([this] { app->RunLoadingThreadWork(); });
    // The main thread takes the shop the moment it is there, never before.
    while (app->GetScreen(ScreenSlot::Shop) == nullptr)
        app->TakeBuiltScreen();
    loader.join();
    auto* shop = dynamic_cast<CShop*>(app->GetScreen(ScreenSlot::Shop));
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->Scene(), nullptr);
    auto* sofa = dynamic_cast<cObject*>(shop->Scene()->FindObject("sofa"));
    auto* lamp = dynamic_cast<cObject*>(shop->Scene()->FindObject("lamp"));
    ASSERT_NE(sofa, nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(sofa->HasFlag(cSceneObject::kPulsing));
    EXPECT_TRUE(lamp->HasFlag(cSceneObject::kPulsing)); // not bought: a preview
    EXPECT_FLOAT_EQ(shop->RatingStars(), 2.5f);
}

} // namespace
} // namespace Orvel
