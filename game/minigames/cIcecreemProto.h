#pragma once

#include "game/minigames/cMiniGameProto.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Orvel {

// One flavour: its icon and scoop, where its cone stands, and where its zone on the bar ends.
struct cIcecreemFlavour {
    Image* icon = nullptr;
    Image* ball = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t pos = 0; // the zone's right end, in pixels from the bar's left edge
};

// The ice-cream game's data ("mini_icecreem"): four flavours with their cones, the wish cloud,
// the bar with its swinging arrow and the arrow's period.
class cIcecreemProto : public cMiniGameProto {
public:
    static constexpr std::size_t kFlavours = 4;
    // Brown, red, yellow, green: the flavour sections in flavour order.
    static std::span<const std::string_view> FlavourNames();

    std::array<cIcecreemFlavour, kFlavours> flavours{};
    Image* back = nullptr;
    Image* shell = nullptr;
    std::int32_t shellX = 0;
    std::int32_t shellY = 0;
    std::int32_t ballX = 0;
    std::int32_t ballY = 0;
    std::int32_t iconX = 0;
    std::int32_t iconY = 0;
    std::int32_t buttonX = 0;
    std::int32_t buttonY = 0;
    Image* button = nullptr; // rows: normal, highlighted, pressed
    Image* cloud = nullptr;
    std::int32_t cloudX = 0;
    std::int32_t cloudY = 0;
    std::int32_t cloudCx = 0;
    std::int32_t cloudCy = 0;
    Image* bar = nullptr;
    std::int32_t barX = 0;
    std::int32_t barY = 0;
    std::int32_t barCx = 0;
    std::int32_t barCy = 0;
    Image* arrow = nullptr;
    std::int32_t period = 0; // ms of one full swing

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
