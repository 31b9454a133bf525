#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/FloatQuad.h"
#include "game/services/GameDrawModes.h"

#include <cstdint>

namespace Orvel {

class Image;

// Drawing helpers the minigames share; pictures go through the game's sprite drawing
// (gGameGraphics), which a minigame dialog points at its own graphics while it draws.

// The quad of a w x h box with its top-left corner at the point.
FloatQuad BoxQuad(FloatPoint topLeft, float width, float height);
// The quad of the picture's cel size times the scale, centred on the point.
FloatQuad CentredQuad(const Image& image, FloatPoint centre, float scale);
// The picture's cel row, centred on the point at the scale, in one colour; nothing for null.
void DrawCentred(Image* image, FloatPoint centre, float scale, const Color& colour, std::int32_t drawMode,
                 std::int32_t row = 0);
// The picture at its own size with its top-left corner at the point; nothing for null.
void DrawAt(Image* image, FloatPoint topLeft, const Color& colour);
// Whether a pixel lies in a piece's box (its centre plus the top-left offset, the size): edges
// rounded to whole pixels, the left and top ones inside, the right and bottom ones outside.
bool BoxHit(FloatPoint centre, FloatPoint offset, float width, float height, std::int32_t x, std::int32_t y);
// The cel width or height of a picture; 0 for null.
std::int32_t CelWidthOf(const Image* image);
std::int32_t CelHeightOf(const Image* image);

} // namespace Orvel
