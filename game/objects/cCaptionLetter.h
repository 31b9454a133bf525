#pragma once

#include "engine/common/LazyTransform.h"
#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/Rect.h"

#include <cstdint>

namespace Orvel {
class Graphics;
class Image;
class ImageFont;
} // namespace Orvel

class cLetterCaption;
struct cCaptionMotion;

// One letter of a caption: a glyph of an image font or a cel of an image, with its own
// timer and state (0 hidden, 1 flying in, 2 shown, 3 flying out, 4 gone).
struct cCaptionLetter {
    enum State : std::int32_t { kHidden = 0, kFlyingIn = 1, kShown = 2, kFlyingOut = 3, kGone = 4 };

    Orvel::Image* image = nullptr;
    std::int32_t character = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t index = 0;
    std::int32_t red = 255;
    std::int32_t green = 255;
    std::int32_t blue = 255;
    std::int32_t alpha = 255;
    Orvel::LazyTransform transform;
    Orvel::FloatPoint offset;
    Orvel::Rect rectangle;
    std::int32_t timer = 0; // ms; negative while waiting
    std::int32_t state = kHidden;

    // Places the glyph of c at the pen and moves the pen past it (and the kerning toward next).
    void LayoutGlyph(char16_t c, char16_t next, Orvel::ImageFont& font, std::int32_t& pen, std::int32_t letterIndex);
    void LayoutImage(Orvel::Image* letterImage, std::int32_t row, std::int32_t gapBefore, std::int32_t gapAfter,
                     std::int32_t yOffset, std::int32_t& pen, std::int32_t letterIndex);
    // One step of 10 ms of the owner's flights.
    void Update(const cLetterCaption& caption);
    void ApplyMotion(float t, const cCaptionMotion& motion);
    // Drawn about the caption's centre, its offset and size times the caption's scale.
    void Draw(Orvel::Graphics& graphics, const Orvel::FloatPoint& centre, float scale = 1.0f);
};
