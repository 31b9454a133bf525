/*
 * Draws centred pictures and timer bars for the world's overlays and plays named sounds. Sizes and
 * positions are worked out in world units, then the corners are mapped to the screen through the
 * scene view just before drawing. A timer bar is made of two pictures, an empty one and the left
 * part of a full one over it. Missing images, game data or sound bank make the calls do nothing.
 */
#include "game/world/WorldDrawing.h"

#include "engine/graphics/FloatQuad.h"
#include "engine/graphics/Image.h"
#include "game/services/GameHelpers.h"
#include "game/services/SceneView.h"
#include "game/services/SoundBank.h"
#include "game/world/GameImages.h"
#include "game/world/cGameData.h"

#include <cmath>

namespace Orvel {

namespace {

// Besides hiding very short timers, this limit keeps total above zero for the division in
// DrawTimerBar.
constexpr std::int32_t kShortestTimerBar = 200;

FloatQuad ScreenQuad(FloatPoint topLeft, float width, float height) {
    FloatQuad quad;
    // The corners run top left, top right, bottom right, bottom left, and each is mapped by
    // itself.
    quad.corners = {gSceneView.WorldToScreen(topLeft), gSceneView.WorldToScreen({topLeft.x + width, topLeft.y}),
                    gSceneView.WorldToScreen({topLeft.x + width, topLeft.y + height}),
                    gSceneView.WorldToScreen({topLeft.x, topLeft.y + height})};
    return quad;
}

} // namespace

SceneColors UniformColors(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha) {
    const Color color(red, green, blue, alpha);
    return {color, color, color, color};
}

void DrawCentred(Image* image, FloatPoint centre, float scale, const SceneColors& colors, std::uint8_t drawMode,
                 std::int32_t row) {
    if (image == nullptr)
        return;
    const float width = static_cast<float>(image->GetCelWidth()) * scale;
    const float height = static_cast<float>(image->GetCelHeight()) * scale;
    DrawSpriteFrame(image, ScreenQuad({centre.x - width / 2.0f, centre.y - height / 2.0f}, width, height), colors,
                    kNoFlip, drawMode, row);
}

void DrawCentredLeftPart(Image* image, FloatPoint centre, float scale, float width, const SceneColors& colors,
                         std::uint8_t drawMode) {
    if (image == nullptr)
        return;
    // The full width serves only to find the left edge. For a cel 100 wide at scale 2 centred on x
    // = 300, that edge is 200, and a width of 30 covers 200 to 260. The region passed on stays in
    // unscaled image pixels, while the quad is scaled.
    const float fullWidth = static_cast<float>(image->GetCelWidth()) * scale;
    const float height = static_cast<float>(image->GetCelHeight());
    DrawSpriteRegion(
        image,
        ScreenQuad({centre.x - fullWidth / 2.0f, centre.y - height * scale / 2.0f}, width * scale, height * scale),
        colors, kNoFlip, drawMode, 0.0f, 0, width, height);
}

void DrawTimerBar(FloatPoint centre, std::int32_t value, std::int32_t total, const SceneColors& colors,
                  std::uint8_t drawMode) {
    if (total < kShortestTimerBar || gGameData == nullptr)
        return;
    // The empty bar goes first so that the filled part lies on top of it.
    DrawCentred(gGameData->GetImage(GameImage::ProgressBarEmpty), centre, 1.0f, colors, drawMode);
    Image* full = gGameData->GetImage(GameImage::ProgressBarFull);
    if (full == nullptr)
        return;
    // The filled part is cut to whole pixels: a bar 80 wide at 150 of 400 gives 30.
    const float filled =
        std::floor(static_cast<float>(full->GetCelWidth()) * static_cast<float>(value) / static_cast<float>(total));
    // After the floor this means at least one whole pixel, so a timer that has barely begun shows
    // just the empty bar.
    if (filled > 0.99f)
        DrawCentredLeftPart(full, centre, 1.0f, filled, colors, drawMode);
}

void PlayWorldSound(std::string_view name) {
    if (gSoundBank != nullptr)
        gSoundBank->PlayByName(name);
}

} // namespace Orvel
