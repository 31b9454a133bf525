#pragma once

#include <cstdint>
#include <functional>

namespace Orvel {

// What the desktop says about its own screen saver.
struct SystemScreenSaver {
    std::int32_t timeoutSeconds = 60;
    bool active = true;   // the desktop's screen saver is enabled
    bool running = false; // it shows right now
};

// The idle pause of a windowed run: while the user is away as long as the desktop's screen
// saver waits, the game stops updating, drawing and presenting, so it does not keep the
// machine busy under the screen saver.
class ScreenSaverIdle {
public:
    static constexpr std::uint32_t kPollInterval = 10000;
    static constexpr std::int32_t kMinIdleLimit = 1000;
    static constexpr std::int32_t kDefaultIdleLimit = 60000;

    enum class Change { None, Began, Ended };

    // The pause starts this long before the desktop's screen saver would.
    [[nodiscard]] static std::int32_t IdleLimitOf(std::int32_t timeoutSeconds);

    // One check at the time now; the desktop is read on the first check and then at most
    // every poll interval, and again while paused to see whether its screen saver shows.
    // Ended means the caller redraws everything; a pause that ends because the desktop's
    // screen saver was switched off reports None (nothing to redraw for).
    Change Check(std::uint32_t now, std::uint32_t lastInputTime, const std::function<SystemScreenSaver()>& readSystem);

    [[nodiscard]] bool IsPaused() const { return mPaused; }
    [[nodiscard]] std::int32_t IdleLimit() const { return mIdleLimit; }

private:
    bool mPolled = false;
    std::uint32_t mLastPoll = 0;
    std::int32_t mIdleLimit = kDefaultIdleLimit;
    bool mActive = true;
    bool mPaused = false;
    std::uint32_t mInputAtPause = 0; // the last input time when the pause began
};

} // namespace Orvel
