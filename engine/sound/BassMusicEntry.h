#pragma once

#include <memory>

#include "engine/sound/MusicFade.h"
#include "platform/audio/MusicStream.h"

namespace Orvel {

// One loaded piece of the BASS music interface: a module or a stream, with its fade.
struct BassMusicEntry : MusicFade {
    std::unique_ptr<Platform::MusicStream> channel;
    bool isModule = false;
};

} // namespace Orvel
