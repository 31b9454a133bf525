#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/app/DemoEventStream.h"
#include "engine/app/DemoFile.h"
#include "engine/app/DemoRecorder.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

using namespace Platform;

constexpr std::int32_t kLength = 13000; // 130 s at the frame time of 10 ms

// Playback as the user drives it: a demo file made here, played by the headless application
// through its own loop, with the playback keys typed into its window.
class DemoPlaybackTest : public AppFixture {
protected:
    // The screen mode, a key at 20 and, at the end, the close (a complete recording) or a
    // filler (a recording ended by a crash). The program has no loading thread.
    void WriteDemo(std::int32_t endAt, bool closed) {
        DemoEventStream stream;
        stream.BeginEvent(0, false, DemoEventStream::kDisplayMode);
        stream.Bits().PutBool(true);
        stream.Bits().PutByte(100);
        stream.BeginEvent(20, false, DemoEventStream::kKeyDown);
        stream.Bits().PutBits('K', 8);
        stream.BeginEvent(endAt, false, closed ? DemoEventStream::kClose : DemoEventStream::kFiller);
        DemoFile file;
        file.seed = 5;
        file.productVersion = "1.0";
        file.demoLength = kLength;
        file.stream.assign(stream.Bits().DataStart(), stream.Bits().DataStart() + stream.Bits().DataSizeBytes());
        std::string error;
        ASSERT_TRUE(file.Save(Path(), error)) << error;
    }

    std::string Path() const { return (mFolder.Path() / "keys.dmo").string(); }

    std::unique_ptr<TestApp> StartPlayer() {
        auto app = MakeApp("-play -demofile=" + Path());
        app->mProductVersion = "1.0";
        app->mLoadingThreadWanted = false;
        app->InitializeApplication();
        EXPECT_TRUE(app->IsPlaying());
        return app;
    }

    static DemoRecorder& Player(TestApp& app) { return *static_cast<DemoRecorder*>(app.GetDemoSync()); }

    // Loop steps until the update count reaches the target (or a step limit).
    static void RunUntil(TestApp& app, std::int32_t update, int maxSteps = 2000000) {
        for (int i = 0; i < maxSteps && app.GetUpdateCount() < update && !app.IsShuttingDown(); ++i)
            (void)app.RunLoopStep(nullptr);
    }
    static void RunSteps(TestApp& app, int steps) {
        for (int i = 0; i < steps && !app.IsShuttingDown(); ++i)
            (void)app.RunLoopStep(nullptr);
    }
};

struct KeyCase {
    const char* name;
    const char* typed;
    double speed;
    std::int32_t jumpTarget;
    bool runToEnd;
    bool paused;
    bool singleStepDraw;
    bool silent;
};

class DemoPlaybackKeyTest : public DemoPlaybackTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DemoPlaybackKeyTest, TypedKeySetsThePlaybackControls) {
    const KeyCase& c = GetParam();
    WriteDemo(kLength, true);
    auto app = StartPlayer();
    Events().Text(c.typed);
    (void)app->RunLoopStep(nullptr); // the message phase: the window procedure takes the keys
    EXPECT_NEAR(app->mSpeedFactor, c.speed, 1e-12);
    EXPECT_EQ(app->mDemoJumpTarget, c.jumpTarget);
    EXPECT_EQ(app->mDemoRunToEnd, c.runToEnd);
    EXPECT_EQ(app->mDemoPause, c.paused);
    EXPECT_EQ(app->mDemoSingleStepDraw, c.singleStepDraw);
    EXPECT_EQ(app->mMusicVolume == 0.0 && app->mSoundVolume == 0.0, c.silent);
    if (!c.silent) {
        EXPECT_EQ(app->mMusicVolume, 0.85);
        EXPECT_EQ(app->mSoundVolume, 0.85);
    }
}

