// What a paused level costs, measured as a player meets it: the game runs in a window on an X
// server of its own (Xvfb, with the openbox window manager when it is installed), the first level
// is opened and started, then another window takes the keyboard focus, as a click elsewhere on
// the desktop would. The level pauses and shows its pause sign; after that has faded in, the
// game's process (all its threads) is measured over a few seconds of wall time. The reference is
// one core: the figure is the share of one core the paused game keeps busy (target: 0.02).
// For comparison the same game is measured before the focus goes, running its level.
//
//   bench_PausedLevel [GAME_PROGRAM]   (default: "orvel" in the build folder above this program)

#include "bench/support/GameProcess.h"
#include "bench/support/XClientProbe.h"

#include <X11/Xlib.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kMeasureSeconds = 5.0;

// Maps a small window of its own and gives it the keyboard focus.
bool TakeFocusAway(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return false;
    const int screen = DefaultScreen(x);
    const ::Window other =
        XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 64, 48, 0, BlackPixel(x, screen), WhitePixel(x, screen));
    XStoreName(x, other, "elsewhere");
    XMapRaised(x, other);
    XSync(x, False);
    bool focused = false;
    for (int i = 0; i < 200 && !focused; ++i) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(x, other, &attributes);
        if (attributes.map_state == IsViewable) {
            XSetInputFocus(x, other, RevertToPointerRoot, CurrentTime);
            XSync(x, False);
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(x, &focus, &revert);
            focused = focus == other;
        }
        if (!focused)
            SleepSeconds(0.01);
    }
    // The connection stays open (the window with it) while the game is measured.
    return focused;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path game = argc > 1 ? fs::path(argv[1]) : self.parent_path().parent_path() / "orvel";
    if (!fs::exists(game)) {
        std::fprintf(stderr, "no game program at %s\n", game.c_str());
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("bench_PausedLevel." + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "home" / "run");

    // An X server of its own on the first free display, once a client gets through.
    const std::optional<std::pair<pid_t, std::string>> server =
        StartAnsweringXServer(work / "xvfb.log", "1280x1024x24", std::nullopt, XServerTakesClients);
    const pid_t xvfb = server ? server->first : -1;
    const std::string display = server ? server->second : std::string();
    if (display.empty()) {
        std::fprintf(stderr, "no X server came up (see %s)\n", (work / "xvfb.log").c_str());
        return 1;
    }
    int status = 1;
    {
        Child manager({"openbox", "--sm-disable"}, {"DISPLAY=" + display}, work / "openbox.log");
        SleepSeconds(1.0);
        const fs::path ready = work / "level.png";
        const std::string script =
            "visible btnClickHere; click btnClickHere; screen 1; dialog 103; type Ann; enter; nodialog 103; "
            "click btnStart; screen 2; dialog 117; tutnext; frames 20; clickat 660,425; frames 10; "
            "clickat 660,425; frames 10; clickat 660,425; frames 10; clickat 660,425; frames 10; click btnStart; "
            "nodialog 117; frames 100; shot " +
            ready.string();
        Child player({game.string(), "--script", script},
                     {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                      "XDG_DATA_HOME=" + (work / "home" / "data").string(),
                      "XDG_CONFIG_HOME=" + (work / "home" / "config").string(),
                      "XDG_RUNTIME_DIR=" + (work / "home" / "run").string()},
                     work / "game.log");
        if (!WaitForFile(ready, 180) || !player.Running()) {
            std::fprintf(stderr, "the game did not reach a running level (see %s)\n", (work / "game.log").c_str());
        } else {
            const std::optional<double> running = CoreShare(player.Pid(), kMeasureSeconds);
            if (!TakeFocusAway(display)) {
                std::fprintf(stderr, "the focus could not be taken away\n");
            } else {
                // The pause sign fades in over 1.5 s.
                SleepSeconds(2.5);
                const std::optional<double> paused = CoreShare(player.Pid(), kMeasureSeconds);
                if (running && paused) {
                    std::printf("running level: %.3f of a core; paused without the focus: %.4f of a core\n", *running,
                                *paused);
                    std::printf("RATIO PausedLevel/core-share %.4f\n", *paused);
                    status = 0;
                }
            }
            const int end = player.Stop(SIGTERM);
            if (!WIFEXITED(end) || WEXITSTATUS(end) != 0)
                std::fprintf(stderr, "the game did not end cleanly on SIGTERM (status %d)\n", end);
        }
    }
    StopXServer(xvfb);
    if (status == 0)
        fs::remove_all(work);
    return status;
}
