#pragma once

#include "game/minigames/cMiniGameProto.h"

#include <array>
#include <cstdint>

namespace Orvel {

// The karaoke game's data ("mini_karaoke"): the disc, how fast it turns and how long it slows
// down, where it stands and how far its sectors reach, and the overlays of its four sectors.
class cKaraokeProto : public cMiniGameProto {
public:
    static constexpr std::size_t kSectors = 4;
    // Below this a full-speed turn takes no 10 ms update at all.
    static constexpr std::int32_t kMinPeriodMs = 10;

    Image* disk = nullptr;
    std::int32_t period = 0; // ms per turn at full speed
    std::int32_t time = 0;   // ms from full speed to a stop
    float x = 0.0f;          // the disc's centre
    float y = 0.0f;
    float radius = 0.0f;
    std::array<Image*, kSectors> right{};  // picked, and the wanted song
    std::array<Image*, kSectors> active{}; // under the pointer
    std::array<Image*, kSectors> wrong{};  // picked, and not the wanted song

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
