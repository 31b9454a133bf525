#include "game/objects/cPoolEffect.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/objects/HueSatLum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

float ImageWidth(const Orvel::Image* image) {
    return image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
}

// Width over the image's width; 0 for an image without width.
float ScaleFor(float width, const Orvel::Image* image) {
    const float imageWidth = ImageWidth(image);
    return imageWidth > 0.0f ? width / imageWidth : 0.0f;
}

cPoolEffect::Rgba FromHsla(const cPoolEffect::Rgba& hsla) {
    const std::uint32_t argb = Orvel::HueSatLumToArgb(hsla[0], hsla[1], hsla[2]);
    return {static_cast<std::int32_t>((argb >> 16) & 0xFF), static_cast<std::int32_t>((argb >> 8) & 0xFF),
            static_cast<std::int32_t>(argb & 0xFF), hsla[3]};
}

} // namespace

void cPoolEffect::Start(Orvel::Image* effectImage, const Orvel::FloatPoint& at, std::int32_t durationMs,
                        float rotationFrom, float rotationTo, float startWidth, float widthDelta, const Rgba& hslaFrom,
                        const Rgba& hslaTo, std::uint8_t runFlags) {
    image = effectImage;
    position = at;
    duration = durationMs;
    timer = 0;
    colourDelay = 0;
    active = 1;
    flags = static_cast<std::uint8_t>(runFlags & (kLoop | kLinear));
    rotation = rotationFrom;
    // A run without length turns at once to its end.
    rotationStep = duration > 0 ? (rotationTo - rotationFrom) / (static_cast<float>(duration) * 0.1f) : 0.0f;
    if (duration <= 0)
        rotation = rotationTo;
    widthFrom = startWidth;
    widthChange = widthDelta;
    scale = ScaleFor(startWidth, image);
    fromColour = FromHsla(hslaFrom);
    toColour = FromHsla(hslaTo);
    for (std::size_t k = 0; k < 4; ++k)
        colourDelta[k] = static_cast<float>(toColour[k] - fromColour[k]);
    colour = fromColour;
    orbitStep = 0.0f;
    orbitRadiusBase = 0.0f;
    orbitRadiusChange = 0.0f;
    orbitAngle = 0.0f;
    orbitRadius = 0.0f;
}

void cPoolEffect::FadeTo(const Rgba& rgba, std::int32_t durationMs, float widthDelta) {
    if (durationMs > 0)
        rotationStep *= static_cast<float>(duration) / static_cast<float>(durationMs);
    duration = durationMs;
    timer = 0;
    colourDelay = 0;
    flags = kLinear;
    widthFrom = ImageWidth(image) * scale;
    widthChange = widthDelta;
    fromColour = colour;
    toColour = rgba;
    for (std::size_t k = 0; k < 4; ++k)
        colourDelta[k] = static_cast<float>(toColour[k] - fromColour[k]);
}

void cPoolEffect::Update() {
    timer += 10;
    if (timer < 0)
        return;
    if ((flags & kLoop) == 0 && timer > duration) {
        active = 0;
        return;
    }
    rotation += rotationStep;
    const float span = static_cast<float>(duration);
    float a = 1.0f;
    float b = 1.0f;
    if ((flags & kLinear) != 0) {
        if (duration > 0) {
            a = std::min(static_cast<float>(timer - colourDelay) / span, 1.0f);
            b = timer > duration ? 1.0f : static_cast<float>(timer) / span;
        }
    } else {
        a = duration > 0 ? std::sin(static_cast<float>(timer % duration) * std::numbers::pi_v<float> / span) : 0.0f;
        b = a;
    }
    scale = ScaleFor(widthChange * b + widthFrom, image);
    orbitRadius = b * orbitRadiusChange + orbitRadiusBase;
    orbitAngle += orbitStep;
    for (std::size_t k = 0; k < 4; ++k) {
        const float value = colourDelta[k] * a + static_cast<float>(fromColour[k]);
        colour[k] = std::clamp(static_cast<std::int32_t>(std::lrintf(std::clamp(value, -1.0e6f, 1.0e6f))), 0, 255);
    }
}

void cPoolEffect::Draw(Orvel::Graphics& graphics) const {
    if (image == nullptr || (timer < 0 && (flags & kDrawWhileWaiting) == 0))
        return;
    graphics.SetDrawMode((flags & kNormalBlend) != 0 ? Orvel::kDrawNormal : Orvel::kDrawAdditive);
    Orvel::LazyTransform transform;
    transform.Scale(scale, scale);
    transform.Rotate(rotation);
    graphics.SetColor(Orvel::Color(colour[0], colour[1], colour[2], colour[3]));
    graphics.DrawImageTransformF(image, transform, position.x + std::cos(orbitAngle) * orbitRadius,
                                 position.y + std::sin(orbitAngle) * orbitRadius);
}

Orvel::Rect cPoolEffect::Bounds() const {
    if (image == nullptr || (timer < 0 && (flags & kDrawWhileWaiting) == 0))
        return {};
    // The picture turned about its centre as it stands now: its box, and a pixel more on each
    // side for the filtered edge.
    const float halfWidth = 0.5f * std::abs(scale) * static_cast<float>(image->GetWidth());
    const float halfHeight = 0.5f * std::abs(scale) * static_cast<float>(image->GetHeight());
    const float c = std::abs(std::cos(rotation));
    const float s = std::abs(std::sin(rotation));
    const float extentX = c * halfWidth + s * halfHeight + 2.0f;
    const float extentY = s * halfWidth + c * halfHeight + 2.0f;
    const float cx = position.x + std::cos(orbitAngle) * orbitRadius;
    const float cy = position.y + std::sin(orbitAngle) * orbitRadius;
    if (!std::isfinite(extentX) || !std::isfinite(extentY) || !std::isfinite(cx) || !std::isfinite(cy) ||
        extentX > 1.0e6f || extentY > 1.0e6f)
        return {-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};
    const auto left = static_cast<std::int32_t>(std::floor(cx - extentX));
    const auto top = static_cast<std::int32_t>(std::floor(cy - extentY));
    const auto right = static_cast<std::int32_t>(std::ceil(cx + extentX)) + 1;
    const auto bottom = static_cast<std::int32_t>(std::ceil(cy + extentY)) + 1;
    return {left, top, right - left, bottom - top};
}
