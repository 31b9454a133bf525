#pragma once

#include "RasterTestHelpers.h"
#include "engine/swtri/FixedVertex.h"
#include "engine/swtri/RasterColor.h"
#include "engine/swtri/RasterTexture.h"
#include "engine/swtri/SpanRoutineTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvel::Test {

// The two 16-bit destination formats and where their table entries start.
struct Format16 {
    const char* name;
    std::int32_t code;
    std::size_t firstEntry;
};
inline constexpr Format16 kRgb565{"Rgb565", 0x565, 64};
inline constexpr Format16 kRgb555{"Rgb555", 0x555, 96};

// A 16-bit destination; the pitch may hold a spare byte.
struct Canvas16 {
    std::int32_t width;
    std::int32_t height;
    std::uint32_t pitch;
    std::vector<std::uint16_t> pixels;

    Canvas16(std::int32_t w, std::int32_t h, std::uint16_t fill = 0, std::uint32_t pitchBytes = 0)
        : width(w), height(h), pitch(pitchBytes != 0 ? pitchBytes : static_cast<std::uint32_t>(w * 2)),
          pixels(static_cast<std::size_t>(pitch / 2) * static_cast<std::size_t>(h), fill) {}
    std::uint16_t& At(std::int32_t x, std::int32_t y) { return pixels[static_cast<std::size_t>(y) * (pitch / 2) + x]; }
};

// A vertex with raw 16.16 colour interpolants (a, r, g, b) and texel position (u, v).
struct RawColor {
    std::int32_t a, r, g, b;
};

constexpr RawColor Channels(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return {static_cast<std::int32_t>(a << 16), static_cast<std::int32_t>(r << 16), static_cast<std::int32_t>(g << 16),
            static_cast<std::int32_t>(b << 16)};
}

inline constexpr RawColor kOpaqueWhite = Channels(255, 255, 255, 255);

inline FixedVertex Corner(double x, double y, RawColor color, double u, double v) {
    FixedVertex vertex;
    vertex.x = static_cast<std::int32_t>(x * 65536.0);
    vertex.y = static_cast<std::int32_t>(y * 65536.0);
    vertex.a = color.a;
    vertex.r = color.r;
    vertex.g = color.g;
    vertex.b = color.b;
    vertex.u = static_cast<std::int32_t>(u * 65536.0);
    vertex.v = static_cast<std::int32_t>(v * 65536.0);
    return vertex;
}

inline RasterTexture TextureOf(const std::vector<std::uint32_t>& texels, std::int32_t width) {
    const std::int32_t count = static_cast<std::int32_t>(texels.size());
    return RasterTexture{texels.data(), width, count, count / width};
}

// Runs one table entry on the single pixel (1, 1) of a 3 x 3 destination holding `dest`,
// with the same colour and texel position at every corner, and returns the pixel.
inline std::uint16_t DrawOnePixel16(std::size_t entry, std::uint16_t dest, const RasterTexture& texture,
                                    RasterColor tint, RawColor color, double u, double v) {
    Canvas16 canvas(3, 3, dest);
    const std::array<FixedVertex, 3> triangle{Corner(1, 1, color, u, v), Corner(2, 1, color, u, v),
                                              Corner(1, 2, color, u, v)};
    NormalSpanRoutines()[entry](triangle.data(), canvas.pixels.data(), canvas.pitch, &texture, &tint, nullptr);
    return canvas.At(1, 1);
}

} // namespace Orvel::Test
