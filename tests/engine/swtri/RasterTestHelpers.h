/*
 * Turns plain numbers into the fixed-point vertices and textures that span routines take, and runs
 * one routine on a small 32-bit canvas. Corner positions and texel positions go through the same
 * 16.16 conversion, while packed colours are split into one 16.16 value per channel. The
 * single-pixel draw joins these pieces, so a test can compare one packed result with an expected
 * colour.
 */
#pragma once

#include "engine/swtri/FixedVertex.h"
#include "engine/swtri/RasterColor.h"
#include "engine/swtri/RasterTexture.h"
#include "engine/swtri/SpanRoutineTable.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Orvel::Test {

// Components are not masked, so each must be at most 255: a blue of 256 would set green to 1.
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

inline const RasterColor kWhiteTint{255, 255, 255, 255};

// A texture of a single texel.
inline std::vector<std::uint32_t> OneTexel(std::uint32_t texel) {
    return {texel};
}

// Truncates toward zero, so 0.3 becomes 19660; the value must lie within -32768 up to, but not
// including, 32768 to fit.
constexpr std::int32_t Fx(double value) {
    return static_cast<std::int32_t>(value * 65536.0);
}

inline Orvel::FixedVertex Vertex(double x, double y, std::uint32_t color = 0, double u = 0.0, double v = 0.0) {
    Orvel::FixedVertex vertex;
    vertex.x = Fx(x);
    vertex.y = Fx(y);
    vertex.a = static_cast<std::int32_t>((color >> 24) & 0xFF) << 16;
    vertex.r = static_cast<std::int32_t>((color >> 16) & 0xFF) << 16;
    vertex.g = static_cast<std::int32_t>((color >> 8) & 0xFF) << 16;
    vertex.b = static_cast<std::int32_t>(color & 0xFF) << 16;
    vertex.u = Fx(u);
    vertex.v = Fx(v);
    return vertex;
}

// A small 32-bit destination filled with one value.
struct Canvas {
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint32_t> pixels;

    Canvas(std::int32_t w, std::int32_t h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
    std::uint32_t& At(std::int32_t x, std::int32_t y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // In bytes, not pixels: a canvas 3 wide has a pitch of 12.
    std::uint32_t Pitch() const { return static_cast<std::uint32_t>(width * 4); }
};

// The result points into the caller's vector, which must outlive it and stay unresized; 15 texels
// at width 5 give 3 rows.
inline Orvel::RasterTexture Texture(const std::vector<std::uint32_t>& texels, std::int32_t width) {
    const std::int32_t count = static_cast<std::int32_t>(texels.size());
    return Orvel::RasterTexture{texels.data(), width, count, count / width};
}

// Runs one table entry on the single pixel (1, 1) of a 3 x 3 canvas holding `dest`, with
// the same vertex colour and texel position at every corner, and returns the pixel.
inline std::uint32_t DrawOnePixel(const Orvel::SpanRoutineTable& table, std::size_t entry, std::uint32_t dest,
                                  const Orvel::RasterTexture& texture, Orvel::RasterColor tint,
                                  std::uint32_t vertexColor, double u = 0.5, double v = 0.5) {
    Canvas canvas(3, 3, dest);
    // Right and bottom edges are exclusive, so these corners cover pixel (1, 1) alone, and equal
    // attributes leave nothing to interpolate.
    const std::array<Orvel::FixedVertex, 3> triangle{Vertex(1, 1, vertexColor, u, v), Vertex(2, 1, vertexColor, u, v),
                                                     Vertex(1, 2, vertexColor, u, v)};
    table[entry](triangle.data(), canvas.pixels.data(), canvas.Pitch(), &texture, &tint, nullptr);
    return canvas.At(1, 1);
}

} // namespace Orvel::Test
