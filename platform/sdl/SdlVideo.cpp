#include "platform/sdl/SdlVideo.h"

#include "platform/Diagnostics.h"

#include <SDL2/SDL.h>

namespace Orvel::Platform {

SdlVideo::SdlVideo() : mOk(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    if (!mOk)
        Diagnostics::Fail("SDL_InitSubSystem(video)", SDL_GetError());
}

SdlVideo::~SdlVideo() {
    if (mOk)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace Orvel::Platform
