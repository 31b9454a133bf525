#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FrontFixture.h"
#include "game/app/LoadingProgress.h"
#include "game/world/LoadingProgress.h"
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
