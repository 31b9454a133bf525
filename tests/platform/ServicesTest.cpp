/*
 * Exercises the platform services without a desktop, from message boxes and text conversion to the
 * lock that keeps a program to one instance. Scripted answers, a manual clock and a fake opener
 * script stand in for the user, real time and the browser, and the tests read the outcome back
 * from logs, messages and files. Work that finishes at its own pace, such as the started opener or
 * a notification, is awaited with WaitUntil before its result is checked.
 */
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/PlatformServices.h"
#include "platform/SingleInstance.h"
#include "platform/TextConversion.h"
#include "platform/Thread.h"
#include "platform/UrlOpener.h"
#include "platform/headless/HeadlessClipboard.h"
#include "platform/headless/HeadlessEventSource.h"
#include "platform/headless/HeadlessMessageBoxes.h"
#include "platform/headless/ManualClock.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

using Orvel::Test::TempFolder;

// The type value carries the icon beside the button set, so the icon must not change the buttons:
// MB_OK gives IDOK with or without MB_ICONERROR. In each case here, dismissing the box answers
// with the last button.
TEST(MessageBoxes, ButtonsAndDismissAnswers) {
    const struct {
        std::uint32_t type;
        std::vector<int> buttons;
        int dismiss;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO, {IDYES, IDNO}, IDNO},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDCANCEL},
    };
    for (const auto& c : cases) {
        std::vector<int> ids;
        for (const auto& b : MessageBoxes::ButtonsFor(c.type))
            ids.push_back(b.id);
        EXPECT_EQ(ids, c.buttons) << c.type;
        EXPECT_EQ(MessageBoxes::DismissAnswer(c.type), c.dismiss) << c.type;
    }
}

TEST(HeadlessMessageBoxes, LoggedAndAnsweredFromTheScriptOnAnyThread) {
    std::ostringstream log;
    HeadlessMessageBoxes boxes(&log);
    // One answer is scripted and the first Show uses it up, which leaves the second to fall back
    // to its first button.
    boxes.ScriptAnswer(IDNO);
    EXPECT_EQ(boxes.Show(u"Quit?", u"Cafe", MB_YESNO), IDNO);
    int answer = 0;
    // Join comes before the answer is read, so the other thread's write is complete and visible.
    Thread::Start([&] { answer = boxes.Show(u"Broken \u00E9", u"FATAL ERROR", MB_ICONERROR); }, "loading").Join();
    EXPECT_EQ(answer, IDOK); // script empty: the first button
    const auto shown = boxes.Log();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, u"FATAL ERROR");
    EXPECT_EQ(shown[1].type, MB_ICONERROR);
    // The log holds the numeric answers, 7 for IDNO and 1 for IDOK, and the text as UTF-8, so
    // U+00E9 becomes the bytes C3 A9.
    EXPECT_EQ(log.str(), "message box [Cafe] Quit? -> 7\nmessage box [FATAL ERROR] Broken \xC3\xA9 -> 1\n");
}

TEST(HeadlessClipboard, KeepsSixteenBitText) {
    HeadlessClipboard clipboard;
    EXPECT_TRUE(clipboard.GetText().empty());
    EXPECT_TRUE(clipboard.SetText(u"\u20AC 5"));
    EXPECT_EQ(clipboard.GetText(), u"\u20AC 5");
}

TEST(TextConversion, RoundTripsAndRepairs) {
    const struct {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"plain", "plain"},
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextConversion::Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(TextConversion::Utf8ToUtf16(c.utf8), c.utf16);
    }
    // Each malformed sequence becomes a single U+FFFD, not one per byte. C0 AF would otherwise
    // decode to '/', and ED A0 80 to the surrogate D800.
    EXPECT_EQ(TextConversion::Utf16ToUtf8(u"a\xD800"), "a\xEF\xBF\xBD"); // lone surrogate
    EXPECT_EQ(TextConversion::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");       // overlong
    EXPECT_EQ(TextConversion::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");   // encoded surrogate
    EXPECT_EQ(TextConversion::Utf8ToUtf16("\xE2\x82"), u"\uFFFD");       // cut short
}

TEST(UrlOpener, OnlyHttpAndHttpsAddresses) {
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"http://example.com/", true},
        {"HTTPS://example.com/a?b=c#d", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"website.url", false},
        {"-https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlOpener::IsOpenable(c.url), c.openable) << c.url;
}

TEST(UrlOpener, HandsTheAddressOverAsOneArgument) {
    TempFolder temp;
    const std::filesystem::path out = temp.Path() / "args.txt";
    // The script prints its argument count and then each argument, with '|' after each. It writes
    // to a ".part" file and renames it, so once the final name exists its content is complete.
    const std::filesystem::path script =
        temp.Write("fake-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + out.string() + ".part\"\nmv \"" +
                                    out.string() + ".part\" \"" + out.string() + "\"\n");
    chmod(script.c_str(), 0700);
    const UrlOpener opener(script.string());
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    ASSERT_TRUE(opener.Open("https://example.com/a;$(touch${IFS}x)`id`&b='c'"));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(out); })) << "the opener never ran";
    // The leading 1 shows that the address arrived as one argument, with its shell characters
    // unexpanded.
    EXPECT_EQ(TempFolder::Read(out), "1|https://example.com/a;$(touch${IFS}x)`id`&b='c'|");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "x"));
    EXPECT_FALSE(UrlOpener("/nonexistent/opener").Open("https://example.com"));
}

