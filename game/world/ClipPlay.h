#pragma once

#include <cstdint>

namespace Orvel {

// How a clip runs: looping or once, forward or backward.
struct ClipRun {
    bool loop = false;
    bool backward = false;
};

// How a character's clip plays: looping or once, forward or backward, and whether it starts
// again even when it is the clip already playing.
struct ClipPlay {
    bool loop = false;
    bool backward = false;
    bool force = false;

    ClipRun Run() const { return {loop, backward}; }
};

// Where a sprite's clip that plays again begins: at its start frame, or (running the same way
// as before) at the place the last clip had reached, as when a walking figure only turns.
enum class ClipStart : std::uint8_t { Restart, KeepPlace };

} // namespace Orvel
