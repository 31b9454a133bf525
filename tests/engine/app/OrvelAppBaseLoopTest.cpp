#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/app/OrvelAppBase.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "support/TestApp.h"
#include "support/WaitUntil.h"

namespace Orvel::Test {
namespace {

using namespace Platform;

class AppLoopTest : public AppFixture {
protected:
    void SetUp() override {
        mApp = MakeApp();
        mApp->mLoadingThreadWanted = false;
        mApp->InitializeApplication();
    }

    // Loading ran (with nothing to load) and the main thread took note of it.
    void FinishLoading() {
        mApp->LaunchLoadingThread();
        mApp->WaitForLoadingThread();
        ASSERT_TRUE(mApp->TryRunUpdate());
        ASSERT_TRUE(mApp->IsLoadingFinished());
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            mApp->RunLoopStep(nullptr);
    }

    std::unique_ptr<TestApp> mApp;
};

// The exit statistics' "Resource Loading Time" of a later load (a level chosen minutes after the
// start) is that load's own time, not the program's uptime; the first counts from the start.
TEST_F(AppLoopTest, EachResourceLoadingTimeCountsFromItsOwnStart) {
    mApp->loadingWork = [&] { Clock().SetTick(Clock().TickCount() + 40); };
    testing::internal::CaptureStderr();
    FinishLoading();
    const std::string first = testing::internal::GetCapturedStderr();
    Clock().SetTick(Clock().TickCount() + 370000);
    mApp->ResetLoadingFlags();
    mApp->loadingWork = [&] { Clock().SetTick(Clock().TickCount() + 25); };
    testing::internal::CaptureStderr();
    FinishLoading();
    const std::string second = testing::internal::GetCapturedStderr();
    const std::size_t at = first.find("Resource Loading Time:");
    ASSERT_NE(at, std::string::npos) << first;
    int firstTime = -1;
    ASSERT_EQ(std::sscanf(first.c_str() + at, "Resource Loading Time: %d", &firstTime), 1) << first;
    EXPECT_GE(firstTime, 40);
    EXPECT_LT(firstTime, 370000);
    EXPECT_NE(second.find("Resource Loading Time: 25\n"), std::string::npos) << second;
}

TEST_F(AppLoopTest, OneQueuedMessagePerStepThenTheUpdatePhase) {
    Events().KeyDown('A');
    Events().KeyDown('B');
    mApp->RunLoopStep(nullptr); // pumps both, hands over the first
    EXPECT_EQ(mApp->GetLoopState(), 0);
    EXPECT_EQ(mApp->GetQueuedMessages().Size(), 1u);
    mApp->RunLoopStep(nullptr);
    EXPECT_EQ(mApp->GetLoopState(), 1) << "the queue is empty: updates may run";
    EXPECT_TRUE(mApp->GetWidgetManager().IsKeyDown('A'));
    EXPECT_TRUE(mApp->GetWidgetManager().IsKeyDown('B'));
    EXPECT_EQ(mApp->GetUpdateCount(), 0);
}

// A screen left is deleted with the queued deletions; only then do its freed pages go back to the
// system, once per request.
TEST_F(AppLoopTest, FreedMemoryIsReleasedAfterTheQueuedDeletionsOncePerRequest) {
    struct Screen : Widget {
        explicit Screen(std::vector<std::string>& log) : log(log) {}
        ~Screen() override { log.push_back("ScreenDeleted"); }
        std::vector<std::string>& log;
    };
    mApp->hooks.clear();
    mApp->QueueWidgetDeletion(new Screen(mApp->hooks));
    mApp->RequestFreedMemoryRelease();
    EXPECT_TRUE(mApp->hooks.empty()) << "nothing before the deletions run";
    mApp->ProcessWidgetDeletions();
    mApp->ProcessWidgetDeletions();
    EXPECT_EQ(mApp->hooks, (std::vector<std::string>{"ScreenDeleted", "ReleaseFreedMemory"}));
    mApp->QueueWidgetDeletion(new Screen(mApp->hooks));
    mApp->ProcessWidgetDeletions();
    EXPECT_EQ(mApp->hooks.back(), "ScreenDeleted") << "a deletion without a request releases nothing";
}

TEST_F(AppLoopTest, HundredUpdatesASecondAndIdleSleeps) {
    const std::uint32_t start = Clock().TickCount();
    while (mApp->GetUpdateCount() < 100)
        mApp->RunLoopStep(nullptr);
    const std::uint32_t elapsed = Clock().TickCount() - start;
    EXPECT_GE(elapsed, 990u);
    EXPECT_LE(elapsed, 1010u);
    EXPECT_GE(mApp->GetSleepCount(), 90) << "the rest of each step is slept, not spun";
    EXPECT_EQ(mApp->music->updates, 100);
}

TEST_F(AppLoopTest, AStallIsCaughtUpByAtMost200MsInRunsOfNine) {
    FinishLoading();
    Steps(20);
    // Start right after a pass without an update (it slept).
    const std::int32_t sleeps = mApp->GetSleepCount();
    while (mApp->GetSleepCount() == sleeps)
        mApp->RunLoopStep(nullptr);
    const std::int32_t updatesBefore = mApp->GetUpdateCount();
    const int drawsBefore = mApp->drawCalls;
    Clock().Advance(5000);
    // Runs the loop until the first draw after the stall.
    while (mApp->drawCalls == drawsBefore)
        mApp->RunLoopStep(nullptr);
    EXPECT_EQ(mApp->GetUpdateCount() - updatesBefore, 9) << "nine updates back to back, then a draw";
    EXPECT_NEAR(mApp->GetFrameClock().Accumulated(), 110.0, 1.0);
    while (mApp->GetFrameClock().Accumulated() >= 10.0)
        mApp->RunLoopStep(nullptr);
    EXPECT_EQ(mApp->GetUpdateCount() - updatesBefore, 20) << "the cap: 200 ms of updates";
}

TEST_F(AppLoopTest, AfterResetWithSkipNoCatchUpForOneSecond) {
    mApp->ResetFrameClock(true);
    Clock().Advance(150);
    const std::int32_t before = mApp->GetUpdateCount();
    Steps(6);
    EXPECT_EQ(mApp->GetUpdateCount() - before, 1);
    EXPECT_EQ(mApp->GetFrameClock().Accumulated(), 0.0);
}

// Nothing changes on the screen: no frame is presented, however long it stands.
TEST_F(AppLoopTest, AnIdleScreenIsNotPresentedAgain) {
    FinishLoading();
    Steps(10);
    const int presentsBefore = mApp->display.presents;
    const std::uint32_t start = Clock().TickCount();
    while (Clock().TickCount() - start < 3000)
        mApp->RunLoopStep(nullptr);
    EXPECT_EQ(mApp->display.presents - presentsBefore, 0);
}

TEST_F(AppLoopTest, FocusAndMinimisingPushAndPopAutomaticMutes) {
    Events().Push({WM_ACTIVATEAPP, 0, 0});
    Steps(3);
    EXPECT_FALSE(mApp->HasFocus());
    EXPECT_EQ(mApp->GetMuteCount(), 1);
    EXPECT_EQ(mApp->GetAutoMuteCount(), 1);
    EXPECT_EQ(mApp->music->masterVolumes.back(), 0.0);

    Events().Push({WM_SIZE, SIZE_MINIMIZED, 0});
    Steps(3);
    EXPECT_TRUE(mApp->IsMinimized());
    EXPECT_EQ(mApp->GetMuteCount(), 2);

    Events().Push({WM_SIZE, SIZE_RESTORED, MakePointParam(640, 480)});
    Events().Push({WM_ACTIVATEAPP, 1, 0});
    Steps(4);
    EXPECT_TRUE(mApp->HasFocus());
    EXPECT_EQ(mApp->GetMuteCount(), 0);
    EXPECT_EQ(mApp->GetAutoMuteCount(), 0);
    EXPECT_EQ(mApp->music->masterVolumes.back(), 0.85);
    const std::vector<std::string> focus(mApp->hooks.end() - 2, mApp->hooks.end());
    EXPECT_EQ(focus, (std::vector<std::string>{"FocusLost", "FocusGained"}));
}

// Without the focus and once the application holds still, or minimised, the loop rests: no
// update, no frame, a wait for messages of a tenth of a second at most (a request to end is
// seen soon). With the focus back it goes on at once, redraws everything, and runs no burst of
// the updates the rest left out.
TEST_F(AppLoopTest, RestsWithoutTheFocusOnceStillAndWhileMinimised) {
    FinishLoading();
    Steps(10);
    const auto rested = [&](const std::vector<WindowMessage>& messages, bool still) {
        mApp->stillWithoutFocus = still;
        for (const WindowMessage& message : messages)
            Events().Push(message);
        Steps(4);
        const std::int32_t updates = mApp->GetUpdateCount();
        const int draws = mApp->drawCalls;
        const std::uint32_t start = Clock().TickCount();
        while (Clock().TickCount() - start < 2000)
            mApp->RunLoopStep(nullptr);
        return mApp->GetUpdateCount() == updates && mApp->drawCalls == draws;
    };
    EXPECT_FALSE(rested({{WM_ACTIVATEAPP, 0, 0}}, false)) << "a moving screen goes on without the focus";
    const std::int32_t sleeps = mApp->GetSleepCount();
    EXPECT_TRUE(rested({}, true));
    EXPECT_LE(mApp->GetSleepCount() - sleeps, 25) << "waits of 100 ms";
    EXPECT_GE(mApp->GetSleepCount() - sleeps, 15);

    EXPECT_FALSE(rested({{WM_ACTIVATEAPP, 1, 0}}, true)) << "the focus is back";
    const std::int32_t before = mApp->GetUpdateCount();
    Clock().Advance(100);
    Steps(30);
    EXPECT_LE(mApp->GetUpdateCount() - before, 11) << "no burst after the rest";

    EXPECT_TRUE(rested({{WM_SIZE, SIZE_MINIMIZED, 0}}, false)) << "minimised, whatever the application says";
    EXPECT_FALSE(rested({{WM_SIZE, SIZE_RESTORED, MakePointParam(640, 480)}}, false));
}

// With the focus the loop rests too once the application says that nothing moves until the next
// input, the last frame drew nothing and no music fades (a fade steps with the updates); once it
// says that something moves, the loop goes on.
TEST_F(AppLoopTest, RestsWithTheFocusWhileTheApplicationStandsStill) {
    FinishLoading();
    Steps(10);
    const auto rested = [&](bool still, bool fading) {
        mApp->stillWithFocus = still;
        mApp->music->fading = fading;
        Steps(4);
        const std::int32_t updates = mApp->GetUpdateCount();
        const int draws = mApp->drawCalls;
        const std::uint32_t start = Clock().TickCount();
        while (Clock().TickCount() - start < 1000)
            mApp->RunLoopStep(nullptr);
        return mApp->GetUpdateCount() == updates && mApp->drawCalls == draws;
    };
    ASSERT_TRUE(mApp->HasFocus());
    EXPECT_FALSE(rested(false, false)) << "the application moves";
    const std::int32_t sleeps = mApp->GetSleepCount();
    EXPECT_TRUE(rested(true, false));
    EXPECT_LE(mApp->GetSleepCount() - sleeps, 15) << "waits of 100 ms";
    EXPECT_FALSE(rested(true, true)) << "the music fades";
    EXPECT_TRUE(rested(true, false)) << "the fade over";
    EXPECT_FALSE(rested(false, false)) << "something moves again";
}

// On a display a screen that changes at every update is drawn and shown at most at the display's
// refresh rate; the updates keep their hundred a second. A headless run shows every update.
TEST_F(AppLoopTest, FramesFollowTheDisplaysRefreshRateNotTheUpdates) {
    struct Moving : Widget {
        void Update() override { Invalidate(); }
    } moving;
    moving.SetBounds(0, 0, 20, 20);
    mApp->GetWidgetManager().AddChild(&moving);
    FinishLoading();
    const auto oneSecond = [&](bool paced, std::int32_t hz) {
        mApp->mFramesPacedToDisplay = paced;
        mApp->mRefreshRate = hz;
        Steps(10);
        const std::int32_t updates = mApp->GetUpdateCount();
        const std::int32_t frames = mApp->GetDrawCount();
        const std::uint32_t start = Clock().TickCount();
        while (Clock().TickCount() - start < 1000)
            mApp->RunLoopStep(nullptr);
        EXPECT_NEAR(mApp->GetUpdateCount() - updates, 100, 2) << paced << " " << hz;
        return mApp->GetDrawCount() - frames;
    };
    EXPECT_GE(oneSecond(false, 60), 98);
    const std::int32_t at60 = oneSecond(true, 60);
    EXPECT_LE(at60, 60);
    EXPECT_GE(at60, 45) << "every second update at least";
    EXPECT_GE(oneSecond(true, 100), 98);
    mApp->GetWidgetManager().RemoveChild(&moving);
}

// With "WaitForVSync" on, a window shows a frame no sooner than one display frame period after the
// last (the present sleeps the rest of it); off, or in full screen, a headless run shows every
// update. The updates keep their hundred a second either way.
TEST_F(AppLoopTest, WaitForVSyncPacesAWindowsPresentsToTheDisplaysRefresh) {
    struct Moving : Widget {
        void Update() override { Invalidate(); }
    } moving;
    moving.SetBounds(0, 0, 20, 20);
    mApp->GetWidgetManager().AddChild(&moving);
    FinishLoading();
    mApp->mFramesPacedToDisplay = false;
    const struct {
        bool waitForVSync;
        bool windowed;
        std::int32_t hz;
        std::uint32_t shortestGap; // between two presents, in ms: at least the period, or one update
    } cases[] = {{false, true, 60, 10}, {true, true, 60, 16}, {true, true, 85, 11}, {true, false, 60, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.waitForVSync << " " << c.windowed << " " << c.hz);
        mApp->mWaitForVSync = c.waitForVSync;
        if (mApp->IsWindowed() != c.windowed)
            mApp->SetWindowed(c.windowed);
        ASSERT_EQ(mApp->IsWindowed(), c.windowed);
        mApp->mRefreshRate = c.hz;
        Steps(20);
        const std::int32_t updates = mApp->GetUpdateCount();
        std::vector<std::uint32_t> presentedAt;
        const std::uint32_t start = Clock().TickCount();
        while (Clock().TickCount() - start < 1000) {
            const std::int32_t frames = mApp->GetDrawCount();
            mApp->RunLoopStep(nullptr);
            if (mApp->GetDrawCount() != frames)
                presentedAt.push_back(Clock().TickCount());
        }
        EXPECT_NEAR(mApp->GetUpdateCount() - updates, 100, 2);
        ASSERT_GE(presentedAt.size(), 2u);
        std::uint32_t shortest = UINT32_MAX;
        for (std::size_t i = 1; i < presentedAt.size(); ++i)
            shortest = std::min(shortest, presentedAt[i] - presentedAt[i - 1]);
        if (c.waitForVSync && c.windowed) {
            EXPECT_GE(shortest, c.shortestGap);
            EXPECT_LE(presentedAt.size(), 1000 / c.shortestGap + 1);
        } else {
            EXPECT_LE(shortest, c.shortestGap);
            EXPECT_GE(presentedAt.size(), 98u) << "every update shown";
        }
    }
    mApp->GetWidgetManager().RemoveChild(&moving);
}

// A screen on which nothing changes is neither drawn nor presented, update after update; the
// frames it stands still are told apart from frames held back for the display. One change
// brings one frame.
TEST_F(AppLoopTest, AStillScreenIsNeitherDrawnNorPresented) {
    struct Still : Widget {
        bool change = false;
        void Update() override {
            if (std::exchange(change, false))
                Invalidate();
        }
    } still;
    still.SetBounds(0, 0, 20, 20);
    mApp->GetWidgetManager().AddChild(&still);
    FinishLoading();
    mApp->mFramesPacedToDisplay = false;
    Steps(20); // the first whole frame
    const std::int32_t updates = mApp->GetUpdateCount();
    const std::int32_t frames = mApp->GetDrawCount();
    const std::size_t presents = mApp->display.presentedAreas.size();
    const int calls = mApp->drawCalls;
    const std::uint32_t start = Clock().TickCount();
    while (Clock().TickCount() - start < 1000)
        mApp->RunLoopStep(nullptr);
    EXPECT_GE(mApp->GetUpdateCount() - updates, 98);
    EXPECT_GE(mApp->drawCalls - calls, 98) << "a frame is asked for after every update";
    EXPECT_EQ(mApp->GetDrawCount(), frames);
    EXPECT_EQ(mApp->display.presentedAreas.size(), presents);
    EXPECT_TRUE(mApp->LastFrameStoodStill());
    still.change = true;
    Steps(10);
    EXPECT_EQ(mApp->GetDrawCount(), frames + 1);
    EXPECT_EQ(mApp->display.presentedAreas.size(), presents + 1);
    mApp->GetWidgetManager().RemoveChild(&still);
}

// Parts of the screen far apart are each shown on their own: a frame presents every part, not
// the box around them all.
TEST_F(AppLoopTest, PartsFarApartArePresentedEachOnItsOwn) {
    struct Blinking : Widget {
        void Update() override { InvalidatePart(Rect(0, 0, mWidth, mHeight)); }
    } top, bottom;
    top.SetBounds(10, 10, 20, 20);
    bottom.SetBounds(600, 440, 20, 20);
    mApp->GetWidgetManager().AddChild(&top);
    mApp->GetWidgetManager().AddChild(&bottom);
    FinishLoading();
    Steps(20);
    mApp->display.presentedAreas.clear();
    Steps(40);
    const std::vector<std::optional<Rect>>& areas = mApp->display.presentedAreas;
    ASSERT_FALSE(areas.empty());
    const auto count = [&areas](const Rect& part) { return std::count(areas.begin(), areas.end(), part); };
    EXPECT_GT(count(Rect(10, 10, 20, 20)), 0);
    EXPECT_EQ(count(Rect(10, 10, 20, 20)), count(Rect(600, 440, 20, 20)));
    EXPECT_EQ(count(Rect(10, 10, 20, 20)) * 2, static_cast<std::ptrdiff_t>(areas.size()))
        << "no whole frame and no box around both";
    mApp->GetWidgetManager().RemoveChild(&top);
    mApp->GetWidgetManager().RemoveChild(&bottom);
}

TEST_F(AppLoopTest, MousePositionsAreScaledToTheLogicalScreen) {
    mApp->GetWidgetManager().SetInputScaling(Rect(0, 0, 640, 480), Rect(0, 0, 1280, 960));
    Events().MouseMove(200, 100);
    Events().Wheel(-1);
    Steps(3);
    EXPECT_EQ(mApp->GetWidgetManager().mLastPointerX, 100);
    EXPECT_EQ(mApp->GetWidgetManager().mLastPointerY, 50);
}

TEST_F(AppLoopTest, CloseButtonEndsTheRun) {
    Events().KeyDown('A');
    Events().Close();
    Events().KeyDown('B'); // behind the close: never queued
    mApp->RunApplication();
    EXPECT_TRUE(mApp->IsShuttingDown());
    EXPECT_FALSE(mApp->GetWidgetManager().IsKeyDown('B'));
    EXPECT_EQ(mApp->hooks.back(), "RunFinished");
}

TEST_F(AppLoopTest, ShutdownFromAnotherThreadEndsTheRunOnTheMainThread) {
    std::atomic<bool> started{false};
    std::atomic<bool> updated{false};
    // Once the loading thread runs and the main loop has updated (not after a time, which a
    // busy machine may spend before the first update).
    std::thread other([&] {
        (void)WaitUntil([&] { return started && updated; });
        mApp->ShutDownApplication();
    });
    mApp->afterUpdate = [&] { updated = true; };
    mApp->loadingWork = [&] { started = true; };
    mApp->mLoadingThreadWanted = true;
    mApp->RunApplication();
    other.join();
    EXPECT_TRUE(mApp->IsShuttingDown());
    EXPECT_GT(mApp->GetUpdateCount(), 0);
}

TEST_F(AppLoopTest, LoadingThreadMessageBoxIsShownWhileTheMainThreadWaits) {
    std::atomic<std::int32_t> answer{0};
    Boxes().ScriptAnswer(IDNO);
    mApp->loadingWork = [&] {
        mApp->mLoadingProgressTotal = 2;
        mApp->mLoadingProgressDone = 1;
        answer = mApp->ShowMessageBox("Keep going?", "Loading", MB_YESNO);
    };
    mApp->LaunchLoadingThread();
    mApp->WaitForLoadingThread(); // would never return if the box waited for a main thread that waits
    EXPECT_EQ(answer.load(), IDNO);
    EXPECT_EQ(mApp->GetLoadingProgress(), 0.5);
    ASSERT_TRUE(mApp->TryRunUpdate());
    EXPECT_EQ(mApp->GetLoadingProgress(), 1.0);
    EXPECT_EQ(std::count(mApp->hooks.begin(), mApp->hooks.end(), "LoadingFinished"), 1);
}

} // namespace
} // namespace Orvel::Test
