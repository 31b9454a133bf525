#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/Color.h"
#include "engine/graphics/FloatPoint.h"

namespace Orvel {

class Graphics;
class Image;
struct cEpisodeFood;

// A button of the level start dialog's kitchen plan: a food button (a food of the episode on
// a plate; adds a portion and shows the count) or a portion button (takes one away).
struct FoodButton {
    static constexpr float kMaxFoodWidth = 130.0f;
    static constexpr float kMaxFoodHeight = 120.0f;

    const cEpisodeFood* food = nullptr; // null for a portion button
    float x = 0.0f;                     // the centre of a food button, the corner of a portion button
    float y = 0.0f;
    std::uint8_t hover = 0;
    std::uint8_t pressed = 0;
    std::uint8_t disabled = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float fitScale = 1.0f;
    std::int32_t index = 0;
    std::u16string countText;
    std::uint32_t pulse = 0;

    // A food button at its centre; without a food, a portion button's size.
    void Init(FloatPoint position, const cEpisodeFood* foodRecord, std::int32_t foodIndex);
    void InitPortion(FloatPoint corner, std::int32_t foodIndex);
    bool HitTest(FloatPoint point) const;
    // Disabled buttons lose hover and press.
    void SetDisabled(bool off);

    // a: the dialog's alpha (already halved for a disabled button or a tutorial pause).
    void DrawPlate(std::int32_t a) const;
    void DrawIcon(Graphics& g, std::int32_t a, bool tutorialPause) const;
    void DrawLikedHeart(Graphics& g) const;
    float PressScale() const;

private:
    void DrawFitted(FloatPoint centre, float scale, Image* picture, Color colour, std::int32_t mode) const;
};

} // namespace Orvel
