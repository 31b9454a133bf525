/*
 * Lays out, hit-tests and draws the two button kinds of the kitchen plan. The food pointer tells
 * them apart: Init places a food button around its centre, InitPortion places a portion button
 * from its corner, and the drawing methods branch on whether food is null. The hover, pressed and
 * disabled flags steer both the hit test and the look.
 */
#include "game/app/FoodButton.h"

#include <cmath>
#include <numbers>

#include "engine/common/LazyTransform.h"
#include "engine/graphics/FloatQuad.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/app/FrontDrawing.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "game/world/cGameData.h"

namespace Orvel {

namespace {

FloatPoint CelSize(const Image* image) {
    if (image == nullptr)
        return {};
    return FloatPoint{static_cast<float>(image->GetCelWidth()), static_cast<float>(image->GetCelHeight())};
}

void DrawCentred(Image* image, FloatPoint centre, FloatPoint halfSize, Color colour, std::int32_t mode) {
    if (image == nullptr)
        return;
    DrawSpriteFrame(image, QuadAround(centre, halfSize), {colour, colour, colour, colour}, kNoFlip, mode, 0);
}

} // namespace

void FoodButton::Init(FloatPoint position, const cEpisodeFood* foodRecord, std::int32_t foodIndex) {
    x = position.x;
    y = position.y;
    food = foodRecord;
    index = foodIndex;
    hover = pressed = disabled = 0;
    pulse = 0;
    fitScale = 1.0f;
    if (food != nullptr && food->image != nullptr) {
        const FloatPoint size = CelSize(food->image);
        float h = size.y;
        // Width is fitted first, then the height that remains. A 260 by 300 picture gets 130 / 260
        // = 0.5, which makes it 150 high; 120 / 150 = 0.8 brings the scale to 0.4, so it is drawn
        // 104 by 120. Smaller pictures are not enlarged.
        if (size.x > kMaxFoodWidth) {
            fitScale = kMaxFoodWidth / size.x;
            h *= fitScale;
        }
        if (h > kMaxFoodHeight)
            fitScale *= kMaxFoodHeight / h;
    }
    const FloatPoint plate = CelSize(GameImageOf(GameImage::GreenButtonSmall));
    width = plate.x;
    height = plate.y;
    // Half the plate back from the centre gives HitTest its top left corner; a portion button
    // keeps zero offsets because its position is that corner.
    offsetX = -width / 2.0f;
    offsetY = -height / 2.0f;
}

void FoodButton::InitPortion(FloatPoint corner, std::int32_t foodIndex) {
    x = corner.x;
    y = corner.y;
    food = nullptr;
    index = foodIndex;
    hover = pressed = disabled = 0;
    pulse = 0;
    offsetX = offsetY = 0.0f;
    const FloatPoint size = CelSize(GameImageOf(GameImage::ResetButton));
    width = size.x;
    height = size.y;
}

bool FoodButton::HitTest(FloatPoint point) const {
    if (disabled != 0)
        return false;
    const float left = x + offsetX;
    const float top = y + offsetY;
    // The left and top edges belong to the button, the right and bottom ones do not, so buttons
    // sharing an edge never both claim a point on it.
    return RoundToInt(left) <= point.x && point.x < RoundToInt(left + width) && RoundToInt(top) <= point.y &&
           point.y < RoundToInt(top + height);
}

void FoodButton::SetDisabled(bool off) {
    disabled = off ? 1 : 0;
    if (off)
        hover = pressed = 0;
}

float FoodButton::PressScale() const {
    if (pressed != 0)
        return 0.9f;
    return hover != 0 ? 1.1f : 1.0f;
}

void FoodButton::DrawFitted(FloatPoint centre, float scale, Image* picture, Color colour, std::int32_t mode) const {
    const FloatPoint size = CelSize(picture);
    // The 0.5 turns the full cel size into the half size that QuadAround expects.
    const float factor = 0.5f * scale * fitScale;
    DrawCentred(picture, centre, FloatPoint{size.x * factor, size.y * factor}, colour, mode);
}

void FoodButton::DrawPlate(std::int32_t a) const {
    if (food == nullptr)
        return;
    const float s = PressScale();
    const float shift = pressed != 0 ? 1.0f : 0.0f;
    Image* plate = GameImageOf(GameImage::GreenButtonSmall);
    const FloatPoint size = CelSize(plate);
    DrawCentred(plate, FloatPoint{x + shift, y + shift}, FloatPoint{size.x * s / 2.0f, size.y * s / 2.0f},
                Color(255, 255, 255, a), kDrawNormal);
    // The shadow has an eighth of the alpha, 31 at full 255; below 8 the division gives 0 and
    // nothing is drawn.
    if (a / 8 > 0) {
        // Pressing moves the icon by 1 and its shadow from 4 to 2, so the gap between them shrinks
        // from 4 to 1 and the food seems to sink.
        const float d = pressed != 0 ? 2.0f : 4.0f;
        DrawFitted(FloatPoint{x - 30.0f + d, y + d}, s, food->image, Color(0, 0, 0, a / 8), kDrawShadow);
    }
}

void FoodButton::DrawIcon(Graphics& g, std::int32_t a, bool tutorialPause) const {
    if (food != nullptr) {
        const float shift = pressed != 0 ? 1.0f : 0.0f;
        const FloatPoint at{x - 30.0f + shift, y + shift};
        const float s = PressScale();
        DrawFitted(at, s, food->image, Color(255, 255, 255, a), kDrawNormal);
        // The hover glow is a second pass of the same picture, at the same place and scale, over
        // the first.
        if (hover != 0)
            DrawFitted(at, s, food->image, Color(64, 64, 64, a), kDrawHighlight);
        g.SetColorizeImages(true);
        g.SetDrawMode(kDrawNormal);
        g.SetFont(FONT_TEXT);
        g.SetColor(Color(255, 255, 255, a));
        (void)g.WriteString(countText, RoundToInt(at.x) + 100, RoundToInt(at.y) - 20, -1, 0);
        return;
    }
    if (disabled != 0 || tutorialPause)
        return;
    const std::int32_t row = pressed != 0 ? 3 : (hover != 0 ? 2 : 1);
    g.SetColor(Color(255, 255, 255, a));
    g.DrawImageCelRC(GameImageOf(GameImage::ResetButton), RoundToInt(x), RoundToInt(y), 0, row);
}

void FoodButton::DrawLikedHeart(Graphics& g) const {
    Image* heart = GameImageOf(GameImage::HeartRed);
    if (heart == nullptr || heart->GetCelWidth() <= 0)
        return;
    // One beat lasts 500 units of pulse. At 125 the sine is 1 and the heart is 64 * 1.05 = 67.2
    // wide; at 375 it is 60.8.
    const float phase = 2.0f * std::numbers::pi_v<float> * static_cast<float>(pulse) / 500.0f;
    const float scale = 64.0f * (1.0f + 0.05f * std::sin(phase)) / static_cast<float>(heart->GetCelWidth());
    LazyTransform transform;
    transform.Scale(scale, scale);
    g.DrawImageTransformF(heart, transform, x + 70.0f, y);
}

} // namespace Orvel
