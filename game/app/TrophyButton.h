#pragma once

#include <cstdint>

#include "engine/graphics/FloatPoint.h"

namespace Orvel {

class Graphics;
class Image;
struct TrophyRecord;

// One trophy of the album as a button: its small photo grows under the pointer (shrinks while
// pressed) and a locked one shows grey, thinning on hover; its name rises on a label above it.
struct TrophyButton {
    static constexpr std::uint32_t kHoverFull = 100;

    std::uint32_t hoverTimer = 0;
    std::int32_t index = 0;
    const TrophyRecord* record = nullptr;
    std::uint8_t locked = 0;
    std::uint8_t hover = 0;
    std::uint8_t pressed = 0;

    bool HitTest(FloatPoint point) const;
    // One 10 ms tick of the hover fade; true when the fade moved (the button and its label look
    // different).
    bool Step();
    // a: the dialog's alpha.
    void Draw(Graphics& g, std::int32_t a) const;
    void DrawLabel(Graphics& g, Image* hint, std::int32_t a) const;

    // Where the label of w x h goes for a photo: centred over it, kept 24 pixels inside the
    // screen's left and top and within x 1000 and y 744. The result is the label's horizontal
    // centre and its top.
    static FloatPoint LabelPoint(const TrophyRecord& record, std::int32_t w, std::int32_t h);
};

} // namespace Orvel
