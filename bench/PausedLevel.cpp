// What a paused level costs, measured as a player meets it: the game runs in a window on an X
// server of its own (Xvfb, with the openbox window manager when it is installed), the first level
// is opened and started, then another window takes the keyboard focus, as a click elsewhere on
// the desktop would. The level pauses and shows its pause sign; after that has faded in, the
// game's process (all its threads) is measured over a few seconds of wall time. The reference is
// one core: the figure is the share of one core the paused game keeps busy (target: 0.02).
// For comparison the same game is measured before the focus goes, running its level.
//
//   bench_PausedLevel [GAME_PROGRAM]   (default: "orvel" in the build folder above this program)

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

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kMeasureSeconds = 5.0;

void SleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A child process started with its environment; killed when this ends.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, const fs::path& log) {
        mPid = fork();
        if (mPid != 0)
            return;
        for (const std::string& variable : environment)
            putenv(const_cast<char*>(variable.c_str()));
        if (std::FILE* out = std::freopen(log.c_str(), "w", stdout); out != nullptr)
            dup2(fileno(out), STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    ~Child() { Stop(SIGKILL); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return mPid; }
    bool Running() const { return mPid > 0 && waitpid(mPid, nullptr, WNOHANG) == 0; }
    // Sends the signal and waits for the end; the exit status.
    int Stop(int signal) {
        if (mPid <= 0)
            return -1;
        kill(mPid, signal);
        int status = 0;
        waitpid(mPid, &status, 0);
        mPid = -1;
        return status;
    }

private:
    pid_t mPid = -1;
};

// User and system CPU seconds of a process so far, all its threads.
std::optional<double> CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i < 14; ++i)
        fields >> field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    fields >> user >> system;
    if (!fields)
        return std::nullopt;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The share of one core the process used over the wall time given.
std::optional<double> CoreShare(pid_t pid, double seconds) {
    const std::optional<double> before = CpuSeconds(pid);
    const Clock::time_point start = Clock::now();
    SleepSeconds(seconds);
    const std::optional<double> after = CpuSeconds(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (!before || !after)
        return std::nullopt;
    return (*after - *before) / wall;
}

bool WaitForFile(const fs::path& path, double seconds) {
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        if (fs::exists(path))
            return true;
        SleepSeconds(0.05);
    }
    return false;
}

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

// Xvfb on the first free display: its process and the display's name.
std::optional<std::pair<pid_t, std::string>> StartXServer(const fs::path& log) {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (std::FILE* out = std::freopen(log.c_str(), "a", stderr); out == nullptr)
            _exit(127);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    const ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (got <= 0) {
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    // Appended, not `":" + std::string(...)`: GCC 12 takes that insert for a copy beyond any object's size.
    std::string display(":");
    display.append(number, std::strcspn(number, "\n"));
    return std::pair{pid, display};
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

    // An X server of its own on the first free display; servers started by others at the same
    // moment may take the number it chose, so it is started again until one answers.
    pid_t xvfb = -1;
    std::string display;
    for (int attempt = 0; attempt < 3 && display.empty(); ++attempt) {
        const std::optional<std::pair<pid_t, std::string>> server = StartXServer(work / "xvfb.log");
        if (!server)
            continue;
        if (Display* probe = XOpenDisplay(server->second.c_str()); probe != nullptr) {
            XCloseDisplay(probe);
            xvfb = server->first;
            display = server->second;
        } else {
            kill(server->first, SIGTERM);
            waitpid(server->first, nullptr, 0);
        }
    }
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
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    if (status == 0)
        fs::remove_all(work);
    return status;
}
