#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/crash/CrashWindowScene.h"

namespace Orvel {

// The logic of the crash windows, without a window: the crash window with the report,
// the details window where the user describes the crash, and the progress window that
// follows the upload. A view shows Scene() and hands the user's acts and the timer ticks
// back; only one window is up at a time.
class CrashWindowController {
public:
    enum class Window { Crash, Details, Progress };
    enum Button : std::int32_t { kSendReport = 1, kCloseNow, kContinue, kDetailsAbort, kProgressAbort };
    enum Control : std::int32_t { kMessage = 10, kReport, kUserText, kWaitLine };

    // What the windows do with the upload (the shared transfer and the upload thread).
    struct Upload {
        std::function<std::int32_t()> resultCode;
        std::function<void()> abort;
        std::function<void()> reset;
        std::function<void(const std::string& userText)> start;
    };

    // hasApplication: an application object existed (the send buttons work only then);
    // hasServer: a report server is set ("Send Report" is offered only then).
    CrashWindowController(std::string report, bool hasApplication, bool hasServer, Upload upload);

    Window Current() const { return mWindow; }
    bool IsClosed() const { return mClosed; }
    bool IsRetryBoxOpen() const { return mRetryBoxOpen; }
    std::string WaitText() const;
    Platform::CrashWindowScene Scene() const;

    // The user's acts.
    void PressButton(std::int32_t button);
    void CloseWindow(); // the title bar's close
    void SetUserText(std::string text);
    void AnswerRetryBox(bool retry);
    // The progress window's timers: the result poll every 20 ms and the one-second tick.
    void OnPollTimer();
    void OnSecondTimer();

    static constexpr std::int32_t kPollMilliseconds = 20;
    static constexpr std::int32_t kSecondMilliseconds = 1000;
    // The user text box holds what GetWindowText of 8192 bytes would read.
    static constexpr std::size_t kMaxUserText = 8191;

private:
    Platform::CrashWindowScene CrashScene() const;
    Platform::CrashWindowScene DetailsScene() const;
    Platform::CrashWindowScene ProgressScene() const;

    std::string mReport;
    bool mHasApplication;
    bool mHasServer;
    Upload mUpload;
    Window mWindow = Window::Crash;
    bool mClosed = false;
    bool mRetryBoxOpen = false;
    std::string mUserText;
    std::int32_t mWaitTicks = 0;
};

} // namespace Orvel
