/*
 * Runs the crash dialogue as a small state machine that moves forward from the crash window to the
 * details and then the progress window. Button presses, text edits and timer ticks change the
 * members, and Scene builds a complete description of the current window from them on each call.
 * The upload is reached only through the four callbacks in mUpload: the controller starts it and
 * then learns its outcome by polling. Once mClosed is set it is not cleared again.
 */
#include "engine/debug/CrashWindowController.h"

#include "engine/debug/CrashReportState.h"
#include "engine/debug/TransferResult.h"
#include "platform/TextConversion.h"

namespace Orvel {

namespace {

using Platform::CrashWindowControl;
using Platform::CrashWindowScene;

CrashWindowControl Make(CrashWindowControl::Kind kind, std::int32_t id, std::int32_t x, std::int32_t y,
                        std::int32_t width, std::int32_t height, std::string text) {
    CrashWindowControl control;
    control.kind = kind;
    control.id = id;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    control.text = std::move(text);
    return control;
}

// The message and text box share a 400-pixel-wide layout with 8-pixel margins: the message ends at
// y = 8 + 84 = 92, where the text box starts, and that ends at 260, 8 pixels above the button row
// at 268.
CrashWindowControl MakeMessage(std::int32_t id, std::u16string_view text) {
    CrashWindowControl control =
        Make(CrashWindowControl::Kind::Text, id, 8, 8, 384, 84, Platform::TextConversion::Utf16ToUtf8(text));
    control.bold = true;
    return control;
}

CrashWindowControl MakeTextBox(std::int32_t id, std::string text, bool editable) {
    CrashWindowControl control = Make(CrashWindowControl::Kind::TextBox, id, 8, 92, 384, 168, std::move(text));
    control.monospace = true;
    control.border = true;
    control.scrollBar = true;
    control.editable = editable;
    return control;
}

// Sets the look shared by the buttons; ProgressScene changes bold and small afterwards for its own
// button.
CrashWindowControl MakeButton(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                              std::string label, bool enabled) {
    CrashWindowControl control = Make(CrashWindowControl::Kind::Button, id, x, y, width, height, std::move(label));
    control.enabled = enabled;
    control.defaultButton = true;
    control.bold = true;
    return control;
}

// The one value "at" serves as both x and y, so 64 places the window at (64, 64).
CrashWindowScene MakeWindow(std::string className, std::string title, std::int32_t at, std::int32_t width,
                            std::int32_t height) {
    CrashWindowScene scene;
    scene.className = std::move(className);
    scene.title = std::move(title);
    scene.x = at;
    scene.y = at;
    scene.clientWidth = width;
    scene.clientHeight = height;
    return scene;
}

} // namespace

CrashWindowController::CrashWindowController(std::string report, bool hasApplication, bool hasServer, Upload upload)
    : mReport(std::move(report)), mHasApplication(hasApplication), mHasServer(hasServer), mUpload(std::move(upload)) {}

std::string CrashWindowController::WaitText() const {
    std::string text = "Please Wait";
    // The dots grow with the seconds and start over after nine: 3 ticks give "Please Wait . . .",
    // 10 ticks give no dots and 13 give three again.
    for (std::int32_t i = 0; i < mWaitTicks % 10; ++i)
        text += " .";
    return text;
}

CrashWindowScene CrashWindowController::CrashScene() const {
    CrashWindowScene scene = MakeWindow("SEHWindow", "Fatal Error!", 64, 400, 300);
    scene.controls.push_back(MakeMessage(kMessage, gCrashIntroText));
    scene.controls.push_back(MakeTextBox(kReport, mReport, false));
    // The buttons share the row from x = 8, 8 pixels apart.
    const std::int32_t count = mHasServer ? 2 : 1;
    // Two buttons get (384 - 8) / 2 = 188 pixels each, the second starting at 8 + 188 + 8 = 204; a
    // single one gets all 384.
    const std::int32_t width = (384 - 8 * (count - 1)) / count;
    std::int32_t x = 8;
    if (mHasServer) {
        scene.controls.push_back(MakeButton(kSendReport, x, 268, width, 24, "Send Report", mHasApplication));
        x += width + 8;
    }
    scene.controls.push_back(MakeButton(kCloseNow, x, 268, width, 24, "Close Now", true));
    return scene;
}

CrashWindowScene CrashWindowController::DetailsScene() const {
    CrashWindowScene scene = MakeWindow("SubmitInfoWindow", "Error Details", 80, 400, 300);
    scene.controls.push_back(MakeMessage(kMessage, gCrashSubmitPromptText));
    // The box is filled from mUserText, so typed text must come back through SetUserText before it
    // shows in a new scene or goes into the upload.
    scene.controls.push_back(MakeTextBox(kUserText, mUserText, true));
    scene.controls.push_back(MakeButton(kContinue, 8, 268, 188, 24, "Continue", mHasApplication));
    scene.controls.push_back(MakeButton(kDetailsAbort, 204, 268, 188, 24, "Abort", true));
    return scene;
}

CrashWindowScene CrashWindowController::ProgressScene() const {
    CrashWindowScene scene = MakeWindow("SEHProgressWindow", "Submitting Report", 64, 240, 64);
    CrashWindowControl wait = Make(CrashWindowControl::Kind::Text, kWaitLine, 24, 10, 224, 24, WaitText());
    wait.bold = true;
    scene.controls.push_back(wait);
    CrashWindowControl abort = MakeButton(kProgressAbort, 72, 36, 96, 22, "Abort", true);
    abort.bold = false;
    abort.small = true;
    scene.controls.push_back(abort);
    if (mRetryBoxOpen) {
        scene.retryBoxOpen = true;
        scene.retryText = Platform::TextConversion::Utf16ToUtf8(gCrashConnectFailedText);
        scene.retryCaption = "Connection Failed";
    }
    return scene;
}

CrashWindowScene CrashWindowController::Scene() const {
    switch (mWindow) {
        case Window::Details:
            return DetailsScene();
        case Window::Progress:
            return ProgressScene();
        case Window::Crash:
            break;
    }
    // The crash window is returned after the switch, so a value outside the enumeration also gets
    // a scene.
    return CrashScene();
}

// Each button is checked against the window it belongs to and, where needed, against the
// conditions that enable it, so a late or repeated press from an earlier window does nothing.
void CrashWindowController::PressButton(std::int32_t button) {
    if (mClosed)
        return;
    switch (button) {
        case kSendReport:
            if (mWindow == Window::Crash && mHasServer && mHasApplication)
                mWindow = Window::Details;
            break;
        case kCloseNow:
            if (mWindow == Window::Crash)
                mClosed = true;
            break;
        case kContinue:
            if (mWindow == Window::Details && mHasApplication) {
                // The progress window must be current for OnPollTimer to look at the upload's
                // result.
                mWindow = Window::Progress;
                mUpload.start(mUserText);
            }
            break;
        case kDetailsAbort:
            if (mWindow == Window::Details)
                mClosed = true;
            break;
        case kProgressAbort:
            // Abort does not close the window itself. The next poll that sees TRANSFER_ABORTED
            // does, which lets the transfer stop first.
            if (mWindow == Window::Progress)
                mUpload.abort();
            break;
        default:
            break;
    }
}

void CrashWindowController::CloseWindow() {
    // During an upload the title bar's close acts like the Abort button; in the other windows it
    // closes at once.
    if (mWindow == Window::Progress)
        mUpload.abort();
    else
        mClosed = true;
}

void CrashWindowController::SetUserText(std::string text) {
    // The limit counts bytes: of a text of 9000 bytes the first 8191 stay.
    if (text.size() > kMaxUserText)
        text.resize(kMaxUserText);
    mUserText = std::move(text);
}

void CrashWindowController::AnswerRetryBox(bool retry) {
    // An answer without an open box is ignored, so a second one cannot start another upload.
    if (!mRetryBoxOpen)
        return;
    mRetryBoxOpen = false;
    // A retry sends the same user text again and stays in the progress window, where polling goes
    // on; a refusal ends the dialogue.
    if (retry)
        mUpload.start(mUserText);
    else
        mClosed = true;
}

void CrashWindowController::OnPollTimer() {
    if (mWindow != Window::Progress || mClosed)
        return;
    const std::int32_t code = mUpload.resultCode();
    // Nothing has been decided yet, so the next tick looks again.
    if (code == TRANSFER_IDLE || code == TRANSFER_RUNNING)
        return;
    // A finished and an aborted upload both close the window without a further message.
    if (code == TRANSFER_DONE || code == TRANSFER_ABORTED) {
        mClosed = true;
        return;
    }
    // Every other code is a failed connection; the reset makes the polls while the box is
    // up see an idle transfer, so the box comes once per failure.
    mUpload.reset();
    mRetryBoxOpen = true;
}

void CrashWindowController::OnSecondTimer() {
    // The count is not reset on a retry, so the dots carry on from where they were.
    if (mWindow == Window::Progress)
        ++mWaitTicks;
}

} // namespace Orvel
