/*
 * Runs the crash windows in one loop on the calling thread: the controller holds the state, the
 * view draws its scene and returns input, and two timers drive the controller between events. Each
 * pass shows the scene, then either answers an open retry box or dispatches events and runs the
 * timers. Sending happens on a separate thread through gHTTPTransfer, and the callbacks given to
 * the controller read, abort and reset that same object.
 */
#include "engine/debug/CrashWindowProgram.h"

#include "engine/debug/CrashHandOver.h"
#include "engine/debug/CrashReportState.h"
#include "engine/debug/CrashReportUpload.h"
#include "engine/debug/CrashWindowController.h"
#include "engine/debug/HTTPTransfer.h"
#include "platform/Thread.h"
#include "platform/crash/CrashWindowView.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Orvel {

namespace {

using Clock = std::chrono::steady_clock;

// The progress window's timers, as SetTimer would send them.
struct Timers {
    Clock::time_point nextPoll = Clock::now();
    Clock::time_point nextSecond = Clock::now();

    // Sets both deadlines a full interval from now, so a window just opened gets no tick left over
    // from the one before it.
    void Restart() {
        nextPoll = Clock::now() + std::chrono::milliseconds(CrashWindowController::kPollMilliseconds);
        nextSecond = Clock::now() + std::chrono::milliseconds(CrashWindowController::kSecondMilliseconds);
    }
    void Run(CrashWindowController& controller) {
        const Clock::time_point now = Clock::now();
        if (now >= nextPoll) {
            // Counted from now, so polls missed during a long wait are dropped rather than made
            // up.
            nextPoll = now + std::chrono::milliseconds(CrashWindowController::kPollMilliseconds);
            controller.OnPollTimer();
        }
        if (now >= nextSecond) {
            // Counted from the old deadline, so late passes do not make the seconds drift. A lag
            // is made up by one tick per pass.
            nextSecond += std::chrono::milliseconds(CrashWindowController::kSecondMilliseconds);
            controller.OnSecondTimer();
        }
    }
};

void Dispatch(CrashWindowController& controller, const Platform::CrashWindowView::Event& event) {
    using Kind = Platform::CrashWindowView::Event::Kind;
    switch (event.kind) {
        case Kind::Button:
            controller.PressButton(event.id);
            break;
        case Kind::Close:
            controller.CloseWindow();
            break;
        case Kind::TextChanged:
            controller.SetUserText(event.text);
            break;
    }
}

} // namespace

// handOver is captured by reference in the upload thread, so it must stay alive as long as an
// upload can run.
int CrashWindowProgram::Run(const CrashHandOver& handOver) {
    gCrashErrorTitle = handOver.title;
    gCrashErrorText = handOver.report;
    gCrashDemoPath = handOver.demoPath;
    gCrashAttachDemo = handOver.attachDemo;
    gReportServer = handOver.server;
    const std::unique_ptr<Platform::CrashWindowView> window = Platform::CrashWindowView::CreateSdl();
    Platform::CrashWindowView& view = *window;
    if (!view.Open())
        return 1;
    // Declared before the callbacks and the controller, whose start callback refers to it: locals
    // are destroyed in reverse order, so the vector outlives both.
    std::vector<Platform::Thread> uploads;
    CrashWindowController::Upload upload;
    upload.resultCode = [] { return gHTTPTransfer.GetResultCode(); };
    upload.abort = [] { gHTTPTransfer.Abort(); };
    upload.reset = [] { gHTTPTransfer.Reset(); };
    upload.start = [&uploads, &handOver](const std::string& userText) {
        // Stored before the thread starts, so the new thread sees the finished text.
        gCrashUserText = userText;
        uploads.push_back(Platform::Thread::Start(
            [&handOver] {
                CrashReportUpload::Send(
                    gHTTPTransfer,
                    CrashReportUpload::FormOfTheCrash(handOver.product, handOver.version, handOver.fields),
                    gReportServer);
            },
            "upload"));
    };
    CrashWindowController controller(handOver.report, handOver.hasApplication, !handOver.server.empty(), upload);
    // A picture of the first window for those who check it, which then closes.
    const char* screenshot = std::getenv("ORVEL_CRASH_WINDOW_SCREENSHOT");
    Timers timers;
    CrashWindowController::Window shown = controller.Current();
    while (!controller.IsClosed()) {
        view.Show(controller.Scene());
        if (screenshot != nullptr) {
            (void)view.SaveScreenshot(screenshot);
            break;
        }
        // While the box is open the pass ends here, so neither window events nor timers reach the
        // controller until it is answered.
        if (controller.IsRetryBoxOpen()) {
            controller.AnswerRetryBox(view.AskRetry(controller.Scene().retryText, controller.Scene().retryCaption));
            continue;
        }
        for (const auto& event : view.WaitForEvents(CrashWindowController::kPollMilliseconds))
            Dispatch(controller, event);
        if (controller.Current() != shown) {
            shown = controller.Current();
            timers.Restart();
        }
        timers.Run(controller);
    }
    return 0;
}

} // namespace Orvel
