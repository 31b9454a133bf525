#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/OrvelAppBase.h"
#include "engine/app/ScreenSaverIdle.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

using Change = ScreenSaverIdle::Change;
using Platform::IDOK;
using Platform::MB_OK;

TEST(ScreenSaverIdleTest, IdleLimitIsTwoSecondsBeforeTheDesktopsTimeoutAndAtLeastOne) {
    const struct {
        std::int32_t timeoutSeconds;
        std::int32_t limit;
    } cases[] = {{60, 58000}, {1, 1000}, {2, 1000}, {3, 1000}, {4, 2000}, {0, 1000}, {-5, 1000}, {600, 598000}};
    for (const auto& c : cases)
        EXPECT_EQ(ScreenSaverIdle::IdleLimitOf(c.timeoutSeconds), c.limit) << c.timeoutSeconds;
}

// A desktop whose settings the test sets, counting how often it is asked.
struct Desktop {
    SystemScreenSaver settings;
    int reads = 0;
    std::function<SystemScreenSaver()> Reader() {
        return [this] {
            ++reads;
            return settings;
        };
    }
};

TEST(ScreenSaverIdleTest, PauseBeginsAfterTheLimitAndEndsOnInputUnlessTheDesktopShows) {
    Desktop desktop;
    desktop.settings.timeoutSeconds = 10; // limit 8000
    ScreenSaverIdle idle;
    const std::uint32_t input = 50000;
    EXPECT_EQ(idle.Check(input + 8000, input, desktop.Reader()), Change::None) << "exactly the limit is not over it";
    EXPECT_EQ(idle.IdleLimit(), 8000);
    EXPECT_EQ(idle.Check(input + 8001, input, desktop.Reader()), Change::Began);
    EXPECT_TRUE(idle.IsPaused());
    // The desktop's own screen saver shows: even input leaves the pause alone.
    desktop.settings.running = true;
    EXPECT_EQ(idle.Check(input + 9000, input + 8500, desktop.Reader()), Change::None);
    EXPECT_TRUE(idle.IsPaused());
    desktop.settings.running = false;
    EXPECT_EQ(idle.Check(input + 9500, input + 1000, desktop.Reader()), Change::None) << "still idle long enough";
    EXPECT_EQ(idle.Check(input + 10000, input + 9900, desktop.Reader()), Change::Ended);
    EXPECT_FALSE(idle.IsPaused());
}

// Without input the pause lasts: the idle time does not wrap after 2^31 ms and end it.
TEST(ScreenSaverIdleTest, PauseWithoutInputOutlastsTheTicksRange) {
    Desktop desktop;
    ScreenSaverIdle idle;
    const std::uint32_t input = 5000;
    EXPECT_EQ(idle.Check(input + 70000, input, desktop.Reader()), Change::Began);
    for (const std::uint32_t later : {0x7FFFFFFFu, 0x80000000u, 0x80000010u, 0xFFFFFFF0u})
        EXPECT_EQ(idle.Check(input + later, input, desktop.Reader()), Change::None) << later;
    EXPECT_TRUE(idle.IsPaused());
    EXPECT_EQ(idle.Check(input + 0x80000020u, input + 0x80000010u, desktop.Reader()), Change::Ended);
}

TEST(ScreenSaverIdleTest, DesktopIsPolledOnTheFirstCheckThenEveryTenSeconds) {
    Desktop desktop;
    ScreenSaverIdle idle;
    const std::uint32_t start = 200000;
    for (std::uint32_t t = 0; t <= 25000; t += 1000)
        (void)idle.Check(start + t, start + t, desktop.Reader());
    EXPECT_EQ(desktop.reads, 3) << "at 0, after 11 s and after 22 s";
    EXPECT_EQ(idle.IdleLimit(), 58000) << "the default desktop waits 60 s";
}

TEST(ScreenSaverIdleTest, DisabledDesktopSaverNeverPausesAndSwitchingItOffEndsThePauseQuietly) {
    Desktop desktop;
    desktop.settings.active = false;
    desktop.settings.timeoutSeconds = 1;
    ScreenSaverIdle idle;
    for (std::uint32_t t = 0; t <= 600000; t += 1000)
        EXPECT_EQ(idle.Check(10000 + t, 10000, desktop.Reader()), Change::None);
    EXPECT_FALSE(idle.IsPaused());

    ScreenSaverIdle paused;
    desktop.settings.active = true;
    EXPECT_EQ(paused.Check(20000, 10000, desktop.Reader()), Change::Began);
    desktop.settings.active = false;
    EXPECT_EQ(paused.Check(31000, 10000, desktop.Reader()), Change::None) << "nothing to redraw for";
    EXPECT_FALSE(paused.IsPaused());
}

// An application whose desktop starts its screen saver after 3 s (a 1 s idle limit).
class IdleApp : public TestApp {
public:
    using TestApp::TestApp;
    SystemScreenSaver desktop{3, true, false};
    SystemScreenSaver ReadSystemScreenSaver() override { return desktop; }
    // What the run does as its loop starts: the user was there a moment ago.
    void StartLoop() {
        mLastInputTime = Now();
        mLastTimerTick = Now();
        mMainLoopRunning = true;
    }
};

