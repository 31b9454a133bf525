#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/OrvelAppBase.h"
#include "engine/app/ScreenSaverIdle.h"
#include "engine/app/ScreenSaverMessageFilter.h"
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

// An application whose loop has started, the user there a moment ago.
class IdleApp : public TestApp {
public:
    using TestApp::TestApp;
    void StartLoop() {
        mLastInputTime = Now();
        mLastTimerTick = Now();
        mMainLoopRunning = true;
    }
};

// The desktop (the headless window) starts its screen saver after 3 s unless a test says
// otherwise: a 1 s idle limit.
class ScreenSaverAppTest : public AppFixture {
protected:
    ScreenSaverAppTest() { Window().SetScreenSaver({true, 3, false}); }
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
    // The loop's steps for that long on the program's clock, or until the run ends.
    void RunFor(IdleApp& app, std::uint32_t milliseconds) {
        const std::uint32_t start = Clock().TickCount();
        while (Clock().TickCount() - start < milliseconds && !app.IsShuttingDown())
            app.RunLoopStep(nullptr);
    }
    // Runs until the pause begins or the time is up; the program's milliseconds it took.
    std::uint32_t RunUntilPaused(IdleApp& app, std::uint32_t limit) {
        const std::uint32_t start = Clock().TickCount();
        while (!app.IsIdlePaused() && Clock().TickCount() - start < limit)
            app.RunLoopStep(nullptr);
        return Clock().TickCount() - start;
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

// The pause follows what the desktop says of its own screen saver, read through the window:
// none that will start (SDL keeps it off, or the desktop has none) never pauses, however long the
// user is away; one that starts after T seconds pauses T - 2 s (at least 1 s) after the last input.
TEST_F(ScreenSaverAppTest, TheDesktopsOwnScreenSaverDecidesWhenThePauseBegins) {
    const struct {
        const char* what;
        Platform::DesktopScreenSaver desktop;
        std::uint32_t runFor;
        std::optional<std::uint32_t> pausedAfter; // none: never
    } cases[] = {
        {"no screen saver will start", {false, 600, false}, 90000, std::nullopt},
        {"switched off, with a timeout left in its settings", {false, 1, false}, 90000, std::nullopt},
        {"starts after 1 s", {true, 1, false}, 5000, 1000},
        {"starts after 60 s", {true, 60, false}, 65000, 58000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window().SetScreenSaver(c.desktop);
        auto app = Make("");
        ASSERT_TRUE(app->IsWindowed());
        const std::uint32_t took = RunUntilPaused(*app, c.runFor);
        if (!c.pausedAfter) {
            EXPECT_FALSE(app->IsIdlePaused());
            EXPECT_GT(app->GetUpdateCount(), static_cast<std::int32_t>(c.runFor / 10 - 100)) << "updating all along";
            continue;
        }
        ASSERT_TRUE(app->IsIdlePaused());
        // Checked once a second, from the first frame on.
        EXPECT_GT(took, *c.pausedAfter);
        EXPECT_LE(took, *c.pausedAfter + 1100);
    }
}

// Input in another window keeps the game going where the desktop says how long it has been idle.
TEST_F(ScreenSaverAppTest, InputTheDesktopSawElsewhereKeepsThePauseAway) {
    Window().SetScreenSaver({true, 1, false});
    Window().SetDesktopIdleTime(200);
    auto app = Make("");
    EXPECT_EQ(RunUntilPaused(*app, 20000), 20000u);
    Window().SetDesktopIdleTime(3000);
    EXPECT_LE(RunUntilPaused(*app, 5000), 1100u) << "away 3 s by the desktop's count";
}

// On input the pause ends at the next check with the whole picture drawn and shown again.
TEST_F(ScreenSaverAppTest, InputEndsThePauseWithAWholeRedraw) {
    Window().SetScreenSaver({true, 1, false});
    auto app = Make("");
    RunFor(*app, 200);
    ASSERT_LT(RunUntilPaused(*app, 3000), 3000u);
    const int presents = app->display.presents;
    RunFor(*app, 5000);
    EXPECT_EQ(app->display.presents, presents) << "nothing shown while paused";
    Events().MouseMove(5, 5);
    RunFor(*app, 1050);
    EXPECT_FALSE(app->IsIdlePaused());
    ASSERT_GT(app->display.presents, presents);
    EXPECT_EQ(app->display.presentedAreas[static_cast<std::size_t>(presents)], std::nullopt)
        << "the first frame after the pause is shown whole";
    const auto [width, height] = Window().PictureSize();
    EXPECT_EQ(Window().LastWritten(), (Platform::WindowRect{0, 0, width, height}));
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

// ---- Screen-saver mode: the message filter ----------------------------------------------------

using Verdict = ScreenSaverMessageFilter::Verdict;
using namespace Platform;

WindowMessage MoveTo(int x, int y) {
    return {WM_MOUSEMOVE, 0, MakePointParam(x, y)};
}

// Each case: messages at their tick counts, the display's waking before them when given, and the
// verdict of every message; the pointer rests at (100, 100) when the window is made.
TEST(ScreenSaverMessageFilterTest, ActivityEndsTheScreenSaverButNotWhatWakingTheDisplayBrings) {
    struct Step {
        WindowMessage message;
        std::uint32_t at;
        Verdict verdict;
        bool mainWindow = true;
    };
    const struct {
        const char* what;
        std::optional<std::uint32_t> woke;
        std::vector<Step> steps;
    } cases[] = {
        {"three small moves to new places keep it, the fourth closes",
         std::nullopt,
         {{MoveTo(101, 100), 10, Verdict::Swallow},
          {MoveTo(101, 100), 20, Verdict::Swallow},
          {MoveTo(102, 101), 30, Verdict::Swallow},
          {MoveTo(103, 101), 40, Verdict::Swallow},
          {MoveTo(104, 102), 50, Verdict::Close},
          {MoveTo(105, 102), 60, Verdict::Pass}}},
        {"a move to where the pointer rests is none", std::nullopt, {{MoveTo(100, 100), 10, Verdict::Swallow}}},
        {"a key closes at once", std::nullopt, {{{WM_KEYDOWN, 'A', 0}, 10, Verdict::Close}}},
        {"so does a system key", std::nullopt, {{{WM_SYSKEYDOWN, 0x12, 0}, 10, Verdict::Close}}},
        {"and each button", std::nullopt, {{{WM_RBUTTONDOWN, 0, MakePointParam(100, 100)}, 10, Verdict::Close}}},
        {"a key 200 ms after the display woke closes at once", 1000, {{{WM_KEYDOWN, 'A', 0}, 1200, Verdict::Close}}},
        {"a fourth move within that second does not",
         1000,
         {{MoveTo(1, 1), 1100, Verdict::Swallow},
          {MoveTo(2, 1), 1200, Verdict::Swallow},
          {MoveTo(3, 1), 1300, Verdict::Swallow},
          {MoveTo(4, 1), 1400, Verdict::Pass},
          {MoveTo(5, 1), 2000, Verdict::Close}}},
        {"losing the focus closes", std::nullopt, {{{WM_ACTIVATEAPP, 0, 0}, 10, Verdict::Close}}},
        {"gaining it does not", std::nullopt, {{{WM_ACTIVATEAPP, 1, 0}, 10, Verdict::Pass}}},
        {"losing it just after waking does not, a second later it does",
         1000,
         {{{WM_ACTIVATEAPP, 0, 0}, 1999, Verdict::Pass}, {{WM_ACTIVATEAPP, 0, 0}, 2000, Verdict::Close}}},
        {"a close request closes", std::nullopt, {{{WM_CLOSE, 0, 0}, 10, Verdict::Close}}},
        {"the invisible window's input does not", std::nullopt, {{{WM_KEYDOWN, 'A', 0}, 10, Verdict::Pass, false}}},
        {"the system's own screen-saver and window-switch commands are swallowed",
         std::nullopt,
         {{{WM_SYSCOMMAND, SC_SCREENSAVE, 0}, 10, Verdict::Swallow},
          {{WM_SYSCOMMAND, SC_CLOSE, 0}, 10, Verdict::Swallow},
          {{WM_SYSCOMMAND, SC_NEXTWINDOW, 0}, 10, Verdict::Swallow},
          {{WM_SYSCOMMAND, SC_PREVWINDOW, 0}, 10, Verdict::Swallow},
          {{WM_SYSCOMMAND, SC_MONITORPOWER, kMonitorOn}, 10, Verdict::Pass}}},
        {"what follows a close passes",
         std::nullopt,
         {{{WM_LBUTTONDOWN, 0, 0}, 10, Verdict::Close}, {{WM_KEYDOWN, 'B', 0}, 20, Verdict::Pass}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenSaverMessageFilter filter;
        filter.OnWindowCreated(100, 100);
        filter.OnWindowCreated(1, 1); // a window made again keeps the first place
        if (c.woke)
            filter.OnMonitorPower(*c.woke);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            EXPECT_EQ(filter.Filter(step.message, step.mainWindow, step.at), step.verdict) << "message " << i;
        }
    }
}

// Started with "-screensaver", the run ends on the fourth move of the pointer, on a key, or when
// its window loses the focus; not on what waking the display brings.
TEST_F(ScreenSaverAppTest, ScreenSaverModeEndsOnTheUsersReturn) {
    const struct {
        const char* what;
        std::vector<WindowMessage> first; // these leave it running
        std::vector<WindowMessage> then;  // these end it
        bool woke = false;
    } cases[] = {
        {"the fourth move", {MoveTo(10, 10), MoveTo(12, 10), MoveTo(12, 14)}, {MoveTo(15, 15)}},
        {"a key", {}, {{WM_KEYDOWN, 'Q', 0}}},
        {"a click", {MoveTo(10, 10)}, {{WM_LBUTTONDOWN, 0, MakePointParam(10, 10)}}},
        {"losing the focus", {}, {{WM_ACTIVATEAPP, 0, 0}}},
        {"losing it when the display woke, then a key",
         {{WM_SYSCOMMAND, SC_MONITORPOWER, kMonitorOn}, {WM_ACTIVATEAPP, 0, 0}},
         {{WM_KEYDOWN, 'Q', 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window().SetCursorPosition(0, 0);
        auto app = Make("-screensaver");
        ASSERT_TRUE(Window().ReportsDisplayPower()) << "the desktop tells of the display's waking";
        RunFor(*app, 200);
        for (const WindowMessage& message : c.first)
            Events().Push(message);
        RunFor(*app, 500);
        ASSERT_FALSE(app->IsShuttingDown());
        for (const WindowMessage& message : c.then)
            Events().Push(message);
        RunFor(*app, 200);
        EXPECT_TRUE(app->IsShuttingDown());
    }
    // Outside the mode the same input is the game's.
    auto app = Make("");
    Events().MouseMove(10, 10);
    Events().MouseMove(20, 20);
    Events().MouseMove(30, 30);
    Events().MouseMove(40, 40);
    Events().KeyDown('Q');
    RunFor(*app, 500);
    EXPECT_FALSE(app->IsShuttingDown());
}

TEST_F(ScreenSaverAppTest, OutsideTheModeBoxesAreShownAndNothingIsLogged) {
    auto app = Make("");
    (void)app->ShowMessageBox("Disk full", "Saving", MB_OK);
    EXPECT_EQ(Boxes().Log().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

} // namespace
} // namespace Orvel::Test