// Targets before the end: the demo's length less the time in updates of 10 ms.
INSTANTIATE_TEST_SUITE_P(
    Keys, DemoPlaybackKeyTest,
    ::testing::Values(KeyCase{"Faster", "+", 1.5, 0, false, false, false, false},
                      KeyCase{"FasterTwice", "++", 2.25, 0, false, false, false, false},
                      KeyCase{"Slower", "-", 1.0 / 1.5, 0, false, false, false, false},
                      KeyCase{"NormalAgain", "++-=", 1.0, 0, false, false, false, false},
                      KeyCase{"ToTheEnd", "0", 1.0, kLength, false, false, false, false},
                      KeyCase{"TwoMinutesBefore", "4", 1.0, kLength - 12000, false, false, false, false},
                      KeyCase{"NinetySeconds", "5", 1.0, kLength - 9000, false, false, false, false},
                      KeyCase{"SixtySeconds", "6", 1.0, kLength - 6000, false, false, false, false},
                      KeyCase{"ThirtySeconds", "7", 1.0, kLength - 3000, false, false, false, false},
                      KeyCase{"TenSeconds", "8", 1.0, kLength - 1000, false, false, false, false},
                      KeyCase{"FiveSeconds", "9", 1.0, kLength - 500, false, false, false, false},
                      KeyCase{"RunToEnd", "M", 1.0, 0, true, false, false, false},
                      KeyCase{"RunToEndLower", "m", 1.0, 0, true, false, false, false},
                      KeyCase{"SingleStep", "N", 1.0, 1, false, false, true, false},
                      KeyCase{"SingleStepLower", "n", 1.0, 1, false, false, true, false},
                      KeyCase{"Pause", "P", 1.0, 0, false, true, false, false},
                      KeyCase{"PauseAndOn", "pP", 1.0, 0, false, false, false, false},
                      KeyCase{"Sound", "S", 1.0, 0, false, false, false, true},
                      KeyCase{"SoundBack", "sS", 1.0, 0, false, false, false, false},
                      KeyCase{"OtherCharacter", "x", 1.0, 0, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// "0": the updates run back to back up to the end, muted, without a sleep and (the clock
// standing) without a draw; the recorded close ends the run.
TEST_F(DemoPlaybackTest, FastForwardToTheEndRunsWithoutSleepingAndEndsWithTheClose) {
    WriteDemo(kLength, true);
    auto app = StartPlayer();
    Events().Text("0");
    const std::uint32_t startTick = Clock().TickCount();
    const std::int32_t sleeps = app->GetSleepCount();
    const int draws = app->drawCalls;
    RunUntil(*app, kLength);
    // The clock stands, so no second passes for a draw during the jump: only the frame at
    // the target is drawn.
    EXPECT_LE(app->drawCalls, draws + 1);
    app->RunApplication();
    EXPECT_EQ(app->GetUpdateCount(), kLength);
    EXPECT_EQ(Player(*app).GetOutcome(), DemoRecorder::Outcome::Closed);
    EXPECT_EQ(app->GetSleepCount(), sleeps);
    EXPECT_EQ(Clock().TickCount(), startTick) << "nothing waited";
    EXPECT_EQ(app->sound->stopAllCalls, 1) << "the sounds stop when the fast-forward ends";
}

// "9": fast-forward to five seconds before the end, then on at the normal pace: the mute of
// the jump is gone, sounds were stopped and the loop sleeps again between updates.
TEST_F(DemoPlaybackTest, FastForwardToATargetThenPlaysOnAtNormalSpeed) {
    WriteDemo(kLength, true);
    auto app = StartPlayer();
    Events().Text("9");
    RunUntil(*app, kLength - 500);
    ASSERT_EQ(app->GetUpdateCount(), kLength - 500);
    EXPECT_EQ(app->GetSleepCount(), 0);
    const std::int32_t mutesDuringJump = app->GetAutoMuteCount();
    RunUntil(*app, kLength - 400);
    EXPECT_EQ(app->sound->stopAllCalls, 1);
    EXPECT_LT(app->GetAutoMuteCount(), mutesDuringJump + 1);
    const std::uint32_t tick = Clock().TickCount();
    RunUntil(*app, kLength - 300);
    EXPECT_GT(app->GetSleepCount(), 50);
    EXPECT_NEAR(static_cast<double>(Clock().TickCount() - tick), 1000.0, 30.0) << "100 updates at 10 ms";
}

struct SpeedCase {
    const char* name;
    const char* typed;
    double millisecondsFor300;
};

class DemoPlaybackSpeedTest : public DemoPlaybackTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(DemoPlaybackSpeedTest, SpeedKeysChangeThePaceOfTheUpdates) {
    const SpeedCase& c = GetParam();
    WriteDemo(kLength, true);
    auto app = StartPlayer();
    Events().Text(c.typed);
    // Time passes while the loop works too: a step shorter than a millisecond's rest is
    // not slept.
    const auto runUntil = [&](std::int32_t update) {
        for (int i = 0; i < 100000 && app->GetUpdateCount() < update; ++i) {
            Clock().AdvanceMicroseconds(100);
            (void)app->RunLoopStep(nullptr);
        }
    };
    runUntil(100);
    const std::uint32_t tick = Clock().TickCount();
    runUntil(400);
    ASSERT_EQ(app->GetUpdateCount(), 400);
    EXPECT_NEAR(static_cast<double>(Clock().TickCount() - tick), c.millisecondsFor300, c.millisecondsFor300 * 0.05);
}

INSTANTIATE_TEST_SUITE_P(Speeds, DemoPlaybackSpeedTest,
                         ::testing::Values(SpeedCase{"Normal", "", 3000.0}, SpeedCase{"Faster", "+", 2000.0},
                                           SpeedCase{"Slower", "-", 4500.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A program that loads more than once (each level on the loading thread) recorded one
// loading-finished event per load: each load of the replay finishes at the update of its own
// event, however early its thread is done, and the updates run on meanwhile as they did while
// the recording loaded.
TEST_F(DemoPlaybackTest, EveryLoadOfTheReplayFinishesAtTheUpdateItsRecordingDid) {
    DemoEventStream stream;
    stream.BeginEvent(0, false, DemoEventStream::kDisplayMode);
    stream.Bits().PutBool(true);
    stream.Bits().PutByte(100);
    stream.BeginEvent(30, false, DemoEventStream::kLoadingFinished);
    stream.BeginEvent(70, false, DemoEventStream::kLoadingFinished);
    stream.BeginEvent(100, false, DemoEventStream::kClose);
    DemoFile file;
    file.seed = 5;
    file.productVersion = "1.0";
    file.demoLength = 100;
    file.stream.assign(stream.Bits().DataStart(), stream.Bits().DataStart() + stream.Bits().DataSizeBytes());
    std::string error;
    ASSERT_TRUE(file.Save(Path(), error)) << error;
    auto app = StartPlayer();
    const auto load = [&app] {
        app->ResetLoadingFlags();
        app->LaunchLoadingThread();
        app->WaitForLoadingThread();
    };
    struct Stop {
        std::int32_t update;
        bool finished;
    };
    load();
    for (const Stop stop : {Stop{30, false}, Stop{31, true}, Stop{40, true}}) {
        RunUntil(*app, stop.update);
        ASSERT_EQ(app->GetUpdateCount(), stop.update);
        EXPECT_EQ(app->IsLoadingFinished(), stop.finished) << "first load, update " << stop.update;
    }
    load();
    for (const Stop stop : {Stop{41, false}, Stop{70, false}, Stop{71, true}, Stop{90, true}}) {
        RunUntil(*app, stop.update);
        ASSERT_EQ(app->GetUpdateCount(), stop.update);
        EXPECT_EQ(app->IsLoadingFinished(), stop.finished) << "second load, update " << stop.update;
    }
    EXPECT_EQ(std::count(app->hooks.begin(), app->hooks.end(), "LoadingFinished"), 2);
}

// "P" holds the updates; the loop keeps taking messages (so "P" again resumes) and sleeps
// meanwhile instead of spinning. "N" steps one update while paused and draws it at once.
TEST_F(DemoPlaybackTest, PauseHoldsUpdatesSleepsAndSingleStepAdvancesOne) {
    WriteDemo(kLength, true);
    auto app = StartPlayer();
    RunUntil(*app, 50);
    Events().Text("P");
    RunSteps(*app, 300);
    const std::int32_t held = app->GetUpdateCount();
    const std::uint32_t tick = Clock().TickCount();
    const std::int32_t sleeps = app->GetSleepCount();
    RunSteps(*app, 300);
    EXPECT_EQ(app->GetUpdateCount(), held);
    EXPECT_GT(app->GetSleepCount(), sleeps + 100) << "a pause does not spin";
    EXPECT_GT(Clock().TickCount(), tick);

    const int draws = app->drawCalls;
    Events().Text("N");
    RunSteps(*app, 300);
    EXPECT_EQ(app->GetUpdateCount(), held + 1);
    EXPECT_GT(app->drawCalls, draws) << "a single step is drawn at once";

    Events().Text("P");
    RunUntil(*app, held + 100, 5000);
    EXPECT_EQ(app->GetUpdateCount(), held + 100) << "the second P resumes";
}

// A replay that reaches the end of a stream without a close (a recording ended by a crash)
// stands still at the last recorded update: updates stay held, the screen is still drawn,
// the loop sleeps instead of spinning, also with run-to-end on, and the window's close ends
// the run.
struct EndCase {
    const char* name;
    const char* typed;
};

class DemoStreamEndTest : public DemoPlaybackTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DemoStreamEndTest, ReplayStandsStillAtTheStreamsEndAndSleeps) {
    constexpr std::int32_t kCrashAt = 300;
    WriteDemo(kCrashAt, false);
    auto app = StartPlayer();
    const std::int32_t mutes = app->GetAutoMuteCount();
    Events().Text(GetParam().typed);
    RunUntil(*app, kCrashAt, 100000);
    ASSERT_EQ(app->GetUpdateCount(), kCrashAt);
    RunSteps(*app, 2000);
    const std::uint32_t tick = Clock().TickCount();
    const std::int32_t sleeps = app->GetSleepCount();
    const int draws = app->drawCalls;
    RunSteps(*app, 2000);
    EXPECT_EQ(app->GetUpdateCount(), kCrashAt) << "the replay stands still";
    EXPECT_GT(app->GetSleepCount(), sleeps + 500) << "standing still does not spin";
    EXPECT_GE(Clock().TickCount() - tick, 5000u);
    EXPECT_GT(app->drawCalls, draws) << "the screen is still shown";
    EXPECT_EQ(app->GetAutoMuteCount(), mutes) << "no fast-forward mute is left";

    Events().Close();
    app->RunApplication();
    EXPECT_EQ(Player(*app).GetOutcome(), DemoRecorder::Outcome::UserClosed);
}

INSTANTIATE_TEST_SUITE_P(Modes, DemoStreamEndTest,
                         ::testing::Values(EndCase{"NormalPace", ""}, EndCase{"RunToEnd", "M"},
                                           EndCase{"FastForwardPastTheEnd", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Orvel::Test