TEST(SingleInstance, SecondInstanceFindsTheFirstAndNotifiesIt) {
    TempFolder temp;
    SingleInstance first(temp.Path(), "Cafe");
    ASSERT_TRUE(first.Acquire());
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "CafeMutex"));
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "NotifyCafe"));

    SingleInstance second(temp.Path(), "Cafe");
    EXPECT_FALSE(second.Acquire());
    // Acquire returns false both when another instance holds the lock and when locking goes wrong;
    // Failed tells the two apart.
    EXPECT_FALSE(second.Failed());
    EXPECT_TRUE(second.NotifyRunning());
    // Taking the notifications returns their count and resets it, hence 1 and then 0.
    EXPECT_EQ(first.TakeNotifications(), 1);
    EXPECT_EQ(first.TakeNotifications(), 0);

    SingleInstance other(temp.Path(), "OtherGame"); // another name is another instance
    EXPECT_TRUE(other.Acquire());
}

TEST(SingleInstance, NotificationsReachTheEventSource) {
    TempFolder temp;
    ManualClock clock;
    HeadlessEventSource events(clock);
    {
        SingleInstance first(temp.Path(), "Cafe");
        ASSERT_TRUE(first.Acquire());
        // The callback holds a reference to events, which is declared outside this block and so
        // outlives the listening instance.
        ASSERT_TRUE(first.Listen([&] { events.Post({WM_INSTANCE_NOTIFY, 0, 0}); }));
        // The sender never calls Acquire: notifying does not depend on having tried for the lock.
        ASSERT_TRUE(SingleInstance(temp.Path(), "Cafe").NotifyRunning());
        WindowMessage m;
        ASSERT_TRUE(WaitUntil([&] { return events.Poll(m); }));
        EXPECT_EQ(m, (WindowMessage{WM_INSTANCE_NOTIFY, 0, 0}));
    }
    // The first instance ended: the lock is free again, and nobody listens.
    SingleInstance next(temp.Path(), "Cafe");
    // Asked before Acquire, while no instance holds the name, so there is nobody to notify.
    EXPECT_FALSE(next.NotifyRunning());
    EXPECT_TRUE(next.Acquire());
}

TEST(SingleInstance, UnusableFolderIsAFailureNotAnotherInstance) {
    TempFolder temp;
    temp.Write("file", "x");
    // The folder given is a regular file, so nothing can be created below it.
    SingleInstance instance(temp.Path() / "file", "Cafe");
    EXPECT_FALSE(instance.Acquire());
    EXPECT_TRUE(instance.Failed());
}

} // namespace
} // namespace Orvel::Test

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

TEST(PlatformServices, HeadlessPartsWorkTogether) {
    std::ostringstream log;
    const auto platform = PlatformServices::CreateHeadless(&log);
    ASSERT_TRUE(platform->IsHeadless());
    ASSERT_TRUE(platform->GetWindow().Create({u"Cafe", 640, 480, true, std::nullopt, std::nullopt}));
    platform->Events().SetTimer(100, 10);
    // Read after the timer is set and just before the wait. The clock then moves by exactly 10,
    // which also makes the timer due, so Poll finds its message without real time passing.
    const std::uint32_t start = platform->GetClock().TickCount();
    platform->Events().Wait(10); // the headless wait runs the platform's clock
    EXPECT_EQ(platform->GetClock().TickCount() - start, 10u);
    WindowMessage m;
    ASSERT_TRUE(platform->Events().Poll(m));
    EXPECT_EQ(m.message, WM_TIMER);
    // No answer was scripted, so the first button, IDOK, is taken and logged as 1.
    EXPECT_EQ(platform->GetMessageBoxes().Show(u"Hello", u"Cafe", MB_OKCANCEL), IDOK);
    EXPECT_EQ(log.str(), "message box [Cafe] Hello -> 1\n");
    EXPECT_TRUE(platform->GetCursors().SetCursor(Cursors::kHidden));
    EXPECT_TRUE(platform->GetClipboard().SetText(u"x"));
}

} // namespace
} // namespace Orvel::Test
