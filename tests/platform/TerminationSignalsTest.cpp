#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/TerminationSignals.h"
#include "platform/WindowMessage.h"
#include "platform/headless/HeadlessEventSource.h"
#include "platform/headless/ManualClock.h"

namespace Orvel::Platform {
namespace {

// While the handlers are in place, SIGTERM or SIGINT does not end the process: it reaches the
// event source as one WM_CLOSE, after the posted messages and before the system's; once the
// handlers are gone the previous ones are back.
TEST(TerminationSignals, ASignalBecomesOneCloseMessage) {
    ManualClock clock;
    HeadlessEventSource events(clock);
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    for (const int signal : {SIGTERM, SIGINT}) {
        const TerminationSignals signals;
        ASSERT_TRUE(signals.Installed());
        events.Post({WM_MOUSEMOVE, 0, 0});
        events.KeyDown('A');
        ASSERT_EQ(raise(signal), 0);
        WindowMessage message;
        ASSERT_TRUE(events.Poll(message));
        EXPECT_EQ(message.message, WM_MOUSEMOVE) << "posted messages come first";
        ASSERT_TRUE(events.Poll(message));
        EXPECT_EQ(message.message, WM_CLOSE) << signal;
        ASSERT_TRUE(events.Poll(message));
        EXPECT_EQ(message.message, WM_KEYDOWN) << "one close per signal";
        EXPECT_FALSE(TerminationSignals::TakeRequest());
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A second signal before the program ended does what the signal does by default: a program
// that hangs on its way out can still be stopped.
TEST(TerminationSignalsDeathTest, ASecondSignalEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const TerminationSignals signals;
            raise(SIGTERM);
            raise(SIGTERM);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

} // namespace
} // namespace Orvel::Platform
