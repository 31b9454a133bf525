/*
 * Shows the crash window in a second process started from the same executable. Prepare stores the
 * program's path and must run before Show, which otherwise records the crash texts and returns
 * without a window. Show sends an encoded CrashHandOver through a pipe to the helper's standard
 * input and waits for the helper to exit. In the helper, RunIfAsked finds the option, decodes the
 * input, runs the window and ends the process, so code after that call does not run there.
 */
#include "engine/debug/CrashWindowLauncher.h"

#include "engine/debug/CrashHandOver.h"
#include "engine/debug/CrashReportHost.h"
#include "engine/debug/CrashReportState.h"
#include "engine/debug/CrashWindowProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

extern char** environ;

namespace Orvel {

namespace {

constexpr const char* kOption = "-crashwindow";
char gProgramPath[4096];

bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // These SDL drivers draw nothing on a screen, so they rule out a window even when DISPLAY is
    // set.
    if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return false;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

bool WriteAll(int file, const std::string& bytes) {
    // A helper that died early must not end this process by SIGPIPE.
    sigset_t pipe;
    sigset_t before;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    std::size_t written = 0;
    // A write may take only part of the bytes, so the next one starts after those already written;
    // an interrupted call is simply repeated.
    while (written < bytes.size()) {
        const ssize_t count = write(file, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return written == bytes.size();
}

void RunHelper(const std::string& handOver) {
    int channel[2];
    // Close-on-exec keeps the helper from inheriting the write end, which would stop it from ever
    // seeing the end of its input. The dup2 copy on standard input lacks the flag and survives.
    if (pipe2(channel, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[0], STDIN_FILENO);
    char* const arguments[] = {gProgramPath, const_cast<char*>(kOption), nullptr};
    pid_t helper = 0;
    const int started = posix_spawn(&helper, gProgramPath, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[0]);
    if (started == 0)
        (void)WriteAll(channel[1], handOver);
    // Closing the write end gives the helper its end of input. It must come before waitpid, or
    // each process would wait for the other.
    close(channel[1]);
    if (started != 0)
        return;
    int status = 0;
    while (waitpid(helper, &status, 0) < 0 && errno == EINTR) {
    }
}

bool AskedForTheWindow() {
    // Arguments are separated by zero bytes here, and reading them this way needs no argc or argv.
    // Only a whole argument matches.
    std::ifstream input("/proc/self/cmdline", std::ios::binary);
    const std::string line{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = line.find('\0', start);
        if (line.compare(start, end - start, kOption) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace

void CrashWindowLauncher::RunIfAsked() {
    if (!AskedForTheWindow())
        return;
    const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const std::optional<CrashHandOver> handOver = CrashHandOver::Decode(text);
    // _Exit skips static destructors and exit handlers; status 2 means the input could not be
    // decoded.
    std::_Exit(handOver ? CrashWindowProgram::Run(*handOver) : 2);
}

void CrashWindowLauncher::Prepare() {
    const ssize_t length = readlink("/proc/self/exe", gProgramPath, sizeof gProgramPath - 1);
    // readlink adds no terminator, so one byte is kept free for it. A failure returns -1 and
    // leaves an empty path.
    gProgramPath[length > 0 ? length : 0] = '\0';
}

void CrashWindowLauncher::Show(const std::string& title, const std::string& report, CrashReportHost* host) {
    gCrashErrorTitle = title;
    gCrashErrorText = report;
    // Without a host, the environment decides whether a window is possible.
    const bool canShow = host != nullptr ? host->CanShowCrashWindow() : DisplayAvailable();
    if (!canShow || gProgramPath[0] == '\0')
        return;
    CrashHandOver handOver;
    handOver.title = title;
    handOver.report = report;
    handOver.hasApplication = host != nullptr;
    handOver.server = gReportServer;
    handOver.demoPath = gCrashDemoPath;
    handOver.attachDemo = gCrashAttachDemo;
    if (host != nullptr) {
        handOver.product = host->GetProductName();
        handOver.version = host->GetProductVersion();
        host->AddCrashReportFields(handOver.fields);
    }
    RunHelper(handOver.Encode());
}

} // namespace Orvel
