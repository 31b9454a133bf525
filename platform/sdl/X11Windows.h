#pragma once

#include "platform/Window.h"

#include <optional>
#include <utility>

struct SDL_Window;

namespace Orvel::Platform {

// What the X server itself says of an SDL window. SDL takes a full-screen request for
// granted: without a window manager nothing resizes the window, yet SDL then reports the
// desktop's size for it, draws for that size and maps the mouse to it. Each answer is
// empty where the window is not on X11 (SDL's own word then holds).
class X11Windows {
public:
    // The client area on the screen, in root-window pixels.
    static std::optional<WindowRect> ClientArea(SDL_Window* window);
    // The top left corner of the window's frame (the window manager's decoration around it;
    // without a manager the window itself), in root-window pixels: where a window placed at a
    // point goes, while SDL reports the client area's corner.
    static std::optional<std::pair<int, int>> FrameOrigin(SDL_Window* window);
    // Whether a window manager runs on the window's screen.
    static std::optional<bool> ManagerRuns(SDL_Window* window);
    // Whether a window manager that honours full-screen requests (_NET_WM_STATE_FULLSCREEN)
    // runs on the window's screen.
    static std::optional<bool> ManagerOffersFullScreen(SDL_Window* window);
};

} // namespace Orvel::Platform
