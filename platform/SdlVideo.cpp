/*
 * Holds SDL's video subsystem for the object's lifetime, releasing it only after successful
 * initialisation.
 */
#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>

namespace Orvel::Platform {

SdlVideo::SdlVideo() : mOk(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}

SdlVideo::~SdlVideo()
{
    if (mOk)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace Orvel::Platform
