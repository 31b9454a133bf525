#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "FrontFixture.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/CShop.h"
#include "game/app/LoadingProgress.h"
#include "game/world/LoadingProgress.h"
#include "game/world/cScene.h"
#include "game/world/cUpgradeList.h"

namespace Orvel::Test {
namespace {

std::vector<float> gReported;

// The loading jobs of the game application: what their loaders report reaches the view of the
// job, and what they build becomes visible to the screens only once the main thread takes it.
class LoadingJobsTest : public FrontFixture {
protected:
    LoadingJobsTest() {
        ResetLoadingProgress();
        gReported.clear();
    }
    ~LoadingJobsTest() override {
        SetLoadingProgressSink(nullptr);
        ResetLoadingProgress();
    }
};

TEST_F(LoadingJobsTest, ALevelJobFillsTheDialogBarAndTheLevelRunsOnlyOnceTaken) {
    PrepareLevelFiles(0, 0);
    cGameData& data = UseGameData();
    data.LoadCommon(0.0f, 0.0f);
    data.LoadEpisode(0, true, 0.0f, 0.0f);
    ReadCurrentUpgradeLevels();
    app->UseLoadMode(GameApp::kLoadLevel);
    gGame = nullptr;
    app->RunLoadingThreadWork();
    EXPECT_FLOAT_EQ(LoadingProgress(), 1.0f) << "the level's loaders report to the level-loading dialog";
    EXPECT_FLOAT_EQ(FirstLoadBar(), 0.0f);
    EXPECT_EQ(gGame, nullptr) << "the built level is not the running level before the main thread takes it";
    ASSERT_TRUE(app->TakeBuiltScreen());
    ASSERT_NE(gGame, nullptr);
    EXPECT_EQ(static_cast<Widget*>(gGame), app->GetScreen(ScreenSlot::Level));
    EXPECT_FALSE(app->TakeBuiltScreen()) << "nothing more to take";
}

// The loading jobs on the loading thread, with the main thread going on as the game's loop does
// meanwhile: it runs what the job carries over to it (the message box of a picture the stand-in
// data lacks), updates the screens and draws the one on show, and takes the built screen when it
// sees the job end. Under ThreadSanitizer a job that writes what the main thread reads or draws is
// a reported race; a job that waits for a main thread that does not pump would hang here.
class LoadingJobsThreads : public LoadingJobsTest {
protected:
    LoadingJobsThreads() { mCanvas.InitEmpty(1024, 768); }

    // The game's loop until the job has been taken, with the work the screens do each step.
    void LoopUntilTaken(const std::function<void()>& eachStep) {
        while (!app->IsLoadingFinished()) {
            Events().Calls().Drain();
            eachStep();
            (void)app->TryRunUpdate();
            std::this_thread::yield();
        }
    }
    void Draw(Widget& screen) {
        Graphics g(&mCanvas);
        screen.Draw(g);
    }
    // The shop of the profile's episode, built by its job and on show.
    CShop& OpenShop() {
        app->StartShopLoading();
        LoopUntilTaken([] {});
        auto* shop = dynamic_cast<CShop*>(app->GetScreen(ScreenSlot::Shop));
        EXPECT_NE(shop, nullptr);
        return *shop;
    }