class ScreenSaverAppTest : public AppFixture {
protected:
    std::unique_ptr<IdleApp> Make(const std::string& options) {
        auto app = std::make_unique<IdleApp>(Environment(options));
        app->mProductName = "OrvelTest";
        app->mLoadingThreadWanted = false;
        app->InitializeApplication();
        app->LaunchLoadingThread();
        app->WaitForLoadingThread();
        app->StartLoop();
        return app;
    }
    void RunFor(IdleApp& app, std::uint32_t milliseconds) {
        const std::uint32_t start = Clock().TickCount();
        while (Clock().TickCount() - start < milliseconds)
            app.RunLoopStep(nullptr);
    }
    std::filesystem::path LogPath() const { return mFolder.Path() / "bin" / "ScrError.txt"; }
    // The text, a blank, the time of day as HH:MM:SS, a blank and the tick count.
    static bool IsLogLine(const std::string& line, const std::string& text) {
        const std::string prefix = text + " ";
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 10)
            return false;
        const std::string time = line.substr(prefix.size(), 9);
        const std::string tick = line.substr(prefix.size() + 9);
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        return digit(time[0]) && digit(time[1]) && time[2] == ':' && digit(time[3]) && digit(time[4]) &&
               time[5] == ':' && digit(time[6]) && digit(time[7]) && time[8] == ' ' && !tick.empty() &&
               std::all_of(tick.begin(), tick.end(), digit);
    }
    std::vector<std::string> LogLines() const {
        std::ifstream in(LogPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(ScreenSaverAppTest, IdleWindowedRunStopsUpdatingAndPresentingUntilInput) {
    auto app = Make("");
    ASSERT_TRUE(app->IsWindowed());
    RunFor(*app, 900);
    EXPECT_FALSE(app->IsIdlePaused());
    EXPECT_GT(app->GetUpdateCount(), 80);
    RunFor(*app, 3000);
    ASSERT_TRUE(app->IsIdlePaused());
    const std::int32_t updates = app->GetUpdateCount();
    const int presents = app->display.presents;
    const std::int32_t sleeps = app->GetSleepCount();
    RunFor(*app, 3000);
    EXPECT_EQ(app->GetUpdateCount(), updates);
    EXPECT_EQ(app->display.presents, presents);
    EXPECT_GT(app->GetSleepCount(), sleeps + 200) << "the pause sleeps its steps away";

    Events().KeyDown('A');
    Events().KeyUp('A');
    RunFor(*app, 1050); // the next check, once a second, ends the pause
    EXPECT_FALSE(app->IsIdlePaused());
    EXPECT_GT(app->GetUpdateCount(), updates);
    EXPECT_GT(app->display.presents, presents) << "the whole screen is drawn again";
}

// A headless run has no desktop and so no screen saver: it never pauses, however long.
TEST_F(ScreenSaverAppTest, HeadlessRunNeverPauses) {
    // The application's own answer about the desktop, not the test desktop's.
    class HeadlessApp : public IdleApp {
    public:
        using IdleApp::IdleApp;
        SystemScreenSaver ReadSystemScreenSaver() override { return OrvelAppBase::ReadSystemScreenSaver(); }
    };
    HeadlessApp app(Environment(""));
    app.mProductName = "OrvelTest";
    app.mLoadingThreadWanted = false;
    app.InitializeApplication();
    app.LaunchLoadingThread();
    app.WaitForLoadingThread();
    app.StartLoop();
    ASSERT_TRUE(app.IsWindowed());
    RunFor(app, 70000);
    EXPECT_FALSE(app.IsIdlePaused());
    EXPECT_GT(app.GetUpdateCount(), 6000);
}

TEST_F(ScreenSaverAppTest, ScreenSaverModeNeverPausesAndLogsBoxesInsteadOfShowingThem) {
    auto app = Make("-screensaver");
    ASSERT_TRUE(app->IsScreenSaverMode());
    EXPECT_EQ(app->ShowMessageBox("Disk full", "Saving", MB_OK), IDOK);
    app->ShowFatalErrorWide(u"No display \u00e9");
    EXPECT_TRUE(Boxes().Log().empty()) << "nobody is there to answer a box";
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(IsLogLine(lines[0], "Disk full")) << lines[0];
    EXPECT_TRUE(IsLogLine(lines[1], "No display \xC3\xA9")) << lines[1];
    EXPECT_EQ(lines[0].substr(lines[0].rfind(' ') + 1), std::to_string(Clock().TickCount()));

    RunFor(*app, 5000);
    EXPECT_FALSE(app->IsIdlePaused());

    // The next run starts the file anew.
    app.reset();
    auto next = Make("-screensaver");
    (void)next->ShowMessageBox("Again", "", MB_OK);
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(LogLines()[0].rfind("Again ", 0), 0u);
}

TEST_F(ScreenSaverAppTest, OutsideTheModeBoxesAreShownAndNothingIsLogged) {
    auto app = Make("");
    (void)app->ShowMessageBox("Disk full", "Saving", MB_OK);
    EXPECT_EQ(Boxes().Log().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

} // namespace
} // namespace Orvel::Test
