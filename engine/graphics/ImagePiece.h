#pragma once

#include "engine/graphics/InkSpan.h"
#include "engine/graphics/Rect.h"

#include <cstdint>

namespace Orvel {

// One piece of a source image drawn at (mX, mY), as a glyph of a string: a draw of many
// pieces of one image in one colour and mode sets up once for all of them.
struct ImagePiece {
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    Rect mSource;
    // One span for each row of mSource, or null: the blit then finds each row's ink itself.
    const InkSpan* mInk = nullptr;
};

} // namespace Orvel
