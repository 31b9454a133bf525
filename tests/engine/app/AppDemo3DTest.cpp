#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/OrvelAppBase.h"
#include "engine/display/D3DTester.h"
#include "engine/display/DDInterface.h"
#include "platform/SettingsStore.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

// The 3D capability test decides the display's road at start-up. A recording keeps its
// verdict; a replay takes the recorded verdict instead of testing the machine it runs on.
class AppDemo3DTest : public AppFixture {
protected:
    struct Run {
        bool is3D = false;
        std::string failure;
        int uncachedTests = 0;
        bool testerMade = false;
        bool verdictCached = false; // the test wrote its verdict into the settings store
    };

    // A run that asks for 3D (the stored choice) with the given video-memory floor.
    Run Start(const std::string& demoOption, std::int32_t minVideoMemoryMB) {
        auto app = MakeApp(demoOption);
        app->GetRegistry().SetKeyName("OrvelTest");
        EXPECT_TRUE(app->WriteRegistryFlag("Is3D", true));
        app->mLoadingThreadWanted = false;
        app->mMinVideoMemoryMB = minVideoMemoryMB;
        app->mRecommendedVideoMemoryMB = minVideoMemoryMB;
        app->InitializeApplication();
        Run run;
        run.is3D = app->Is3DModeOn();
        const D3DTester* tester = app->GetDisplay()->GetTester();
        run.testerMade = tester != nullptr;
        if (tester != nullptr)
            run.failure = tester->FailureReason();
        run.uncachedTests = app->uncached3DTests;
        const Platform::SettingsStore* store = app->GetRegistry().Store();
        run.verdictCached = store != nullptr && store->Get("Test3D\\FailureReason").has_value();
        return run; // the recording is written as the application ends
    }
};

// Far more video memory than the headless desktop has: the test fails where it runs.
constexpr std::int32_t kUnreachableMB = 1 << 20;
constexpr std::int32_t kModestMB = 6;

struct VerdictCase {
    const char* name;
    std::int32_t recordedFloorMB;
    std::int32_t replayFloorMB;
    bool is3D;
    const char* failure;
};

const VerdictCase kVerdictCases[] = {
    // The replay's own machine would fail the test: the recorded pass keeps it on 3D.
    {"RecordedPass", kModestMB, kUnreachableMB, true, ""},
    // The replay's own machine would pass: the recorded failure keeps it on 2D.
    {"RecordedFailure", kUnreachableMB, kModestMB, false, "Not enough video memory."},
};

TEST_F(AppDemo3DTest, ReplayTakesTheRecordedVerdictsRoadWithoutTesting) {
    for (const VerdictCase& c : kVerdictCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mFolder.Path() / "config");
        std::filesystem::remove_all(mFolder.Path() / "data");

        const Run recorded = Start("-record", c.recordedFloorMB);
        ASSERT_TRUE(recorded.testerMade);
        EXPECT_EQ(recorded.is3D, c.is3D);
        EXPECT_EQ(recorded.failure, c.failure);
        EXPECT_EQ(recorded.uncachedTests, 1) << "a first run tests the machine";
        EXPECT_TRUE(recorded.verdictCached);

        // A fresh settings store: a real test would run again, uncached.
        std::filesystem::remove_all(mFolder.Path() / "config");
        const Run replayed = Start("-play", c.replayFloorMB);
        ASSERT_TRUE(replayed.testerMade);
        EXPECT_EQ(replayed.is3D, c.is3D);
        EXPECT_EQ(replayed.failure, c.failure);
        EXPECT_EQ(replayed.uncachedTests, 1) << "the recorded run was uncached";
        EXPECT_FALSE(replayed.verdictCached) << "the replay ran the test";

        // The same floor outside a replay gives the other verdict: the replay did not test.
        std::filesystem::remove_all(mFolder.Path() / "config");
        const Run live = Start("", c.replayFloorMB);
        EXPECT_NE(live.is3D, c.is3D);
        EXPECT_NE(live.failure, c.failure);
        EXPECT_TRUE(live.verdictCached);
    }
}

} // namespace
} // namespace Orvel::Test
