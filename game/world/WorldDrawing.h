#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/services/GameDrawModes.h"
#include "game/world/cSceneObject.h"

#include <cstdint>
#include <string_view>

namespace Orvel {

class Image;

// Drawing helpers of the world objects' overlays (wish bubbles, use icons, coins, timer bars):
// pictures centred on a world point, sized by their cel times a scale, mapped to the screen
// through gSceneView and drawn through gGameGraphics.

SceneColors UniformColors(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha);

// Cel row `row` of the image centred on the world point.
void DrawCentred(Image* image, FloatPoint centre, float scale, const SceneColors& colors, std::uint8_t drawMode,
                 std::int32_t row = 0);
// The left `width` pixels of the image's first cel, where the whole cel centred on the point would
// have its left part.
void DrawCentredLeftPart(Image* image, FloatPoint centre, float scale, float width, const SceneColors& colors,
                         std::uint8_t drawMode);
// The progress bar of a recharge, a cook's dish or a waiter's work, centred on the point: the
// empty bar, and as much of the full bar as value / total. Nothing for a total below 200 ms.
void DrawTimerBar(FloatPoint centre, std::int32_t value, std::int32_t total, const SceneColors& colors,
                  std::uint8_t drawMode);

// Plays a named sound of the game's sound bank; silence without a bank.
void PlayWorldSound(std::string_view name);

} // namespace Orvel