    MemoryImage mCanvas;
};

TEST_F(LoadingJobsThreads, TheShopsEpisodeAndKindsAreSeenOnlyOnceTheMainThreadTakesTheShop) {
    PrepareLevelFiles(0, 0);
    UseGameData().LoadCommon(0.0f, 0.0f);
    app->StartShopLoading();
    bool unseen = true;
    LoopUntilTaken([&] {
        // A dialog over the map looks prototypes up meanwhile.
        unseen = unseen && gGameData->GetEpisode() == nullptr && gGameData->FindProto("cat") == nullptr;
    });
    EXPECT_TRUE(unseen) << "the job's episode and kinds reached the game data before the take";
    auto* shop = dynamic_cast<CShop*>(app->GetScreen(ScreenSlot::Shop));
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(gGameData->GetEpisode(), nullptr);
    EXPECT_EQ(gGameData->GetEpisode(), shop->Scene()->GetProtoSources().episode) << "published by the take";
    EXPECT_NE(gGameData->FindProto(gGameData->GetTask(0, 0).c0), nullptr) << "the coming level's first kind";
    Draw(*shop);
}

TEST_F(LoadingJobsThreads, ALevelOfAnotherEpisodeIsBuiltWhileTheShopIsDrawnAndTakenByTheLoop) {
    PrepareLevelFiles(0, 0);
    UseGameData().LoadCommon(0.0f, 0.0f);
    CShop& shop = OpenShop();
    const std::shared_ptr<cEpisodeData> shopEpisode = gGameData->GetEpisode();
    ASSERT_NE(shopEpisode, nullptr);
    const float stars = shop.RatingStars();
    // The level job reads the profile only when it starts: a later change is not the job's.
    CurrentProfile()->mEpisode = 1;
    app->StartLevelLoading();
    CurrentProfile()->mEpisode = 0;
    gGame = nullptr;
    bool noLevel = true;
    bool sameEpisode = true;
    bool sameList = true;
    LoopUntilTaken([&] {
        Draw(shop);
        noLevel = noLevel && gGame == nullptr;
        sameEpisode = sameEpisode && gGameData->GetEpisode() == shopEpisode;
        sameList = sameList && gUpgradeLists[0].GetRatingStars(nullptr) == stars;
    });
    EXPECT_TRUE(noLevel) << "the level ran before the main thread took it";
    EXPECT_TRUE(sameEpisode) << "the published episode changed before the take";
    EXPECT_TRUE(sameList) << "the shop's upgrade list changed before the take";
    ASSERT_NE(gGame, nullptr);
    EXPECT_EQ(static_cast<Widget*>(gGame), app->GetScreen(ScreenSlot::Level));
    EXPECT_EQ(gGameData->GetCurrentEpisode(), 1) << "the level published its own episode";
    EXPECT_EQ(gGame->GetScene()->GetProtoSources().episode, gGameData->GetEpisode());
    // The shop stays until the fader's black, drawn from the episode it was built with.
    EXPECT_EQ(shop.Scene()->GetProtoSources().episode, shopEpisode);
    Draw(shop);
    EXPECT_FLOAT_EQ(LoadingProgress(), 1.0f);
}

TEST_F(LoadingJobsThreads, ARefusedLevelGoesOnTheMainThreadWithItsReason) {
    PrepareLevelFiles(0, 0);
    UseGameData().LoadCommon(0.0f, 0.0f);
    CShop& shop = OpenShop();
    // No door or waiter can be found without the episode's objects.
    std::filesystem::remove(mData.Path() / "data/maps/episode0.obj");
    app->StartLevelLoading();
    // The shop under the loading dialog goes on: its update asks the tutorial, which a level's
    // destruction changes.
    LoopUntilTaken([&] {
        shop.Update();
        Draw(shop);
    });
    EXPECT_EQ(app->GetScreen(ScreenSlot::Level), nullptr);
    EXPECT_EQ(gGame, nullptr);
    ASSERT_FALSE(Boxes().Log().empty());
    EXPECT_NE(Boxes().Log().back().text.find(u"This level cannot be played"), std::u16string::npos);
}

TEST_F(LoadingJobsTest, TheFirstLoadsDatabaseFillsTheBarFromAHalfToTheEnd) {
    PrepareLevelFiles(0, 0);
    // The job's routing, then a recorder in its place for the database's own reports.
    app->UseLoadMode(GameApp::kLoadFirst);
    SetLoadingProgressSink([](float fraction) { gReported.push_back(fraction); });
    app->LoadGameDatabase();
    ASSERT_FALSE(gReported.empty());
    EXPECT_GE(gReported.front(), 0.55f);
    EXPECT_GT(gReported.back(), 0.85f);
    EXPECT_LE(gReported.back(), 1.0f) << "the job itself sets the full bar after the tutorial";
    // The common data ends the bar at 0.85 exactly; the episode goes on from there.
    std::size_t commonEnd = gReported.size();
    for (std::size_t i = 0; i < gReported.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(gReported[i], gReported[i - 1]) << "the bar never moves back (report " << i << ")";
        }
        if (commonEnd == gReported.size() && std::abs(gReported[i] - 0.85f) < 1e-5f)
            commonEnd = i;
    }
    ASSERT_LT(commonEnd, gReported.size()) << "the common data's span ends at 0.85";
    EXPECT_GT(gReported.size() - 1, commonEnd) << "the episode reports after it";
    EXPECT_GT(gReported[commonEnd / 2], 0.6f) << "the common data fills the span between";
}

} // namespace
} // namespace Orvel::Test
