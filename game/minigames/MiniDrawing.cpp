/*
 * Turns positions and cel sizes into quads for DrawSpriteFrame and tests pixels against a piece's
 * box. The two draw helpers differ in their anchor, centre or top-left corner, and both build
 * their quad through BoxQuad.
 */
#include "game/minigames/MiniDrawing.h"

#include "engine/graphics/Image.h"
#include "game/services/GameHelpers.h"

#include <cmath>

namespace Orvel {

FloatQuad BoxQuad(FloatPoint topLeft, float width, float height) {
    FloatQuad quad;
    // Corners go round from the top left: top right, bottom right, bottom left.
    quad.corners = {topLeft, FloatPoint{topLeft.x + width, topLeft.y},
                    FloatPoint{topLeft.x + width, topLeft.y + height}, FloatPoint{topLeft.x, topLeft.y + height}};
    return quad;
}

FloatQuad CentredQuad(const Image& image, FloatPoint centre, float scale) {
    const float width = static_cast<float>(image.GetCelWidth()) * scale;
    const float height = static_cast<float>(image.GetCelHeight()) * scale;
    return BoxQuad({centre.x - width / 2.0f, centre.y - height / 2.0f}, width, height);
}

void DrawCentred(Image* image, FloatPoint centre, float scale, const Color& colour, std::int32_t drawMode,
                 std::int32_t row) {
    // Has to come before CentredQuad, which takes the image by reference.
    if (image == nullptr)
        return;
    DrawSpriteFrame(image, CentredQuad(*image, centre, scale), {colour, colour, colour, colour}, kNoFlip, drawMode,
                    row);
}

void DrawAt(Image* image, FloatPoint topLeft, const Color& colour) {
    if (image == nullptr)
        return;
    DrawSpriteFrame(image,
                    BoxQuad(topLeft, static_cast<float>(CelWidthOf(image)), static_cast<float>(CelHeightOf(image))),
                    {colour, colour, colour, colour}, kNoFlip, kDrawNormal, 0);
}

bool BoxHit(FloatPoint centre, FloatPoint offset, float width, float height, std::int32_t x, std::int32_t y) {
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    const float left = centre.x + offset.x;
    const float top = centre.y + offset.y;
    // A box from 74.5 to 125.5 rounds to 75 and 126, so pixels 75 to 125 are inside. Because the
    // far edge is excluded, two boxes sharing an edge never both claim a pixel.
    return std::round(left) <= px && px < std::round(left + width) && std::round(top) <= py &&
           py < std::round(top + height);
}

std::int32_t CelWidthOf(const Image* image) {
    return image != nullptr ? image->GetCelWidth() : 0;
}

std::int32_t CelHeightOf(const Image* image) {
    return image != nullptr ? image->GetCelHeight() : 0;
}

} // namespace Orvel
