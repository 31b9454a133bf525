/*
 * Turns scripted input into window messages in one queue, which PollSystem empties from the front.
 * The mouse methods also remember the last position and the buttons held, because later messages
 * carry them.
 */
#include "platform/headless/HeadlessEventSource.h"

#include <vector>

namespace Orvel::Platform {

namespace {

// Counts 1 and 2 mean left and negative ones right; the rest, 0 included, fall to middle.
std::uintptr_t FlagOf(int clickCount) {
    return clickCount > 0 && clickCount < 3 ? MK_LBUTTON : clickCount < 0 ? MK_RBUTTON : MK_MBUTTON;
}

} // namespace

void HeadlessEventSource::Wait(std::uint32_t milliseconds) {
    // With messages still queued this returns at once, so no clock time passes before they are
    // polled.
    if (mScript.empty())
        GetClock().Sleep(milliseconds);
}

bool HeadlessEventSource::PollSystem(WindowMessage& message) {
    if (mScript.empty())
        return false;
    message = mScript.front();
    mScript.pop_front();
    return true;
}

void HeadlessEventSource::MouseMove(int x, int y) {
    mX = x;
    mY = y;
    Push({WM_MOUSEMOVE, mButtons, MakePointParam(x, y)});
}

void HeadlessEventSource::MouseDown(int x, int y, int clickCount) {
    mX = x;
    mY = y;
    // The flag is set before the message is built and cleared before the one in MouseUp. A right
    // click while left is held thus sends both flags on the press and only the left one on the
    // release.
    mButtons |= FlagOf(clickCount);
    Push({SdlEventTranslator::ButtonMessage(clickCount, true), mButtons, MakePointParam(x, y)});
}

void HeadlessEventSource::MouseUp(int x, int y, int clickCount) {
    mX = x;
    mY = y;
    mButtons &= ~FlagOf(clickCount);
    Push({SdlEventTranslator::ButtonMessage(clickCount, false), mButtons, MakePointParam(x, y)});
}

void HeadlessEventSource::Wheel(int notches) {
    // A wheel step has no position of its own; it uses that of the last mouse call, or 0, 0 before
    // any.
    Push(SdlEventTranslator::WheelMessage(notches, mX, mY, mButtons));
}

void HeadlessEventSource::KeyDown(std::uint8_t virtualKey) {
    Push({WM_KEYDOWN, virtualKey, SdlEventTranslator::KeyParam(true, false, false)});
}

void HeadlessEventSource::KeyUp(std::uint8_t virtualKey) {
    Push({WM_KEYUP, virtualKey, SdlEventTranslator::KeyParam(false, false, false)});
}

void HeadlessEventSource::Text(std::string_view utf8) {
    std::vector<WindowMessage> messages;
    SdlEventTranslator::TextMessages(utf8, false, messages);
    for (const WindowMessage& m : messages)
        Push(m);
}

} // namespace Orvel::Platform
