/*
 * Appends message codes to a queue and compares what still waits, in order, with a kept list.
 * Repeats are expected to be dropped, and a waiting close to turn away whatever follows until it
 * is taken out.
 */
#include "engine/app/QueuedMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvel::Test {
namespace {

using namespace Platform;

QueuedMessage Msg(std::uint32_t code) {
    return {AppWindow::Main, {code, 0, 0}};
}

std::vector<std::uint32_t> Codes(const QueuedMessages& queue) {
    std::vector<std::uint32_t> codes;
    for (const QueuedMessage& m : queue.Waiting())
        codes.push_back(m.message.message);
    return codes;
}

TEST(QueuedMessagesTest, CoalescesTimersCloseAndDisplayChanges) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> appended;
        std::vector<std::uint32_t> kept;
    };
    // A key between two timers keeps both, while the second WM_DISPLAYCHANGE is dropped even with
    // a key in between, so that rule looks past the last message.
    const Case cases[] = {
        {"timer behind timer", {WM_TIMER, WM_TIMER}, {WM_TIMER}},
        {"timer after a key", {WM_TIMER, WM_KEYDOWN, WM_TIMER}, {WM_TIMER, WM_KEYDOWN, WM_TIMER}},
        {"nothing behind close", {WM_KEYDOWN, WM_CLOSE, WM_KEYUP, WM_TIMER, WM_CLOSE}, {WM_KEYDOWN, WM_CLOSE}},
        {"one display change",
         {WM_DISPLAYCHANGE, WM_KEYDOWN, WM_SYSCOLORCHANGE, WM_DISPLAYCHANGE},
         {WM_DISPLAYCHANGE, WM_KEYDOWN}},
        {"colour change first", {WM_SYSCOLORCHANGE, WM_DISPLAYCHANGE}, {WM_SYSCOLORCHANGE}},
        {"mouse is never merged", {WM_MOUSEMOVE, WM_MOUSEMOVE}, {WM_MOUSEMOVE, WM_MOUSEMOVE}},
    };
    for (const Case& c : cases) {
        // A fresh queue per case: the close left waiting by the third would otherwise turn away
        // the codes of the later ones.
        QueuedMessages queue;
        for (std::uint32_t code : c.appended)
            queue.Append(Msg(code));
        EXPECT_EQ(Codes(queue), c.kept) << c.name;
    }
}

TEST(QueuedMessagesTest, TakingTheCloseLetsMessagesInAgain) {
    QueuedMessages queue;
    EXPECT_TRUE(queue.Append(Msg(WM_CLOSE)));
    EXPECT_FALSE(queue.Append(Msg(WM_KEYDOWN)));
    EXPECT_EQ(queue.TakeFront()->message.message, WM_CLOSE);
    EXPECT_TRUE(queue.Append(Msg(WM_KEYDOWN)));
    EXPECT_EQ(queue.Size(), 1u);
    // Takes the key, leaving the queue empty for the next check.
    queue.TakeFront();
    EXPECT_FALSE(queue.TakeFront().has_value());
}

} // namespace
} // namespace Orvel::Test
