#pragma once

#include <cstdint>
#include <optional>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace Orvel::Platform {

// What the X server says of its own screen saver (the MIT-SCREEN-SAVER extension and the core
// settings), reached through an SDL window's connection. Each answer is empty where the window
// is not on X11 or the server does not tell.
class X11ScreenSaver {
public:
    struct State {
        bool showing = false;
        std::uint32_t idleMilliseconds = 0; // since the last input the server saw
    };

    // The server's screen-saver timeout; 0 when its saver is switched off.
    static std::optional<std::int32_t> TimeoutSeconds(SDL_Window* window);
    static std::optional<State> QueryState(SDL_Window* window);
    // Asks the server to tell this program when its screen saver starts or stops; the reports
    // arrive as SDL's window-manager events. False where it cannot.
    static bool WatchStartAndStop(SDL_Window* window);
    // For such a report: whether the saver started (true) or stopped (false).
    static std::optional<bool> StartedOrStopped(const SDL_SysWMmsg& message);
};

} // namespace Orvel::Platform
