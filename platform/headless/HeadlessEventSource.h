#pragma once

#include <deque>
#include <string_view>

#include "platform/EventSource.h"
#include "platform/sdl/SdlEventTranslator.h"

namespace Orvel::Platform {

// The event source of tests and of runs without a display: input comes from a script
// that the test fills, as the same messages the SDL source would give, and Wait lets
// the injected clock run instead of waiting.
class HeadlessEventSource final : public EventSource {
public:
    explicit HeadlessEventSource(Clock& clock) : EventSource(clock) {}

    void Wait(std::uint32_t milliseconds) override;

    // The script, taken in order.
    void Push(const WindowMessage& message) { mScript.push_back(message); }
    void MouseMove(int x, int y);
    // clickCount: 1 or 2 left, -1 or -2 right, 3 middle.
    void MouseDown(int x, int y, int clickCount);
    void MouseUp(int x, int y, int clickCount);
    void Wheel(int notches);
    void KeyDown(std::uint8_t virtualKey);
    void KeyUp(std::uint8_t virtualKey);
    void Text(std::string_view utf8);
    void Close() { Push({WM_CLOSE, 0, 0}); }

protected:
    bool PollSystem(WindowMessage& message) override;

private:
    std::deque<WindowMessage> mScript;
    std::uintptr_t mButtons = 0;
    int mX = 0;
    int mY = 0;
};

} // namespace Orvel::Platform
