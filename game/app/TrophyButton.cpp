/*
 * Draws an album trophy with its name label and tests the pointer against its box. The shared
 * state is hoverTimer: Step moves it between 0 and 100 according to the hover flag, Draw turns it
 * into the size or the opacity of the locked picture, and DrawLabel into the label's opacity.
 * Without a record nothing is hit or drawn.
 */
#include "game/app/TrophyButton.h"

#include <cmath>

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/app/FrontDrawing.h"
#include "game/app/cTrophyProto.h"
#include "game/services/ResourceId.h"

namespace Orvel {

namespace {

constexpr std::int32_t kLabelMargin = 24;
constexpr std::int32_t kLabelRight = 1000;
constexpr std::int32_t kLabelBottom = 744;

void DrawScaled(Graphics& g, Image* image, float scale, float cx, float cy) {
    if (image == nullptr)
        return;
    LazyTransform transform;
    transform.Scale(scale, scale);
    g.DrawImageTransformF(image, transform, cx, cy);
}

} // namespace

bool TrophyButton::HitTest(FloatPoint point) const {
    if (record == nullptr)
        return false;
    const std::int32_t left = RoundToInt(record->x);
    const std::int32_t top = RoundToInt(record->y);
    const std::int32_t right = RoundToInt(record->x + record->width);
    const std::int32_t bottom = RoundToInt(record->y + record->height);
    // The left and top edges belong to the button, the right and bottom ones do not: with x 10 and
    // width 50 it is hit from 10 up to but not including 60.
    return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
}

bool TrophyButton::Step() {
    const std::uint32_t before = hoverTimer;
    // A full fade takes ten ticks. The timer is unsigned, so it is compared before the
    // subtraction; taking 10 from 5 would wrap to a huge value.
    if (hover != 0)
        hoverTimer = hoverTimer + 10 < kHoverFull ? hoverTimer + 10 : kHoverFull;
    else
        hoverTimer = hoverTimer > 10 ? hoverTimer - 10 : 0;
    return hoverTimer != before;
}

void TrophyButton::Draw(Graphics& g, std::int32_t a) const {
    if (record == nullptr)
        return;
    const float t = static_cast<float>(hoverTimer) / 100.0f;
    float scale = 1.0f;
    std::int32_t c = 255;
    // A locked trophy keeps its size while c runs from 32 to 132, so at full dialog alpha the
    // locked picture thins from 222 to 122. An unlocked one keeps c at 255, which skips that
    // picture, and at full hover is scaled to 1.1, or to 0.8 while pressed.
    if (locked != 0)
        c = static_cast<std::int32_t>(hoverTimer) + 32;
    else
        scale = pressed != 0 ? 1.0f - 0.2f * t : 1.0f + 0.1f * t;
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    const float cx = record->x + record->width / 2.0f;
    const float cy = record->y + record->height / 2.0f;
    // While the dialog itself fades, a locked trophy is drawn by its locked picture alone; the
    // photo beneath joins at alpha 255.
    if (a == 255 || locked == 0) {
        g.SetColor(Color(255, 255, 255, a));
        DrawScaled(g, record->small, scale, cx, cy);
    }
    if (c < 255) {
        g.SetColor(Color(255, 255, 255, ((255 - c) * a) >> 8));
        DrawScaled(g, record->locked, scale, cx, cy);
    }
}

FloatPoint TrophyButton::LabelPoint(const TrophyRecord& record, std::int32_t w, std::int32_t h) {
    // A missing photo counts as width 0, which centres the label on the record's x.
    const float photoWidth = record.small != nullptr ? static_cast<float>(record.small->GetCelWidth()) : 0.0f;
    std::int32_t gx = RoundToInt(record.x + photoWidth / 2.0f);
    std::int32_t gy = RoundToInt(record.y - static_cast<float>(h));
    // For a label 200 wide, a centre of 50 moves to 124, putting its left edge at 24, and a centre
    // of 950 moves to 900, putting its right edge at 1000.
    if (gx - w / 2 < kLabelMargin)
        gx = w / 2 + kLabelMargin;
    else if (gx + w / 2 > kLabelRight)
        gx = kLabelRight - w / 2;
    if (gy - h / 2 < kLabelMargin)
        gy = h / 2 + kLabelMargin;
    else if (gy + h / 2 > kLabelBottom)
        gy = kLabelBottom - h / 2;
    return FloatPoint{static_cast<float>(gx), static_cast<float>(gy)};
}

void TrophyButton::DrawLabel(Graphics& g, Image* hint, std::int32_t a) const {
    if (record == nullptr || hint == nullptr || hoverTimer == 0)
        return;
    const std::int32_t w = hint->GetCelWidth();
    const std::int32_t h = hint->GetCelHeight();
    const FloatPoint at = LabelPoint(*record, w, h);
    const auto gx = static_cast<std::int32_t>(at.x);
    const auto gy = static_cast<std::int32_t>(at.y);
    g.SetColorizeImages(true);
    // Multiplied before dividing, as the integer quotient hoverTimer / 100 would be 0 until full
    // hover; alpha 255 at timer 50 gives 127.
    g.SetColor(Color(255, 255, 255, a * static_cast<std::int32_t>(hoverTimer) / 100));
    g.DrawImage(hint, gx - w / 2, gy);
    g.SetFont(FONT_TEXT);
    (void)g.WriteString(record->name, gx, gy + h / 2 + 4, -1, 0);
}

} // namespace Orvel
