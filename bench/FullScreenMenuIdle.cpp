// The main menu at rest in full screen against the same menu in a window: the game program of
// this build runs on a 1920x1080 X server of its own (Xvfb, with the openbox window manager), once
// in a 1024x768 window and once in full screen, where its picture is shown scaled to 1440x1080. A script clicks through
// the loading screen, names the first player and waits on the main menu; then the program's CPU time (all its threads)
// is read over a stretch of wall time. The reference is the window: a full screen costs the changed parts' scaling on
// top, never the whole picture's each frame. A new player plays in full screen: for the window, Alt+Enter switches once
// the menu shows. The menu's screenshot (what the window shows) must have the size of the mode measured.
//   RATIO FullScreenMenuIdle/window-menu-idle <full-screen core share / window core share>
// The X server is started once it takes a client, the game once openbox manages the screen; a
// server or game that ends early stops the benchmark at once, saying why. The X server's own work is not counted.
// BENCH_X_CORE=N pins the X server and the window manager to core N (the game keeps the cores this program was given).
//
//   bench_FullScreenMenuIdle [SECONDS [GAME_PROGRAM]]   (default 20 s each side; the game of this build)

#include "bench/support/GameProcess.h"
#include "bench/support/XClientProbe.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace OrvelBench;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The core of BENCH_X_CORE, when set.
std::optional<int> XServerCore() {
    const char* core = std::getenv("BENCH_X_CORE");
    if (core == nullptr || *core == '\0')
        return std::nullopt;
    return std::atoi(core);
}

// The width of a PNG file's picture (0 when it is none).
std::uint32_t PngWidth(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || std::memcmp(header + 12, "IHDR", 4) != 0)
        return 0;
    return (std::uint32_t{header[16]} << 24) | (std::uint32_t{header[17]} << 16) | (std::uint32_t{header[18]} << 8) |
           header[19];
}

// The share of a core the game takes on its main menu at rest, in the mode asked for.
std::optional<double> MenuCoreShare(const fs::path& program, const std::string& display, Child& xServer,
                                    const fs::path& work, bool fullScreen, double seconds) {
    const std::string name = fullScreen ? "full" : "window";
    const fs::path home = work / name;
    fs::create_directories(home / "run");
    const fs::path shot = home / "menu.png";
    const std::string script = std::string("visible btnClickHere; click btnClickHere; screen 1; dialog 103; "
                                           "type Bench; enter; nodialog 103; ") +
                               (fullScreen ? "" : "key alt+RETURN; ") + "frames 100; shot " + shot.string();
    Child game({program.string(), "--script", script},
               {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "HOME=" + home.string(),
                "XDG_DATA_HOME=" + (home / "data").string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                "XDG_RUNTIME_DIR=" + (home / "run").string(),
                "ORVEL_DIAGNOSTICS_LOG=" + (home / "diagnostics.log").string()},
               home / "game.log");
    if (const std::string failure = WaitForGamePicture(shot, 180, game, xServer); !failure.empty()) {
        std::fprintf(stderr, "the game (%s) did not reach its main menu: %s (see %s)\n", name.c_str(), failure.c_str(),
                     (home / "game.log").c_str());
        return std::nullopt;
    }
    // The screenshot's write and the menu settle.
    SleepSeconds(1.0);
    if ((PngWidth(shot) == 1920) != fullScreen) {
        std::fprintf(stderr, "the game (%s) shows a picture %u pixels wide\n", name.c_str(), PngWidth(shot));
        return std::nullopt;
    }
    const std::optional<double> before = CpuSeconds(game.Pid());
    const Clock::time_point start = Clock::now();
    SleepSeconds(seconds);
    const std::optional<double> after = CpuSeconds(game.Pid());
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (!before || !after)
        return std::nullopt;
    std::printf("main menu at rest, %s: %.2f s CPU over %.2f s wall\n", fullScreen ? "full screen" : "1024x768 window",
                *after - *before, wall);
    return (*after - *before) / wall;
}

// Why openbox did not come to manage the screen: the server or the manager ended, or neither.
std::string WhyNoManager(Child& xServer, Child& manager, const fs::path& work) {
    if (const std::optional<int> ended = xServer.Ended())
        return "the X server ended (" + DescribeEnd(*ended) + "): " + LastLogLine(work / "xvfb.log");
    if (const std::optional<int> ended = manager.Ended())
        return "openbox ended (" + DescribeEnd(*ended) + "): " + LastLogLine(work / "openbox.log");
    return "openbox did not announce itself within 60 s: " + LastLogLine(work / "openbox.log");
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const fs::path program = argc > 2 ? fs::path(argv[2]) : fs::path(ORVEL_GAME_PROGRAM);
    const fs::path work = fs::temp_directory_path() / ("bench_FullScreenMenuIdle." + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const std::optional<std::pair<pid_t, std::string>> server =
        StartAnsweringXServer(work / "xvfb.log", "1920x1080x24", XServerCore(), XServerTakesClients);
    if (!server) {
        std::fprintf(stderr, "no X server came up (see %s)\n", (work / "xvfb.log").c_str());
        return 1;
    }
    const std::string display = server->second;
    int status = 1;
    {
        Child xServer(server->first);
        Child manager({"openbox", "--sm-disable"}, {"DISPLAY=" + display}, work / "openbox.log", XServerCore());
        const bool managed = WaitForWindowManager(display, 60, [&] { return xServer.Ended() || manager.Ended(); });
        if (!managed)
            std::fprintf(stderr, "no window manager on %s: %s\n", display.c_str(),
                         WhyNoManager(xServer, manager, work).c_str());
        const std::optional<double> window =
            managed ? MenuCoreShare(program, display, xServer, work, false, seconds) : std::nullopt;
        const std::optional<double> full =
            window ? MenuCoreShare(program, display, xServer, work, true, seconds) : std::nullopt;
        if (window && full && *window > 0) {
            std::printf("core share: window %.4f, full screen %.4f\n", *window, *full);
            std::printf("RATIO FullScreenMenuIdle/window-menu-idle %.3f\n", *full / *window);
            status = 0;
        }
    }
    if (status == 0)
        fs::remove_all(work);
    return status;
}
