#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/EventSource.h"
#include "platform/sdl/SdlEventTranslator.h"
#include "platform/sdl/SdlVideo.h"

namespace Orvel::Platform {

// The event source over SDL's event queue. Needs SDL's video part started (SdlWindow
// does that); made and polled on the main thread.
class SdlEventSource final : public EventSource {
public:
    explicit SdlEventSource(Clock& clock);

    void Wait(std::uint32_t milliseconds) override;

    // Called when the window was exposed or changed size: it shows its last picture again
    // without waiting for the program's next frame.
    void SetExposedHandler(std::function<void()> handler) { mExposed = std::move(handler); }

protected:
    bool PollSystem(WindowMessage& message) override;
    void WakeUp() override;

private:
    SdlVideo mVideo;
    SdlEventTranslator mTranslator;
    std::vector<WindowMessage> mScratch;
    std::deque<WindowMessage> mPending;
    std::uint32_t mWakeEvent = 0;
    std::function<void()> mExposed;
};

} // namespace Orvel::Platform
