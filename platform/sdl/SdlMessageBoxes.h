#pragma once

#include "platform/MainThreadCalls.h"
#include "platform/MessageBoxes.h"
#include "platform/sdl/SdlVideo.h"

namespace Orvel::Platform {

class SdlWindow;

// Message boxes through SDL, owned by the main window when there is one. Calls from other
// threads are carried to the main thread, which shows the box at its next poll.
class SdlMessageBoxes final : public MessageBoxes {
public:
    SdlMessageBoxes(MainThreadCalls& calls, const SdlWindow* owner) : mCalls(calls), mOwner(owner) {}

    int Show(const std::u16string& text, const std::u16string& title, std::uint32_t type) override;

private:
    int ShowHere(const std::u16string& text, const std::u16string& title, std::uint32_t type);

    MainThreadCalls& mCalls;
    const SdlWindow* mOwner;
    SdlVideo mVideo;
};

} // namespace Orvel::Platform
