#pragma once

#include <array>
#include <cstdint>

#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/Rect.h"

class sObj;

namespace Orvel {

class Graphics;
class Image;
struct cMiscIcon;
struct sProfile;

// The five flag icons of the map, by grade: never finished, failed, and one to three stars.
using cMapFlags = std::array<const cMiscIcon*, 5>;

// One level's point on the map.
struct sMapPoint {
    static constexpr std::uint8_t kHovered = 1;
    static constexpr std::uint8_t kSelected = 2;
    static constexpr std::uint8_t kPressed = 4;

    std::int32_t x = 0;
    std::int32_t y = 0;
    sObj* object = nullptr;
    std::int32_t grade = 0;
    std::int32_t episode = 0;
    std::int32_t level = 0;
    std::uint8_t flags = 0;
    float grow = 0.0f;
    std::uint32_t pulseClock = 0;

    bool Has(std::uint8_t flag) const { return (flags & flag) != 0; }
    // The rank opens the episode and the level is at most the furthest one reached.
    bool IsOpen(const sProfile& profile) const;
    // Inside the flag icon of its grade (right and bottom edges excluded), when open.
    bool HitTest(FloatPoint point, const sProfile& profile, const cMapFlags& flags) const;
    // The box the hit test tries: the icon's cel at the point less its offset; empty without one.
    Rect FlagBox(const cMapFlags& flags) const;
    void Draw(Graphics& g, std::int32_t alpha, const sProfile& profile, const cMapFlags& flags) const;
};

} // namespace Orvel
