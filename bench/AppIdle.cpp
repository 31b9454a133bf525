// What the application's loop costs while nothing happens: the application runs its start-up
// and then its loop (100 updates a second, a present once a second, the cursor thread, the
// sound device) while the screen stands still. After a second to settle, the process's CPU
// time over a few seconds of wall time is the figure (per second of wall time). The
// reference is the least any loop with a 10 ms step can cost: a plain loop that sleeps
// 10 ms at a time for the same wall time.
// The window is SDL's: on X11 when DISPLAY is set (run it under xvfb-run without a
// desktop), else on SDL's offscreen driver, whose event wait polls every millisecond, so
// its figure is higher than the application's own cost.

#include "bench/support/RatioLine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/OrvelAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/PlatformServices.h"

namespace {

using namespace Orvel;

constexpr double kWallSeconds = 3.0;
constexpr auto kStep = std::chrono::milliseconds(10);

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A menu screen that was drawn once and does not change.
class StillScreen final : public Widget {
public:
    void Draw(Graphics& g) override {
        g.SetColor(Color(30, 40, 90, 255));
        g.FillRect(0, 0, mWidth, mHeight);
        g.SetColor(Color(250, 200, 60, 255));
        g.FillRect(40, 150, mWidth - 80, 120);
    }
};

class IdleApp final : public OrvelAppBase {
public:
    explicit IdleApp(AppEnvironment environment) : OrvelAppBase(std::move(environment)) {
        mProductName = "OrvelIdleBench";
        mLoadingThreadWanted = false;
    }
    ~IdleApp() override { GetWidgetManager().RemoveChild(&mScreen); }

    void InitializeApplication() override {
        OrvelAppBase::InitializeApplication();
        mScreen.SetBounds(0, 0, mWidth, mHeight);
        GetWidgetManager().AddChild(&mScreen);
    }

    // Read by the timing thread.
    std::atomic<std::int32_t> mUpdates{0};
    std::atomic<std::int32_t> mPresents{0};
    void RunUpdate() override {
        OrvelAppBase::RunUpdate();
        ++mUpdates;
    }
    bool DrawFrame() override {
        const bool presented = OrvelAppBase::DrawFrame();
        if (presented)
            ++mPresents;
        return presented;
    }

private:
    StillScreen mScreen;
};

// CPU time per second of wall time between two points of a run, read from any thread.
struct CpuWindow {
    double cpu = 0.0;
    double wall = 0.0;
    void Start() {
        cpu = ProcessCpuSeconds();
        wall = WallSeconds();
    }
    double PerWallSecond() const { return (ProcessCpuSeconds() - cpu) / (WallSeconds() - wall); }
};

// Runs the application's loop; only the idle stretch after the first second is timed. CPU
// seconds per wall second.
double ApplicationIdle() {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "orvel-idle-bench";
    std::filesystem::create_directories(home / "run");
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    if (std::getenv("DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    InitSpanRoutineTable();
    const std::unique_ptr<Platform::PlatformServices> services = Platform::PlatformServices::CreateSdl();
    AppEnvironment environment;
    environment.services = services.get();
    environment.commandLine = "orvel-idle-bench";
    environment.programPath = std::filesystem::current_path() / "orvel-idle-bench";
    auto app = std::make_unique<IdleApp>(std::move(environment));
    app->InitializeApplication();
    double cpuPerWall = 0.0;
    std::int32_t updates = 0;
    std::int32_t presents = 0;
    // The end comes from another thread, as a window's close would.
    std::thread timer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        CpuWindow window;
        window.Start();
        const std::int32_t updatesBefore = app->mUpdates;
        const std::int32_t presentsBefore = app->mPresents;
        std::this_thread::sleep_for(std::chrono::duration<double>(kWallSeconds));
        cpuPerWall = window.PerWallSecond();
        updates = app->mUpdates - updatesBefore;
        presents = app->mPresents - presentsBefore;
        app->ShutDownApplication();
    });
    app->RunApplication();
    timer.join();
    std::printf("  application: %.2f ms CPU a second, %.1f updates and %.1f presents a second\n", cpuPerWall * 1e3,
                updates / kWallSeconds, presents / kWallSeconds);
    return cpuPerWall;
}

// The floor: a loop that only sleeps its 10 ms step.
double SleepLoopReference() {
    CpuWindow window;
    window.Start();
    std::int64_t steps = 0;
    while (WallSeconds() - window.wall < kWallSeconds) {
        std::this_thread::sleep_for(kStep);
        ++steps;
    }
    const double cpuPerWall = window.PerWallSecond();
    std::printf("  sleep loop: %.2f ms CPU a second, %.1f steps a second\n", cpuPerWall * 1e3,
                static_cast<double>(steps) / kWallSeconds);
    return cpuPerWall;
}

} // namespace

int main() {
    // Three windows of each in turn, the order turned each round, as the other programs take
    // their turns; the figure is each side's median.
    constexpr int kRounds = 3;
    std::vector<double> application;
    std::vector<double> sleepLoop;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            application.push_back(ApplicationIdle());
            sleepLoop.push_back(SleepLoopReference());
        } else {
            sleepLoop.push_back(SleepLoopReference());
            application.push_back(ApplicationIdle());
        }
    }
    std::sort(application.begin(), application.end());
    std::sort(sleepLoop.begin(), sleepLoop.end());
    std::printf("CPU per wall second (least, median, most): application %.2f %.2f %.2f ms, sleep loop %.2f %.2f "
                "%.2f ms\n",
                application.front() * 1e3, application[kRounds / 2] * 1e3, application.back() * 1e3,
                sleepLoop.front() * 1e3, sleepLoop[kRounds / 2] * 1e3, sleepLoop.back() * 1e3);
    OrvelBench::PrintRatioLine("RATIO", "application_idle_cpu_vs_sleep_loop", application[kRounds / 2],
                               sleepLoop[kRounds / 2]);
    return 0;
}
