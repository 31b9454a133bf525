#pragma once

#include <cstdint>

#include <SDL2/SDL_keycode.h>

namespace Orvel::Platform {

// The fixed map from SDL key codes to Windows virtual-key codes. Keys the engine has no
// code for give 0.
class SdlKeyTable {
public:
    static std::uint8_t VirtualKeyFor(SDL_Keycode key);
};

} // namespace Orvel::Platform
