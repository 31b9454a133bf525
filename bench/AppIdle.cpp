// What the application's loop costs while nothing happens: the application runs its start-up
// and then its loop (100 updates a second, a present once a second, the cursor thread, the
// sound device) while the screen stands still. After a second to settle, the process's CPU
// time over a few seconds of wall time is the figure (per second of wall time). The
// reference is the least any loop with a 10 ms step can cost: a plain loop that sleeps
// 10 ms at a time for the same wall time.
// The window is SDL's: on X11 when DISPLAY is set (run it under xvfb-run without a
// desktop), else on SDL's offscreen driver, whose event wait polls every millisecond, so
// its figure is higher than the application's own cost.

#include "support/RatioReporter.h"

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

// Runs the application's loop; only the idle stretch after the first second is timed.
void BM_ApplicationIdle(benchmark::State& state) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "orvel-idle-bench";
    std::filesystem::create_directories(home / "run");
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    if (std::getenv("DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    InitSpanRoutineTable();
    double cpuPerWall = 0.0;
    for (auto _ : state) {
        const std::unique_ptr<Platform::PlatformServices> services = Platform::PlatformServices::CreateSdl();
        AppEnvironment environment;
        environment.services = services.get();
        environment.commandLine = "orvel-idle-bench";
        environment.programPath = std::filesystem::current_path() / "orvel-idle-bench";
        auto app = std::make_unique<IdleApp>(std::move(environment));
        app->InitializeApplication();
        std::int32_t updatesBefore = 0;
        std::int32_t updates = 0;
        std::int32_t presentsBefore = 0;
        std::int32_t presents = 0;
        // The end comes from another thread, as a window's close would.
        std::thread timer([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            CpuWindow window;
            window.Start();
            updatesBefore = app->mUpdates;
            presentsBefore = app->mPresents;
            std::this_thread::sleep_for(std::chrono::duration<double>(kWallSeconds));
            cpuPerWall = window.PerWallSecond();
            updates = app->mUpdates - updatesBefore;
            presents = app->mPresents - presentsBefore;
            app->ShutDownApplication();
        });
        app->RunApplication();
        timer.join();
        state.SetIterationTime(cpuPerWall);
        state.counters["updates_per_s"] = updates / kWallSeconds;
        state.counters["presents_per_s"] = presents / kWallSeconds;
        app.reset();
    }
    state.counters["cpu_ms_per_s"] = cpuPerWall * 1000.0;
}
BENCHMARK(BM_ApplicationIdle)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The floor: a loop that only sleeps its 10 ms step.
void BM_SleepLoopReference(benchmark::State& state) {
    double cpuPerWall = 0.0;
    for (auto _ : state) {
        CpuWindow window;
        window.Start();
        std::int64_t steps = 0;
        while (WallSeconds() - window.wall < kWallSeconds) {
            std::this_thread::sleep_for(kStep);
            ++steps;
        }
        cpuPerWall = window.PerWallSecond();
        state.SetIterationTime(cpuPerWall);
        state.counters["steps_per_s"] = static_cast<double>(steps) / kWallSeconds;
    }
    state.counters["cpu_ms_per_s"] = cpuPerWall * 1000.0;
}
BENCHMARK(BM_SleepLoopReference)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    OrvelBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reported time is the CPU time per second of wall time, in ms: the median of the runs.
    std::printf("CPU per wall second: application %.2f ms, sleep loop %.2f ms\n", reporter.Time("BM_ApplicationIdle"),
                reporter.Time("BM_SleepLoopReference"));
    reporter.PrintRatio("application_idle_cpu_vs_sleep_loop", "BM_ApplicationIdle", "BM_SleepLoopReference");
    benchmark::Shutdown();
    return 0;
}
