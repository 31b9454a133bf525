/*
 * Starts SDL's video part on construction and gives it back on destruction if the start held. A
 * start that ends on an invisible driver nobody asked for is undone at once and reported as a
 * failure.
 */
#include "platform/sdl/SdlVideo.h"

#include "platform/Diagnostics.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include <SDL2/SDL.h>

namespace Orvel::Platform {

namespace {

// SDL falls back to drawing into memory when no display answers. Unless that was asked
// for (SDL_VIDEODRIVER), a window nobody can see is no display.
bool InvisibleFallback() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr)
        return false;
    const std::string_view name = driver;
    if (name != "offscreen" && name != "dummy")
        return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Searched rather than compared, because the variable may list several drivers: "x11,dummy"
    // also asks for dummy.
    return asked == nullptr || std::string_view(asked).find(name) == std::string_view::npos;
}

std::string WhyNoDisplay() {
    const char* display = std::getenv("DISPLAY");
    const std::string x11 = display == nullptr || *display == '\0'
                                ? std::string("DISPLAY is not set")
                                : "DISPLAY=" + std::string(display) + " names no X server that answers";
    return "no display could be opened (" + x11 + "; run with --headless to run without one)";
}

} // namespace

SdlVideo::SdlVideo() : mOk(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    if (!mOk) {
        Diagnostics::Fail("SDL_InitSubSystem(video)", SDL_GetError());
        return;
    }
    if (InvisibleFallback()) {
        // The start itself succeeded, so its hold is given back here; clearing mOk keeps the
        // destructor from giving it back a second time.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        mOk = false;
        Diagnostics::Fail("SDL video", WhyNoDisplay());
    }
}

SdlVideo::~SdlVideo() {
    if (mOk)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace Orvel::Platform
