#pragma once

#include <memory>

#include "engine/sound/MusicFade.h"
#include "platform/audio/MusicStream.h"

namespace Orvel {

// One loaded piece of the FMOD music interface: a song (tracker module) or a sample (decoded
// PCM) playing on its own channel.
struct FModMusicEntry : MusicFade {
    std::unique_ptr<Platform::MusicStream> channel;
    bool isSong = false;
    bool loop = false; // samples only
};

} // namespace Orvel
