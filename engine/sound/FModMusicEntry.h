#pragma once

#include <memory>

#include "platform/audio/MusicStream.h"

namespace Orvel {

// One loaded piece of the FMOD music interface: a song (tracker module) or a sample (decoded
// PCM) playing on its own channel.
struct FModMusicEntry {
    std::unique_ptr<Platform::MusicStream> channel;
    bool isSong = false;
    double volume = 0.0;
    double fadeStep = 0.0;
    double volumeCap = 1.0;
    bool stopWhenSilent = false;
    bool loop = false; // samples only
};

} // namespace Orvel
