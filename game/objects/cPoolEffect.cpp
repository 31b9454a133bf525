/*
 * Runs one pooled effect through its life: Start or FadeTo sets the end points, Update moves the
 * timer and derives scale, colour, angle and orbit from it, and Draw paints the result. Update
 * also keeps an outline of the picture's visible texels, which Bounds uses to report a tight box
 * of pixels that may change. Bounds and Draw are const and can't build that outline, so without a
 * fitting one they fall back to the box of the whole turned picture. Draw and the boxes share the
 * same centre, scale and rotation, and must be changed together.
 */
#include "game/objects/cPoolEffect.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/MemoryImage.h"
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

// Only hue, saturation and lightness are converted; alpha passes through as given.
cPoolEffect::Rgba FromHsla(const cPoolEffect::Rgba& hsla) {
    const std::uint32_t argb = Orvel::HueSatLumToArgb(hsla[0], hsla[1], hsla[2]);
    return {static_cast<std::int32_t>((argb >> 16) & 0xFF), static_cast<std::int32_t>((argb >> 8) & 0xFF),
            static_cast<std::int32_t>(argb & 0xFF), hsla[3]};
}

// Reads the picture's rows where it holds its texels as words or as a palette (nothing is
// expanded or kept for this); null for a picture held otherwise.
Orvel::InkOutline::RowReader HeldRows(const Orvel::Image* image) {
    // The returned reader keeps a bare pointer to the image, so it must not outlive it.
    // UpdateOutline uses it at once and drops it.
    const auto* memory = dynamic_cast<const Orvel::MemoryImage*>(image);
    if (memory == nullptr)
        return nullptr;
    const auto width = static_cast<std::size_t>(memory->GetWidth());
    if (memory->mBits != nullptr) {
        return [memory, width](std::int32_t y, std::span<std::uint32_t> row) {
            std::copy_n(memory->mBits.get() + static_cast<std::size_t>(y) * width, width, row.begin());
        };
    }
    if (memory->IsPalettized()) {
        return [memory, width](std::int32_t y, std::span<std::uint32_t> row) {
            const std::uint8_t* indices = memory->mPaletteIndices.get() + static_cast<std::size_t>(y) * width;
            std::transform(indices, indices + width, row.begin(),
                           [memory](std::uint8_t i) { return memory->mPalette[i]; });
        };
    }
    return nullptr;
}

std::int32_t ChangeCount(const Orvel::Image* image) {
    const auto* memory = dynamic_cast<const Orvel::MemoryImage*>(image);
    // Pictures of other kinds report 0, so for them a change of pixels goes unnoticed here.
    return memory != nullptr ? memory->mChangeCount : 0;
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
    // Masks out kNormalBlend and kDrawWhileWaiting; a caller that wants them sets them after
    // Start.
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
    // The orbit is cleared too, so its fields have to be set after Start.
    orbitStep = 0.0f;
    orbitRadiusBase = 0.0f;
    orbitRadiusChange = 0.0f;
    orbitAngle = 0.0f;
    orbitRadius = 0.0f;
}

void cPoolEffect::FadeTo(const Rgba& rgba, std::int32_t durationMs, float widthDelta) {
    // Spreads the original turn over the new duration: going from 300 to 600 ms halves the step. A
    // duration of 0 or less leaves the step alone and avoids the division.
    if (durationMs > 0)
        rotationStep *= static_cast<float>(duration) / static_cast<float>(durationMs);
    duration = durationMs;
    timer = 0;
    colourDelay = 0;
    // Replaces all the flags, so a looping effect now ends, and one that used kNormalBlend draws
    // additively from here on.
    flags = kLinear;
    // Starts from the present width and colour, not from the planned ones, so the effect doesn't
    // jump when the fade begins.
    widthFrom = ImageWidth(image) * scale;
    widthChange = widthDelta;
    fromColour = colour;
    toColour = rgba;
    for (std::size_t k = 0; k < 4; ++k)
        colourDelta[k] = static_cast<float>(toColour[k] - fromColour[k]);
}

