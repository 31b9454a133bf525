// What the application's loop costs while nothing happens: the application runs its start-up
// and then its loop (100 updates a second, a present once a second, the cursor thread) on
// SDL's offscreen video driver for a few seconds of wall time while the screen stands
// still. The figure is the process's CPU time per second of wall time. The reference is
// the least any loop with a 10 ms step can cost: a plain loop that sleeps 10 ms at a time
// for the same wall time.

#include "support/RatioReporter.h"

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

private:
    StillScreen mScreen;
};

// Runs the application's loop for the wall time; the start-up and the end are not timed.
void BM_ApplicationIdle(benchmark::State& state) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "orvel-idle-bench";
    std::filesystem::create_directories(home / "run");
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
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
        // The end comes from another thread, as a window's close would.
        std::thread stopper([&app] {
            std::this_thread::sleep_for(std::chrono::duration<double>(kWallSeconds));
            app->ShutDownApplication();
        });
        const double cpuStart = ProcessCpuSeconds();
        const double wallStart = WallSeconds();
        app->RunApplication();
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double wall = WallSeconds() - wallStart;
        stopper.join();
        cpuPerWall = cpu / wall;
        state.SetIterationTime(cpuPerWall);
        state.counters["updates_per_s"] = app->GetUpdateCount() / wall;
        state.counters["presents_per_s"] = app->GetDrawCount() / wall;
        app.reset();
    }
    state.counters["cpu_ms_per_s"] = cpuPerWall * 1000.0;
}
BENCHMARK(BM_ApplicationIdle)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The floor: a loop that only sleeps its 10 ms step.
void BM_SleepLoopReference(benchmark::State& state) {
    double cpuPerWall = 0.0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        const double wallStart = WallSeconds();
        std::int64_t steps = 0;
        while (WallSeconds() - wallStart < kWallSeconds) {
            std::this_thread::sleep_for(kStep);
            ++steps;
        }
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double wall = WallSeconds() - wallStart;
        cpuPerWall = cpu / wall;
        state.SetIterationTime(cpuPerWall);
        state.counters["steps_per_s"] = static_cast<double>(steps) / wall;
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
