// What a paused level costs, measured as a player meets it: the game runs in a window on an X
// server of its own (Xvfb, with the openbox window manager when it is installed), the first level
// is opened and started, then paused in two ways, each in a run of its own:
//  - with Escape: the level's menu comes up over it, and once it has faded in the game's process
//    (all its threads) is measured over a few seconds of wall time;
//  - without the focus: another window takes the keyboard focus, as a click elsewhere on the
//    desktop would; the level shows its pause sign, and after that has faded in it is measured.
// The reference is one core: each figure is the share of one core the paused game keeps busy
// (target: 0.02). For comparison the same game is measured before the focus goes, running its
// level.
//
//   bench_PausedLevel [GAME_PROGRAM]   (default: "orvel" in the build folder above this program)
//   ORVEL_BENCH_X_DISPLAY=:N           an X server already running to use in place of its own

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
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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

// The game started on the display with a home of its own under `work`, driven by a script that
// opens and starts the first level, then takes `then` and a screenshot; null (with the reason
// said) when the screenshot did not come.
std::unique_ptr<Child> StartLevel(const fs::path& game, const std::string& display, const fs::path& work,
                                  const std::string& name, const std::string& then) {
    const fs::path home = work / name;
    fs::create_directories(home / "run");
    const fs::path ready = work / (name + ".png");
    const std::string script =
        "visible btnClickHere; click btnClickHere; screen 1; dialog 103; type Ann; enter; nodialog 103; "
        "click btnStart; screen 2; dialog 117; tutnext; frames 20; clickat 660,425; frames 10; "
        "clickat 660,425; frames 10; clickat 660,425; frames 10; clickat 660,425; frames 10; click btnStart; "
        "nodialog 117; frames 100; " +
        then + "shot " + ready.string();
    auto player = std::make_unique<Child>(std::vector<std::string>{game.string(), "--script", script},
                                          std::vector<std::string>{"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                                                                   "SDL_AUDIODRIVER=dummy",
                                                                   "XDG_DATA_HOME=" + (home / "data").string(),
                                                                   "XDG_CONFIG_HOME=" + (home / "config").string(),
                                                                   "XDG_RUNTIME_DIR=" + (home / "run").string()},
                                          work / (name + ".log"));
    if (!WaitForFile(ready, 180) || !player->Running()) {
        std::fprintf(stderr, "the game did not reach its %s level (see %s)\n", name.c_str(),
                     (work / (name + ".log")).c_str());
        return nullptr;
    }
    return player;
}

// Ends the game as the desktop would; false when it did not end cleanly.
bool StopGame(Child& player) {
    const int end = player.Stop(SIGTERM);
    if (WIFEXITED(end) && WEXITSTATUS(end) == 0)
        return true;
    std::fprintf(stderr, "the game did not end cleanly on SIGTERM (status %d)\n", end);
    return false;
}

// The Escape pause: the level's menu over it, faded in (the script waits for that) and a second
// more; the share of a core then.
std::optional<double> EscapePauseShare(const fs::path& game, const std::string& display, const fs::path& work) {
    const std::unique_ptr<Child> player =
        StartLevel(game, display, work, "escape", "key ESCAPE; dialog 106; frames 60; ");
    if (player == nullptr)
        return std::nullopt;
    SleepSeconds(1.0);
    const std::optional<double> paused = CoreShare(player->Pid(), kMeasureSeconds);
    return StopGame(*player) ? paused : std::nullopt;
}

// The running level, then the pause without the focus (its sign faded in): their shares of a core.
std::optional<std::pair<double, double>> FocusPauseShares(const fs::path& game, const std::string& display,
                                                          const fs::path& work) {
    const std::unique_ptr<Child> player = StartLevel(game, display, work, "focus", "");
    if (player == nullptr)
        return std::nullopt;
    const std::optional<double> running = CoreShare(player->Pid(), kMeasureSeconds);
    std::optional<double> paused;
    if (!TakeFocusAway(display)) {
        std::fprintf(stderr, "the focus could not be taken away\n");
    } else {
        // The pause sign fades in over 1.5 s.
        SleepSeconds(2.5);
        paused = CoreShare(player->Pid(), kMeasureSeconds);
    }
    if (!StopGame(*player) || !running || !paused)
        return std::nullopt;
    return std::make_pair(*running, *paused);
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
    fs::create_directories(work);

    // An X server of its own on the first free display, once a client gets through; or the one
    // ORVEL_BENCH_X_DISPLAY names (an empty screen of 1280 x 1024 or more, which is left running).
    const char* given = std::getenv("ORVEL_BENCH_X_DISPLAY");
    const std::optional<std::pair<pid_t, std::string>> server =
        given != nullptr && *given != '\0'
            ? std::make_optional(std::make_pair(pid_t{-1}, std::string(given)))
            : StartAnsweringXServer(work / "xvfb.log", "1280x1024x24", std::nullopt, XServerTakesClients);
    const pid_t xvfb = server ? server->first : -1;
    const std::string display = server ? server->second : std::string();
    if (display.empty() || !XServerTakesClients(display)) {
        std::fprintf(stderr, "no X server came up (see %s)\n", (work / "xvfb.log").c_str());
        return 1;
    }
    int status = 1;
    {
        Child manager({"openbox", "--sm-disable"}, {"DISPLAY=" + display}, work / "openbox.log");
        SleepSeconds(1.0);
        // The Escape run first: the window the focus run gives the focus to stays until the end.
        const std::optional<double> escape = EscapePauseShare(game, display, work);
        const std::optional<std::pair<double, double>> focus = FocusPauseShares(game, display, work);
        if (escape && focus) {
            std::printf("running level: %.3f of a core; paused with Escape: %.4f; paused without the focus: "
                        "%.4f\n",
                        focus->first, *escape, focus->second);
            std::printf("RATIO PausedLevel/core-share %.4f\n", focus->second);
            std::printf("RATIO EscapePausedLevel/core-share %.4f\n", *escape);
            status = 0;
        }
    }
    if (xvfb > 0)
        StopXServer(xvfb);
    if (status == 0)
        fs::remove_all(work);
    return status;
}
