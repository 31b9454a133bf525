#pragma once

#include <cstdint>
#include <span>

namespace Orvel::Platform {

// Something the mixer adds into its output: a sound buffer or a music stream. Called on the
// audio thread with the mixer's lock held; must neither allocate nor block.
class MixSource {
public:
    // Adds frames of 44.1 kHz stereo into the accumulator (left, right interleaved).
    virtual void MixInto(std::span<std::int32_t> accumulator) = 0;

protected:
    MixSource() = default;
    MixSource(const MixSource&) = delete;
    MixSource& operator=(const MixSource&) = delete;
    ~MixSource() = default;
};

} // namespace Orvel::Platform
