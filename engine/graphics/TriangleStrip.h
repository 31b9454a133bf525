#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/RasterVertex.h"
#include "engine/graphics/Rect.h"
#include "engine/swtri/RasterSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Orvel {

class MemoryImage;

// A clipped polygon: a triangle cut by four planes has at most seven corners.
inline constexpr std::size_t kMaxClipVertices = 16;

struct ClipPolygon {
    std::array<RasterVertex, kMaxClipVertices> vertices{};
    std::size_t count = 0;
};

// Cuts the triangle against the planes x = left, x = right, y = top and y = bottom
// (left, right, top, bottom in that order). A vertex on a plane is inside; each new vertex is
// interpolated from the outside vertex toward the inside one and set exactly on the plane.
// Returns the corner count, 0 when less than a triangle remains.
std::size_t ClipTriangle(ClipPolygon& out, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                         float left, float right, float top, float bottom);

// The point where the edge from `outside` to `inside` crosses x = plane (Y: y = plane); the
// other coordinates, the texture position and the colour channels are interpolated.
RasterVertex InterpolateClipVertexX(const RasterVertex& inside, const RasterVertex& outside, float plane);
RasterVertex InterpolateClipVertexY(const RasterVertex& inside, const RasterVertex& outside, float plane);

// Draws a triangle strip (triangles 0-1-2, 1-3-2, 2-3-4, ...) into a pixel buffer: every
// triangle is cut to `bounds`, the buffer's whole (or the part of it a whole draw covers), and
// its polygon is drawn as a fan by the routine that the format and flags select, within
// `clip` (columns clip.x to clip.x + width - 1, rows clip.y to clip.y + height - 1). The clip
// keeps rows and columns as they are walked, so inside it a draw gives exactly the pixels of
// the same draw without it. A texture whose pixels are missing
// draws nothing; a draw colour other than white tints; vertex colours are used when the flag
// is set; draw mode 1 adds, every other mode blends. Unknown format codes draw as
// 0x8888; on 0x565 and 0x555 draw mode 1 draws as normal.
void RasterizeTriangleStrip(std::span<const RasterVertex> strip, const RasterSource* texture, const Color& color,
                            std::int32_t drawMode, const Rect& clip, const Rect& bounds, void* pixels,
                            std::int32_t pitch, std::int32_t format, bool bilinear, bool vertexColor);

// The same with a memory image as texture (or null): its alpha flags are brought up to
// date and its 32-bit pixels taken; an image that cannot give pixels draws nothing.
void DrawTriangleStrip(std::span<const RasterVertex> strip, MemoryImage* texture, const Color& color,
                       std::int32_t drawMode, const Rect& clip, const Rect& bounds, void* pixels, std::int32_t pitch,
                       std::int32_t format, bool bilinear, bool vertexColor);

} // namespace Orvel
