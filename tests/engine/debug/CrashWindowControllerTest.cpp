/*
 * Drives the crash windows through their controller, with no real window and no network. The road
 * runs from the crash window to the details window and on to the progress window, and Scene()
 * describes whichever is current. Button presses, closing, typed text and timer ticks are plain
 * calls, so a test decides their order exactly. The upload is reached through four functions that
 * a fake supplies: it plays back scripted result codes and logs what it was asked to do.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/debug/CrashWindowController.h"
#include "engine/debug/TransferResult.h"

namespace Orvel {
namespace {

using Window = CrashWindowController::Window;

// The upload as the windows see it: scripted result codes, and a log of what they asked.
struct FakeUpload {
    std::deque<std::int32_t> codes; // one per poll; idle once used up
    std::vector<std::string> calls;
    // Set by reset and cleared by start. In between, polls read idle and leave the script alone,
    // so the next scripted code belongs to the new attempt.
    bool resetToIdle = false;

    // The functions keep a pointer to this object, so it must outlive the controller and stay
    // where it is. The tests declare it before the controller for that reason.
    CrashWindowController::Upload Ports() {
        CrashWindowController::Upload upload;
        upload.resultCode = [this] {
            if (resetToIdle || codes.empty())
                return TRANSFER_IDLE;
            const std::int32_t code = codes.front();
            // A code is used up by the poll that reads it, so a script of three codes describes
            // three polls.
            codes.pop_front();
            return code;
        };
        upload.abort = [this] { calls.push_back("abort"); };
        upload.reset = [this] {
            calls.push_back("reset");
            resetToIdle = true;
        };
        upload.start = [this](const std::string& text) {
            // The text follows the word and a space, so an upload without user text is logged as
            // "start " with the space at its end.
            calls.push_back("start " + text);
            resetToIdle = false;
        };
        return upload;
    }
};

struct Shown {
    std::int32_t id;
    std::int32_t x, y, width, height;
    const char* text;
    bool enabled;
};

// Compares the buttons in the order the scene lists them and ignores its other controls, such as
// texts.
void ExpectButtons(const Platform::CrashWindowScene& scene, const std::vector<Shown>& buttons) {
    std::vector<Shown> found;
    for (const auto& control : scene.controls) {
        // The text stays null in this copy; the loop below reads it from the scene's own control,
        // found by its id.
        if (control.kind == Platform::CrashWindowControl::Kind::Button)
            found.push_back(
                {control.id, control.x, control.y, control.width, control.height, nullptr, control.enabled});
    }
    // Stops this helper when the counts differ, so that the loop does not index past the end of
    // the found buttons. The calling test still goes on.
    ASSERT_EQ(found.size(), buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& control = *std::find_if(scene.controls.begin(), scene.controls.end(),
                                            [&](const auto& c) { return c.id == buttons[i].id; });
        EXPECT_EQ(control.text, buttons[i].text);
        EXPECT_EQ(found[i].x, buttons[i].x) << buttons[i].text;
        EXPECT_EQ(found[i].y, buttons[i].y);
        EXPECT_EQ(found[i].width, buttons[i].width);
        EXPECT_EQ(found[i].height, buttons[i].height);
        EXPECT_EQ(found[i].enabled, buttons[i].enabled) << buttons[i].text;
    }
}

TEST(CrashWindowControllerTest, CrashWindowButtons) {
    using C = CrashWindowController;
    // The server decides the layout, the application decides whether sending is allowed. Without a
    // server one button fills the row: 8 + 384 = 392, which leaves 8 of the 400 at the right. With
    // a server two buttons of 188 share it: the first ends at 196, a gap of 8 follows, and the
    // second runs from 204 to 392. Without an application Send Report keeps its place but is
    // disabled.
    const struct {
        bool application;
        bool server;
        std::vector<Shown> buttons;
    } cases[] = {
        {true, false, {{C::kCloseNow, 8, 268, 384, 24, "Close Now", true}}},
        {false, false, {{C::kCloseNow, 8, 268, 384, 24, "Close Now", true}}},
        {true,
         true,
         {{C::kSendReport, 8, 268, 188, 24, "Send Report", true},
          {C::kCloseNow, 204, 268, 188, 24, "Close Now", true}}},
        {false,
         true,
         {{C::kSendReport, 8, 268, 188, 24, "Send Report", false},
          {C::kCloseNow, 204, 268, 188, 24, "Close Now", true}}},
    };
    for (const auto& c : cases) {
        FakeUpload upload;
        const CrashWindowController controller("report\r\ntext", c.application, c.server, upload.Ports());
        const Platform::CrashWindowScene scene = controller.Scene();
        EXPECT_EQ(scene.className, "SEHWindow");
        EXPECT_EQ(scene.title, "Fatal Error!");
        EXPECT_EQ(scene.x, 64);
        EXPECT_EQ(scene.clientWidth, 400);
        EXPECT_EQ(scene.clientHeight, 300);
        // The order of the controls matters here: the headline is first, the report text second,
        // and both are reached by index.
        EXPECT_EQ(scene.controls[0].text, "An unexpected error has occured!");
        EXPECT_EQ(scene.controls[1].text, "report\r\ntext");
        EXPECT_FALSE(scene.controls[1].editable);
        ExpectButtons(scene, c.buttons);
    }
}

TEST(CrashWindowControllerTest, DetailsAndProgressWindows) {
    using C = CrashWindowController;
    for (const bool application : {true, false}) {
        FakeUpload upload;
        CrashWindowController controller("r", application, true, upload.Ports());
        // The same press is made in both rounds. Only with an application is the button enabled,
        // so only then does the details window open.
        controller.PressButton(C::kSendReport);
        if (!application) {
            EXPECT_EQ(controller.Current(), Window::Crash) << "a disabled button does nothing";
            continue;
        }
        const Platform::CrashWindowScene details = controller.Scene();
        EXPECT_EQ(details.className, "SubmitInfoWindow");
        EXPECT_EQ(details.title, "Error Details");
        EXPECT_EQ(details.x, 80);
        EXPECT_EQ(details.controls[0].text,
                  "Please help out by providing as much information as you can about this crash.");
        // The second control is now a field the user can type in, where the crash window has the
        // read-only report.
        EXPECT_TRUE(details.controls[1].editable);
        // The two buttons take the same places as the pair in the crash window.
        ExpectButtons(details, {{C::kContinue, 8, 268, 188, 24, "Continue", true},
                                {C::kDetailsAbort, 204, 268, 188, 24, "Abort", true}});
        controller.PressButton(C::kContinue);
        const Platform::CrashWindowScene progress = controller.Scene();
        EXPECT_EQ(progress.className, "SEHProgressWindow");
        EXPECT_EQ(progress.title, "Submitting Report");
        EXPECT_EQ(progress.clientWidth, 240);
        EXPECT_EQ(progress.clientHeight, 64);
        EXPECT_EQ(progress.controls[0].text, "Please Wait");
        // The one button is centred: (240 - 96) / 2 = 72.
        ExpectButtons(progress, {{C::kProgressAbort, 72, 36, 96, 22, "Abort", true}});
    }
}

// A user's road through the windows: the acts, and what the windows did.
struct Act {
    // The button number matters for Press and the text for Type; the other kinds use neither.
    // Retry and Cancel are the two answers to the box shown after a failed upload.
    enum Kind { Press, Close, Type, Poll, Retry, Cancel } kind;
    std::int32_t button = 0;
    std::string text;
};

TEST(CrashWindowControllerTest, RoadsThroughTheWindows) {
    using C = CrashWindowController;
    const struct {
        const char* name;
        // In the "sent" case idle and running leave the window open, and done closes it on the
        // third poll. In the failure case the first code opens the retry box, and the next two
        // polls read idle because of the reset, so they use no code and open no second box. After
        // Retry the script goes on with running and then the second failure.
        std::deque<std::int32_t> codes;
        std::vector<Act> acts;
        // Asking for an abort does not close the progress window by itself. It closes once a poll
        // reads the aborted code; in the title bar case the poll still reads running, so the
        // window stays open.
        bool closed;
        // The window that was current at the end. Closing does not change it, so a road that stops
        // in the details window still reports Details.
        Window window;
        // The whole log in order. Closing from the crash or details window leaves it empty, since
        // no upload has started by then.
        std::vector<std::string> calls;
    } cases[] = {
        {"close now", {}, {{Act::Press, C::kCloseNow}}, true, Window::Crash, {}},
        {"title bar close", {}, {{Act::Close}}, true, Window::Crash, {}},
        {"details abort",
         {},
         {{Act::Press, C::kSendReport}, {Act::Press, C::kDetailsAbort}},
         true,
         Window::Details,
         {}},
        {"details close", {}, {{Act::Press, C::kSendReport}, {Act::Close}}, true, Window::Details, {}},
        {"sent",
         {TRANSFER_IDLE, TRANSFER_RUNNING, TRANSFER_DONE},
         {{Act::Press, C::kSendReport},
          {Act::Type, 0, "it froze\r\nthen crashed"},
          {Act::Press, C::kContinue},
          {Act::Poll},
          {Act::Poll},
          {Act::Poll}},
         true,
         Window::Progress,
         {"start it froze\r\nthen crashed"}},
        {"aborted by the button",
         {TRANSFER_RUNNING, TRANSFER_ABORTED},
         {{Act::Press, C::kSendReport},
          {Act::Press, C::kContinue},
          {Act::Poll},
          {Act::Press, C::kProgressAbort},
          {Act::Poll}},
         true,
         Window::Progress,
         {"start ", "abort"}},
        {"title bar close aborts the upload",
         {TRANSFER_RUNNING},
         {{Act::Press, C::kSendReport}, {Act::Press, C::kContinue}, {Act::Close}, {Act::Poll}},
         false,
         Window::Progress,
         {"start ", "abort"}},
        {"failure, one box, retry, then cancel",
         {TRANSFER_CONNECT_FAILED, TRANSFER_RUNNING, TRANSFER_SEND_FAILED},
         {{Act::Press, C::kSendReport},
          {Act::Press, C::kContinue},
          {Act::Poll},
          {Act::Poll},
          {Act::Poll},
          {Act::Retry},
          {Act::Poll},
          {Act::Poll},
          {Act::Cancel}},
         true,
         Window::Progress,
         {"start ", "reset", "start ", "reset"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUpload upload;
        // The script is put in place before the controller exists, so the first poll already finds
        // its code.
        upload.codes = c.codes;
        CrashWindowController controller("r", true, true, upload.Ports());
        for (const Act& act : c.acts) {
            switch (act.kind) {
                case Act::Press:
                    controller.PressButton(act.button);
                    break;
                case Act::Close:
                    controller.CloseWindow();
                    break;
                case Act::Type:
                    controller.SetUserText(act.text);
                    break;
                case Act::Poll:
                    controller.OnPollTimer();
                    break;
                case Act::Retry:
                case Act::Cancel:
                    // Both answers need an open box, so this also proves that the failing poll
                    // before them opened one.
                    EXPECT_TRUE(controller.IsRetryBoxOpen());
                    // The wording does not depend on the kind of failure: the second box follows a
                    // failed send and shows the same text.
                    EXPECT_EQ(controller.Scene().retryText, "Failed to connect to server.");
                    EXPECT_EQ(controller.Scene().retryCaption, "Connection Failed");
                    // True starts the upload again, which logs a second "start "; false closes the
                    // window.
                    controller.AnswerRetryBox(act.kind == Act::Retry);
                    break;
            }
        }
        EXPECT_EQ(controller.IsClosed(), c.closed);
        EXPECT_EQ(controller.Current(), c.window);
        // Comparing the full list also catches a call too many, such as a second reset while the
        // box is open.
        EXPECT_EQ(upload.calls, c.calls);
    }
}

// One dot is added per second, and the count starts again at ten: nine seconds show nine dots, the
// tenth shows none.
TEST(CrashWindowControllerTest, WaitLineCountsSecondsInTens) {
    FakeUpload upload;
    CrashWindowController controller("r", true, true, upload.Ports());
    controller.OnSecondTimer(); // no progress window yet: not counted
    controller.PressButton(CrashWindowController::kSendReport);
    // The progress window opens here with its count at zero, which is why the first expected line
    // has no dots.
    controller.PressButton(CrashWindowController::kContinue);
    const char* expected[] = {"Please Wait",
                              "Please Wait .",
                              "Please Wait . .",
                              "Please Wait . . .",
                              "Please Wait . . . .",
                              "Please Wait . . . . .",
                              "Please Wait . . . . . .",
                              "Please Wait . . . . . . .",
                              "Please Wait . . . . . . . .",
                              "Please Wait . . . . . . . . .",
                              "Please Wait"};
    for (const char* text : expected) {
        // Checked before the tick, so entry n of the list is the text after n seconds.
        EXPECT_EQ(controller.WaitText(), text);
        // The scene must show the same text, since that is where a window takes its controls from.
        EXPECT_EQ(controller.Scene().controls[0].text, text);
        controller.OnSecondTimer();
    }
}

} // namespace
} // namespace Orvel
