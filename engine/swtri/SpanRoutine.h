#pragma once

#include "engine/swtri/FixedVertex.h"
#include "engine/swtri/RasterColor.h"
#include "engine/swtri/RasterTexture.h"

#include <cstdint>

namespace Orvel {

// A triangle fill routine: the triangle (three vertices, any order and winding), the
// destination's pixel at row 0 and column 0, the pitch in bytes, the texture and the tint.
// A routine writes only the pixels the triangle covers and changes none of its records.
using SpanRoutine = void (*)(const FixedVertex* triangle, void* pixels, std::uint32_t pitch,
                             const RasterTexture* texture, const RasterColor* color);

} // namespace Orvel
