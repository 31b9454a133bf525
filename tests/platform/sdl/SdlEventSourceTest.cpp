/*
 * Pushes events into SDL's own queue and checks the window messages that SdlEventSource hands out,
 * then has a second thread run a call on the polling thread. Video must be up before the source is
 * used, and the queue is emptied first so that the driver's start events don't join the
 * comparison.
 */
#include "platform/sdl/SdlEventSource.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/Thread.h"
#include "platform/VirtualKey.h"
#include "platform/headless/ManualClock.h"
#include "platform/sdl/SdlVideo.h"

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

// The SDL source over SDL's own queue, on the dummy video driver.
TEST(SdlEventSource, TakesSdlEventsPostedMessagesAndCarriedCalls) {
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const SdlVideo video;
    if (!video.Ok())
        GTEST_SKIP() << "no SDL video here";
    ManualClock clock;
    SdlEventSource source(clock);
    WindowMessage m;
    while (source.Poll(m)) {
    } // whatever the driver queued at start

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xC3\xA9");
    ASSERT_EQ(SDL_PushEvent(&text), 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    source.Post({WM_INSTANCE_NOTIFY, 0, 0});

    std::vector<WindowMessage> got;
    while (source.Poll(m))
        got.push_back(m);
    // The posted message went in last but comes out first. Escape gives a key and a character, and
    // the two bytes C3 A9 give the single character 0xE9.
    const std::vector<WindowMessage> expected = {
        {WM_INSTANCE_NOTIFY, 0, 0}, {WM_KEYDOWN, VK_ESCAPE, 1}, {WM_CHAR, 27, 1}, {WM_CHAR, 0xE9, 1}, {WM_CLOSE, 0, 0},
    };
    EXPECT_EQ(got, expected);

    // A call from another thread wakes the main thread's wait and runs at its next poll.
    bool ranOnMain = false;
    const auto main = std::this_thread::get_id();
    std::atomic<bool> done = false;
    Thread worker = Thread::Start(
        [&] {
            // Run returns after the call was made, so done tells the main thread it may stop
            // polling.
            source.Calls().Run([&] { ranOnMain = std::this_thread::get_id() == main; });
            done = true;
        },
        "worker");
    for (int i = 0; i < 1000 && !done; ++i) {
        source.Wait(10);
        source.Poll(m);
    }
    worker.Join();
    EXPECT_TRUE(ranOnMain);
}

} // namespace
} // namespace Orvel::Test
