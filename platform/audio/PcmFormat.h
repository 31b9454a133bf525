#pragma once

#include <cstdint>

namespace Orvel::Platform {

// The layout of PCM samples: 8-bit unsigned or 16-bit signed little-endian, interleaved.
struct PcmFormat {
    std::uint16_t channels = 1;
    std::uint32_t samplesPerSecond = 22050;
    std::uint16_t bitsPerSample = 16;

    [[nodiscard]] std::uint32_t BlockAlign() const { return std::uint32_t{channels} * bitsPerSample / 8u; }
    [[nodiscard]] std::uint32_t BytesPerSecond() const { return BlockAlign() * samplesPerSecond; }
    // What the mixer can play: mono or stereo, 8 or 16 bits, a rate it can resample.
    [[nodiscard]] bool IsPlayable() const {
        return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
               samplesPerSecond >= 100 && samplesPerSecond <= 100000;
    }

    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

} // namespace Orvel::Platform
