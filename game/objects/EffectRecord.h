#pragma once

#include "game/objects/EffectShape.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace Orvel {

// One emitter of an effect file (400 bytes on disk): how its particles look over their life
// and how the emitter spawns them.
struct EffectRecord {
    static constexpr std::size_t kFileSize = 400;
    enum ParticleFlag : std::int32_t {
        kInUse = 1,
        kRotate = 2,
        kScale = 4,
        kAdditive = 8,
        kAimAtOrigin = 64,
        kAimAwayFromOrigin = 128,
    };
    // One set of the particle's looks: scale, rotation (radians), red, green, blue, alpha.
    using ValueSet = std::array<float, 6>;

    std::int32_t particleFlags = 0;
    float life = 0.0f; // seconds
    float drag = 1.0f;
    FloatPoint acceleration;
    float split = 0.0f;
    std::int32_t repeats = 0;
    std::array<ValueSet, 3> sets{}; // start, middle, end
    float duration = 0.0f;          // seconds
    float delay = 0.0f;             // seconds
    std::int32_t rate = 0;          // particles per second
    EffectShape positionShape;
    EffectShape velocityShape;
    std::string imageName; // as stored, up to its NUL or its 128th byte

    // Reads the record from exactly kFileSize bytes, field by field, little-endian.
    static EffectRecord Read(std::span<const std::uint8_t, kFileSize> bytes);
    // The resource key of the image: the text after the last "\" without its last four
    // characters (the extension); empty when nothing is left.
    std::string ImageKey() const;
};

} // namespace Orvel
