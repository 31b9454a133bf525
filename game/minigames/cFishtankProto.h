#pragma once

#include "game/minigames/cMiniGameProto.h"

#include <array>
#include <cstdint>

namespace Orvel {

// The fish tank's data ("mini_fishtank"): four fish kinds with their shadows, the place of the
// wanted fish relative to the bag, and the ranges of the fish's swimming.
class cFishtankProto : public cMiniGameProto {
public:
    static constexpr std::size_t kKinds = 4;
    // A shorter bobbing period is a data error (0 would divide by zero).
    static constexpr std::int32_t kMinPeriodMs = 10;

    std::array<Image*, kKinds> fish{};
    std::array<Image*, kKinds> shadows{};
    std::int32_t spotX = 0;
    std::int32_t spotY = 0;
    float amplitudeMin = 0.0f;
    float amplitudeMax = 0.0f;
    std::int32_t periodMin = 0;
    std::int32_t periodMax = 0;
    float speedMin = 0.0f;
    float speedMax = 0.0f;

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
