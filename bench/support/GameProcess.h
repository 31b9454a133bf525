#pragma once

// What the benchmarks that time the game program itself share: a child process tied to this
// one, its CPU time from /proc, a picture file to wait for, and an Xvfb of its own.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace OrvelBench {

inline void SleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Keeps the calling process (a child just forked) on one core.
inline void PinToCore(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// A child process with extra environment and its output appended to a log, on a core of its own
// when one is given; ended (SIGTERM, then SIGKILL) when this ends.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const std::filesystem::path& log, std::optional<int> core = std::nullopt) {
        mPid = fork();
        if (mPid != 0)
            return;
        if (core)
            PinToCore(*core);
        for (const std::string& variable : environment)
            putenv(const_cast<char*>(variable.c_str()));
        if (std::FILE* out = std::freopen(log.c_str(), "a", stdout); out != nullptr)
            dup2(fileno(out), STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // A process started otherwise (an X server), ended and waited for as one started here.
    explicit Child(pid_t started) : mPid(started) {}
    ~Child() { Stop(SIGTERM); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return mPid; }
    bool Running() { return mPid > 0 && !Ended(); }
    // The wait status once the process has ended (taken without waiting), else nothing.
    std::optional<int> Ended() {
        if (!mEnded && mPid > 0) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid)
                mEnded = status;
        }
        return mEnded;
    }
    // Sends the signal and waits up to five seconds for the end, then kills; the exit status
    // (-1 when nothing ran).
    int Stop(int signal) {
        if (mPid <= 0)
            return -1;
        if (const std::optional<int> ended = Ended()) {
            mPid = -1;
            return *ended;
        }
        kill(mPid, signal);
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return status;
            }
            SleepSeconds(0.05);
        }
        kill(mPid, SIGKILL);
        waitpid(mPid, &status, 0);
        mPid = -1;
        return status;
    }

private:
    pid_t mPid = -1;
    std::optional<int> mEnded;
};

// A wait status in words: "exit code 1", "signal 9".
inline std::string DescribeEnd(int status) {
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// User and system CPU seconds of a process so far, all its threads.
inline std::optional<double> CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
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

// The share of one core the process uses over the wall time given.
inline std::optional<double> CoreShare(pid_t pid, double seconds) {
    const std::optional<double> before = CpuSeconds(pid);
    const auto start = std::chrono::steady_clock::now();
    SleepSeconds(seconds);
    const std::optional<double> after = CpuSeconds(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!before || !after)
        return std::nullopt;
    return (*after - *before) / wall;
}

// True once the file is there and not empty (a picture the game wrote), within the seconds given.
inline bool WaitForFile(const std::filesystem::path& path, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(seconds));
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
            return true;
        SleepSeconds(0.05);
    }
    return false;
}

// Waits for a picture the game writes on an X server, as WaitForFile does, but gives up at once
// when the game or the X server ends first: empty once it is there, else why not.
inline std::string WaitForGamePicture(const std::filesystem::path& path, double seconds, Child& game, Child& xServer) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>(seconds));
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
            return {};
        if (const std::optional<int> ended = game.Ended())
            return "the game ended (" + DescribeEnd(*ended) + ") before it wrote " + path.string();
        if (const std::optional<int> ended = xServer.Ended())
            return "the X server ended (" + DescribeEnd(*ended) + ") before the game wrote " + path.string();
        SleepSeconds(0.05);
    }
    return path.string() + " was not written within " + std::to_string(static_cast<int>(seconds)) + " s";
}

// The last line a log holds (what a program said last before it ended), or "(nothing)".
inline std::string LastLogLine(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::string line;
    std::string last = "(nothing)";
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            last = line;
    return last;
}

// The display number Xvfb gives through -displayfd: it writes the digits and the newline in two
// writes, and a reader that closes the pipe between them makes the server fail at once ("Cannot
// write display number to fd"), so the whole line is read. Nothing when the server ended first.
inline std::optional<std::string> ReadDisplayNumber(int fd) {
    std::string line;
    char chunk[16];
    while (line.find('\n') == std::string::npos && line.size() < 32) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        line.append(chunk, static_cast<std::size_t>(got));
    }
    line.resize(std::min(line.find('\n'), line.size()));
    if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return line;
}

// Xvfb with a screen of the given size ("1280x1024x24") on the first free display (it writes the
// number it took), on a core of its own when one is given: its process and the display's name.
// When it ends without a display, says why on stderr.
inline std::optional<std::pair<pid_t, std::string>>
StartXServer(const std::filesystem::path& log, const std::string& screen, std::optional<int> core = std::nullopt) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::fprintf(stderr, "no pipe for the X server's display number: %s\n", std::strerror(errno));
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (core)
            PinToCore(*core);
        if (std::FILE* out = std::freopen(log.c_str(), "a", stderr); out == nullptr)
            _exit(127);
        const std::string fd = std::to_string(fds[1]);
        // No reset when the last client leaves (the probe, a game between two runs): a server that
        // resets turns clients away for a moment.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const std::optional<std::string> number = pid > 0 ? ReadDisplayNumber(fds[0]) : std::nullopt;
    close(fds[0]);
    if (!number) {
        int status = 0;
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        }
        std::fprintf(stderr, "Xvfb gave no display (%s): %s\n",
                     pid > 0 ? DescribeEnd(status).c_str() : "it did not start", LastLogLine(log).c_str());
        return std::nullopt;
    }
    return std::pair{pid, ":" + *number};
}

// Ends an X server StartXServer started and waits for it.
inline void StopXServer(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// An X server as StartXServer starts it, once `answers` says it takes clients. Servers started by
// others at the same moment may take the number it chose, so it is started again, three times at
// most; a server that does not answer is stopped.
template <class Answers>
std::optional<std::pair<pid_t, std::string>> StartAnsweringXServer(const std::filesystem::path& log,
                                                                   const std::string& screen, std::optional<int> core,
                                                                   Answers&& answers) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<std::pair<pid_t, std::string>> server = StartXServer(log, screen, core);
        if (!server)
            continue;
        if (answers(server->second))
            return server;
        std::fprintf(stderr, "the X server on %s took no client: %s\n", server->second.c_str(),
                     LastLogLine(log).c_str());
        StopXServer(server->first);
    }
    return std::nullopt;
}

} // namespace OrvelBench
