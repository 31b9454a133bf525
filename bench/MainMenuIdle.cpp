// What the real game costs while its main menu stands on the screen and nobody touches it: the
// game program of this build is started in a window (under the X server of DISPLAY, else on an
// Xvfb of its own), a script clicks through the loading screen, names the first player and
// waits on the main menu; then the program's CPU time (all its threads: drawing, presenting,
// the music) is read over 30 s of wall time. The figure is the share of one core it used:
//   RATIO MainMenuIdle/core-share <CPU seconds / wall seconds>
// That is under the widest pixel kernel set the processor runs; the game is then run again under
// each narrower set (ORVEL_KERNELS), most players' processors lacking the widest:
//   RATIO MainMenuIdle/core-share-avx2 (-sse2, -plain) <CPU seconds / wall seconds>
// and once more under the widest set with the options dialog open over the menu, which lets the
// figure and the glows move beneath it:
//   RATIO MainMenuUnderDialog/core-share <CPU seconds / wall seconds>
// The menu keeps moving (its figure, the turning glows), so the floor is not zero; the X
// server's own work is not counted.
//
//   bench_MainMenuIdle [SECONDS]   (default 30)

#include "bench/support/GameProcess.h"
#include "bench/support/XClientProbe.h"
#include "platform/KernelChoice.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The game's share of a core over `seconds` on its main menu (with the options dialog open over
// it when asked), or nothing when it did not get there.
std::optional<double> MenuCoreShare(const fs::path& program, const fs::path& home, double seconds, bool optionsOpen) {
    const fs::path shot = home / "menu.png";
    fs::remove(shot);
    const std::string script =
        std::string("visible btnClickHere; click btnClickHere; screen 1; dialog 103; type Bench; "
                    "enter; nodialog 103; ") +
        (optionsOpen ? "click btnOptions; dialog 102; " : "") + "frames 100; shot " + shot.string();
    OrvelBench::Child game({program.string(), "--script", script}, {}, home / "game.log");
    const Clock::time_point launched = Clock::now();
    bool ready = false;
    while (Clock::now() - launched < std::chrono::seconds(120)) {
        if (!game.Running())
            break;
        if (fs::exists(shot) && fs::file_size(shot) > 0) {
            ready = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::optional<double> share;
    if (!ready) {
        std::fprintf(stderr, "the game did not reach its main menu (log: %s)\n", (home / "diagnostics.log").c_str());
    } else {
        // A second for the screenshot's write and the menu to settle.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::optional<double> before = OrvelBench::CpuSeconds(game.Pid());
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const std::optional<double> after = OrvelBench::CpuSeconds(game.Pid());
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (!before || !after) {
            std::fprintf(stderr, "the game's CPU time could not be read\n");
        } else {
            std::printf("main menu idle: %.2f s CPU over %.2f s wall\n", *after - *before, wall);
            share = (*after - *before) / wall;
        }
    }
    game.Stop(SIGTERM);
    return share;
}

} // namespace

int main(int argc, char** argv) {
    using Orvel::Platform::KernelSet;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const fs::path program = ORVEL_GAME_PROGRAM;
    const fs::path root = fs::temp_directory_path() / ("orvel-menu-idle-" + std::to_string(getpid()));
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::optional<pid_t> xvfb;
    if (std::getenv("DISPLAY") == nullptr) {
        // An X server of its own on the first free display, once a client gets through.
        fs::create_directories(root);
        const auto server = OrvelBench::StartAnsweringXServer(root / "xvfb.log", "1280x1024x24", std::nullopt,
                                                              OrvelBench::XServerTakesClients);
        if (!server) {
            std::fprintf(stderr, "no X server came up (see %s)\n", (root / "xvfb.log").c_str());
            return 1;
        }
        xvfb = server->first;
        setenv("DISPLAY", server->second.c_str(), 1);
    }
    // The widest set as the game chooses it, bare and under the options dialog, then each narrower
    // one by name.
    struct Run {
        const char* kernels; // ORVEL_KERNELS, or null for the game's own choice
        const char* suffix;
        bool optionsOpen = false;
    };
    std::vector<Run> runs{{nullptr, ""}, {nullptr, "", true}};
    const KernelSet widest = Orvel::Platform::KernelChoice::Widest();
    if (widest > KernelSet::Avx2)
        runs.push_back({"avx2", "-avx2"});
    if (widest > KernelSet::Sse2)
        runs.push_back({"sse2", "-sse2"});
    if (widest > KernelSet::Plain)
        runs.push_back({"plain", "-plain"});
    int result = 0;
    for (const Run& run : runs) {
        unsetenv("ORVEL_PLAIN_KERNELS");
        if (run.kernels != nullptr)
            setenv("ORVEL_KERNELS", run.kernels, 1);
        else
            unsetenv("ORVEL_KERNELS");
        // A home of its own each time: the game starts without a player and asks for a name.
        const fs::path home = root / (run.optionsOpen ? "options" : (run.kernels != nullptr ? run.kernels : "widest"));
        fs::remove_all(home);
        fs::create_directories(home / "run");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
        setenv("ORVEL_DIAGNOSTICS_LOG", (home / "diagnostics.log").c_str(), 1);
        const std::optional<double> share = MenuCoreShare(program, home, seconds, run.optionsOpen);
        if (!share) {
            result = 1;
            continue;
        }
        std::printf("RATIO %s/core-share%s %.4f\n", run.optionsOpen ? "MainMenuUnderDialog" : "MainMenuIdle",
                    run.suffix, *share);
        std::fflush(stdout);
    }
    if (xvfb)
        OrvelBench::StopXServer(*xvfb);
    fs::remove_all(root);
    return result;
}
