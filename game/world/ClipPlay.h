#pragma once

namespace Orvel {

// How a character's clip plays: looping or once, forward or backward, and whether it starts
// again even when it is the clip already playing.
struct ClipPlay {
    bool loop = false;
    bool backward = false;
    bool force = false;
};

} // namespace Orvel
