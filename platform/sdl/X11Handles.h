#pragma once

#include <X11/Xlib.h>

#include <optional>

struct SDL_Window;

namespace Orvel::Platform {

// The X server's handles of an SDL window: its connection, the window and the screen's root.
// Only the X11 sources include this header: Xlib's macros must not reach the rest.
struct X11Handles {
    Display* display = nullptr;
    ::Window window = 0;
    ::Window root = 0;

    // Empty where the window is not on X11.
    static std::optional<X11Handles> Of(SDL_Window* window);
};

} // namespace Orvel::Platform
