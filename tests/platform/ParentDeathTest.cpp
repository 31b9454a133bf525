#include <array>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/ParentDeath.h"

namespace Orvel::Platform {
namespace {

struct Started {
    pid_t game = 0;
    bool tied = false;
};

// A "script" process starts a "game" process and is killed from outside. The game holds the
// write end of a pipe for as long as it lives (at most ten minutes, far beyond the wait for a
// tied game's end, so that only the tie ends it in time), so the test sees its end as the end of
// that pipe, though the game is not its child. Only async-signal-safe calls
// between fork and exit: the test program has threads.
class ScriptRun {
public:
    explicit ScriptRun(bool tie) {
        if (pipe2(mReady.data(), O_CLOEXEC) != 0 || pipe2(mAlive.data(), O_CLOEXEC) != 0)
            return;
        mScript = fork();
        if (mScript == 0)
            RunScript(tie);
        close(mReady[1]);
        close(mAlive[1]);
    }
    ~ScriptRun() {
        if (mStarted.game > 0)
            kill(mStarted.game, SIGKILL);
        if (mScript > 0) {
            kill(mScript, SIGKILL);
            waitpid(mScript, nullptr, 0);
        }
        for (const int end : {mReady[0], mAlive[0]})
            close(end);
    }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // What the game said once it stood (its pid, whether the tie took).
    bool WaitForTheGame() {
        return mScript > 0 && read(mReady[0], &mStarted, sizeof mStarted) == static_cast<ssize_t>(sizeof mStarted);
    }
    const Started& Game() const { return mStarted; }

    void KillTheScript() {
        kill(mScript, SIGKILL);
        waitpid(mScript, nullptr, 0);
        mScript = 0;
    }

    // True when the game ended within the time.
    bool GameEndsWithin(int milliseconds) {
        pollfd alive{mAlive[0], POLLIN, 0};
        char byte = 0;
        if (poll(&alive, 1, milliseconds) != 1 || read(mAlive[0], &byte, 1) != 0)
            return false;
        mStarted.game = 0;
        return true;
    }

private:
    [[noreturn]] void RunScript(bool tie) {
        if (fork() == 0) {
            Started started{getpid(), tie && ParentDeath::EndWithParent()};
            (void)write(mReady[1], &started, sizeof started);
            for (int tick = 0; tick < 6000; ++tick)
                usleep(100'000);
            _exit(0);
        }
        close(mReady[1]);
        close(mAlive[1]);
        for (;;)
            pause();
    }

    std::array<int, 2> mReady{-1, -1};
    std::array<int, 2> mAlive{-1, -1};
    pid_t mScript = 0;
    Started mStarted;
};

// A run tied to its parent ends when the script that started it is killed (SIGKILL: no trap of
// the script's runs); an untied one, the control, is still running then.
TEST(ParentDeath, ATiedRunEndsWithTheScriptKilledFromOutside) {
    for (const bool tie : {true, false}) {
        SCOPED_TRACE(tie ? "tied" : "untied");
        ScriptRun run(tie);
        ASSERT_TRUE(run.WaitForTheGame());
        EXPECT_EQ(run.Game().tied, tie);
        run.KillTheScript();
        if (tie)
            EXPECT_TRUE(run.GameEndsWithin(60'000)) << "the game outlived its script";
        else
            EXPECT_FALSE(run.GameEndsWithin(200)) << "the control run ended by itself";
    }
}

} // namespace
} // namespace Orvel::Platform