void cPoolEffect::Update() {
    // Comes before the early returns, so the outline is ready even while the effect still waits.
    UpdateOutline();
    timer += 10;
    if (timer < 0)
        return;
    // The step where timer equals duration is still worked out, so a linear run reaches its end
    // values before it goes inactive.
    if ((flags & kLoop) == 0 && timer > duration) {
        active = 0;
        return;
    }
    rotation += rotationStep;
    const float span = static_cast<float>(duration);
    float a = 1.0f;
    float b = 1.0f;
    // Two fractions drive the step: a for colour, b for width and orbit radius. In a linear run
    // colourDelay shifts only a. With kLoop as well, both stay at 1 past the duration while the
    // rotation and orbit angle go on.
    if ((flags & kLinear) != 0) {
        if (duration > 0) {
            a = std::min(static_cast<float>(timer - colourDelay) / span, 1.0f);
            b = timer > duration ? 1.0f : static_cast<float>(timer) / span;
        }
    } else {
        // Half a sine wave, so the effect swells to its full change at mid run and returns to its
        // start values. With duration 400, timer 100 gives about 0.71, 200 gives 1 and 300 gives
        // 0.71 again; the remainder repeats this for a loop.
        a = duration > 0 ? std::sin(static_cast<float>(timer % duration) * std::numbers::pi_v<float> / span) : 0.0f;
        b = a;
    }
    scale = ScaleFor(widthChange * b + widthFrom, image);
    orbitRadius = b * orbitRadiusChange + orbitRadiusBase;
    orbitAngle += orbitStep;
    for (std::size_t k = 0; k < 4; ++k) {
        const float value = colourDelta[k] * a + static_cast<float>(fromColour[k]);
        // The inner clamp keeps the float in a range that converts to an integer safely; the outer
        // one holds the channel within 0 to 255.
        colour[k] = std::clamp(static_cast<std::int32_t>(std::lrintf(std::clamp(value, -1.0e6f, 1.0e6f))), 0, 255);
    }
}

bool cPoolEffect::Drawn() const {
    return image != nullptr && (timer >= 0 || (flags & kDrawWhileWaiting) != 0);
}

void cPoolEffect::Draw(Orvel::Graphics& graphics) const {
    if (!Drawn())
        return;
    // The effect changes no pixel outside Bounds(). A clip through its turned picture would cut
    // the picture's triangles and move filtered pixels by a step against a draw of the whole
    // screen: where the clip holds every pixel it changes, the clip takes in the whole picture
    // (the pixels past the ink are written as they are).
    Orvel::Graphics whole(graphics);
    const Orvel::Rect destination(0, 0, graphics.mDestImage->GetWidth(), graphics.mDestImage->GetHeight());
    const Orvel::Rect changed = Bounds().Intersection(destination);
    // Bounds knows nothing of the context's translation, so the clip is widened only when there is
    // none, and only if the old clip already held every pixel that can change.
    if (graphics.mTransX == 0.0f && graphics.mTransY == 0.0f && graphics.mClipRect.Intersection(changed) == changed) {
        whole.mClipLimited = false;
        whole.mClipRect = graphics.mClipRect.Union(PictureBounds()).Intersection(destination);
    }
    whole.SetDrawMode((flags & kNormalBlend) != 0 ? Orvel::kDrawNormal : Orvel::kDrawAdditive);
    Orvel::LazyTransform transform;
    transform.Scale(scale, scale);
    transform.Rotate(rotation);
    whole.SetColor(Orvel::Color(colour[0], colour[1], colour[2], colour[3]));
    whole.DrawImageTransformF(image, transform, position.x + std::cos(orbitAngle) * orbitRadius,
                              position.y + std::sin(orbitAngle) * orbitRadius);
    // The drawing was done on a copy, so its mode and colour are carried back to the caller's
    // context, as a direct draw would leave them.
    graphics.SetDrawMode(whole.GetDrawMode());
    graphics.SetColor(whole.GetColor());
}

