#pragma once

#include <cstdint>
#include <optional>

#include "platform/WindowMessage.h"

namespace Orvel {

// Screen-saver mode: the user coming back ends the program. Three small moves of the pointer to
// new places are forgiven (a knock on the table), the fourth ends it; keys and button presses end
// it at once; losing the focus and close requests end it too, but not within a second of the
// display waking, whose own stir of windows and pointer is no user. Once it has ended the run it
// lets every message through.
class ScreenSaverMessageFilter {
public:
    static constexpr std::int32_t kForgivenMoves = 3;
    static constexpr std::uint32_t kWakeGraceMs = 1000;

    enum class Verdict {
        Pass,    // the window procedure handles the message as usual
        Swallow, // handled here: nothing more happens with it
        Close    // passes on as usual, and the program is to close
    };

    // The window was made; the first time, the pointer's place then is where moves count from.
    void OnWindowCreated(std::int32_t pointerX, std::int32_t pointerY);
    // The display went to sleep or woke (SC_MONITORPOWER), at the tick count now.
    void OnMonitorPower(std::uint32_t now) { mMonitorPowerTime = now; }
    // One message of the window procedure, before anything else sees it.
    [[nodiscard]] Verdict Filter(const Platform::WindowMessage& message, bool mainWindow, std::uint32_t now);

    [[nodiscard]] bool IsOff() const { return mOff; }
    [[nodiscard]] std::int32_t MoveCount() const { return mMoveCount; }

private:
    Verdict FilterMove(const Platform::WindowMessage& message, bool mainWindow, std::uint32_t now);
    // Activity that may end the program; what the display's waking brings is forgiven.
    Verdict CloseTest(bool mainWindow, bool forgivenAfterWaking, std::uint32_t now);

    bool mOff = false;
    bool mInitialised = false;
    std::int32_t mPointerX = 0;
    std::int32_t mPointerY = 0;
    std::int32_t mMoveCount = 0;
    // None until the display first slept or woke: the start of the run is no waking.
    std::optional<std::uint32_t> mMonitorPowerTime;
};

} // namespace Orvel
