#pragma once

#include "engine/swtri/FixedVertex.h"
#include "engine/swtri/RasterColor.h"
#include "engine/swtri/RasterTexture.h"

#include <cstdint>

namespace Orvel {

struct FillWindow;

// A triangle fill routine: the triangle (three vertices, any order and winding), the
// destination's pixel at row 0 and column 0, the pitch in bytes, the texture, the tint and the
// window the pixels are kept to (null: none). A routine writes only the pixels the triangle
// covers and changes none of its records.
using SpanRoutine = void (*)(const FixedVertex* triangle, void* pixels, std::uint32_t pitch,
                             const RasterTexture* texture, const RasterColor* color, const FillWindow* window);

} // namespace Orvel
