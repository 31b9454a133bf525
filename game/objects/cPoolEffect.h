#pragma once

#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/InkOutline.h"
#include "engine/graphics/Rect.h"

#include <array>
#include <cstdint>

namespace Orvel {
class Graphics;
class Image;
} // namespace Orvel

// One glow, halo or pulsing highlight of an effect pool: an image that grows or shrinks,
// turns, changes colour and may circle its position, once or in a loop.
struct cPoolEffect {
    enum Flag : std::uint8_t { kNoFlags = 0, kLoop = 1, kLinear = 2, kNormalBlend = 4, kDrawWhileWaiting = 8 };
    using Rgba = std::array<std::int32_t, 4>;

    std::int32_t timer = 0; // ms; negative while waiting
    std::int32_t duration = 0;
    std::int32_t colourDelay = 0;
    Orvel::FloatPoint position;
    float rotation = 0.0f;
    float rotationStep = 0.0f;
    float widthFrom = 0.0f;
    float widthChange = 0.0f;
    float scale = 0.0f;
    float orbitStep = 0.0f;
    float orbitRadiusBase = 0.0f;
    float orbitRadiusChange = 0.0f;
    float orbitAngle = 0.0f;
    float orbitRadius = 0.0f;
    Rgba colour{0, 0, 0, 255};
    Rgba fromColour{0, 0, 0, 255};
    Rgba toColour{0, 0, 0, 255};
    std::array<float, 4> colourDelta{};
    Orvel::Image* image = nullptr;
    std::int32_t active = 0;
    std::uint8_t flags = 0;
    // The outline of the picture's ink, for the picture and change count it was made from.
    Orvel::InkOutline inkOutline;
    const Orvel::Image* inkImage = nullptr;
    std::int32_t inkChangeCount = 0;
    Orvel::InkOutline::Ink inkKind = Orvel::InkOutline::Ink::Colour;

    // The colours are hue, saturation, lightness (0..255) and alpha; of the flags only kLoop and
    // kLinear are taken, the others start cleared.
    void Start(Orvel::Image* effectImage, const Orvel::FloatPoint& at, std::int32_t durationMs, float rotationFrom,
               float rotationTo, float startWidth, float widthDelta, const Rgba& hslaFrom, const Rgba& hslaTo,
               std::uint8_t runFlags);
    // Sends a running effect linearly to a colour (red, green, blue, alpha) and size.
    void FadeTo(const Rgba& rgba, std::int32_t durationMs, float widthDelta);
    // Also makes the outline of the picture's ink when the picture or its pixels changed.
    void Update();
    void Draw(Orvel::Graphics& graphics) const;
    // The screen pixels Draw can change now (empty when it draws nothing): the box round the
    // turned outline of the picture's ink, else round the turned picture.
    Orvel::Rect Bounds() const;
    // The box round the turned picture, where its triangles lie.
    Orvel::Rect PictureBounds() const;

private:
    bool Drawn() const;
    Orvel::InkOutline::Extents PictureExtents() const;
    Orvel::Rect BoxAbout(const Orvel::InkOutline::Extents& box) const;
    Orvel::InkOutline::Ink DrawnInk() const;
    bool OutlineFits() const;
    void UpdateOutline();
};
