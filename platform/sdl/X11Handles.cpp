/*
 * Turns an SDL window into borrowed X11 handles, while SDL keeps ownership of the connection.
 */
#include "platform/sdl/X11Handles.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace Orvel::Platform {

std::optional<X11Handles> X11Handles::Of(SDL_Window* window) {
    if (window == nullptr)
        return std::nullopt;
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct; left unset, the query below fails.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    Display* display = info.info.x11.display;
    return X11Handles{display, info.info.x11.window, DefaultRootWindow(display)};
}

} // namespace Orvel::Platform