Orvel::InkOutline::Ink cPoolEffect::DrawnInk() const {
    // Black adds nothing in additive drawing, so there the colour decides what is ink; in normal
    // blending alpha does.
    return (flags & kNormalBlend) != 0 ? Orvel::InkOutline::Ink::Alpha : Orvel::InkOutline::Ink::Colour;
}

bool cPoolEffect::OutlineFits() const {
    // The outline belongs to one picture, one change count and one kind of ink, so toggling
    // kNormalBlend also makes it stale.
    return image != nullptr && inkImage == image && inkChangeCount == ChangeCount(image) && inkKind == DrawnInk();
}

void cPoolEffect::UpdateOutline() {
    if (image == nullptr || OutlineFits())
        return;
    const Orvel::InkOutline::RowReader rows = HeldRows(image);
    if (!rows) {
        // Marks the outline as unfit, so Bounds uses the whole picture; the next Update tries
        // again.
        inkImage = nullptr;
        return;
    }
    inkKind = DrawnInk();
    inkOutline.Build(image->GetWidth(), image->GetHeight(), inkKind, rows);
    inkImage = image;
    inkChangeCount = ChangeCount(image);
}

// Half sizes of the upright box round the turned picture. A 100 by 50 picture at scale 1, given a
// quarter turn, reaches 25 to each side and 50 up and down. The image must not be null, which
// callers ensure through Drawn.
Orvel::InkOutline::Extents cPoolEffect::PictureExtents() const {
    const float halfWidth = 0.5f * std::abs(scale) * static_cast<float>(image->GetWidth());
    const float halfHeight = 0.5f * std::abs(scale) * static_cast<float>(image->GetHeight());
    const float c = std::abs(std::cos(rotation));
    const float s = std::abs(std::sin(rotation));
    const float extentX = c * halfWidth + s * halfHeight;
    const float extentY = s * halfWidth + c * halfHeight;
    return {-extentX, -extentY, extentX, extentY};
}

// The pixels about the effect's centre as it stands now, two more on each side for the filtered
// edge.
Orvel::Rect cPoolEffect::BoxAbout(const Orvel::InkOutline::Extents& box) const {
    const float cx = position.x + std::cos(orbitAngle) * orbitRadius;
    const float cy = position.y + std::sin(orbitAngle) * orbitRadius;
    const auto tame = [](float v) { return std::isfinite(v) && std::abs(v) <= 1.0e6f; };
    // Converting a huge or non-finite float to an integer is undefined, so such a box becomes a
    // very large fixed one that errs on the side of too many pixels.
    if (!tame(box.left) || !tame(box.top) || !tame(box.right) || !tame(box.bottom) || !tame(cx) || !tame(cy))
        return {-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};
    const auto left = static_cast<std::int32_t>(std::floor(cx + box.left - 2.0f));
    const auto top = static_cast<std::int32_t>(std::floor(cy + box.top - 2.0f));
    // The extra 1 makes the right and bottom edges exclusive. With cx 100 and 10 to each side,
    // left is 88 and right is 113, a width of 25.
    const auto right = static_cast<std::int32_t>(std::ceil(cx + box.right + 2.0f)) + 1;
    const auto bottom = static_cast<std::int32_t>(std::ceil(cy + box.bottom + 2.0f)) + 1;
    return {left, top, right - left, bottom - top};
}

Orvel::Rect cPoolEffect::PictureBounds() const {
    return Drawn() ? BoxAbout(PictureExtents()) : Orvel::Rect{};
}

Orvel::Rect cPoolEffect::Bounds() const {
    if (!Drawn() || !OutlineFits())
        return PictureBounds();
    // A picture without ink changes no pixels, so the box is empty even though Draw still runs.
    if (inkOutline.Empty())
        return {};
    // The turned picture's box cut to the box of its turned ink.
    const Orvel::InkOutline::Extents picture = PictureExtents();
    const Orvel::InkOutline::Extents ink = inkOutline.Turned(scale, rotation);
    return BoxAbout({std::max(picture.left, ink.left), std::max(picture.top, ink.top),
                     std::min(picture.right, ink.right), std::min(picture.bottom, ink.bottom)});
}
