#pragma once

#include <memory>

#include "platform/audio/MusicStream.h"

namespace Orvel {

// One loaded piece of the BASS music interface: a module or a stream, with its fade.
struct BassMusicEntry {
    std::unique_ptr<Platform::MusicStream> channel;
    bool isModule = false;
    double volume = 0.0;
    double fadeStep = 0.0; // change per update; 0 when no fade runs
    double volumeCap = 1.0;
    bool stopWhenSilent = false;
};

} // namespace Orvel
