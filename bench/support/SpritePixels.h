#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OrvelBench {

// A sprite sheet of transparent, partial and opaque pixels: 64-pixel blobs over noise, straight
// 0xAARRGGBB.
inline std::vector<std::uint32_t> MakeSprite(std::int32_t width, std::int32_t height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    std::uint32_t seed = 12345;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const std::int32_t cx = x % 64 - 32;
            const std::int32_t cy = y % 64 - 32;
            const std::int32_t d = cx * cx + cy * cy;
            const std::uint32_t alpha = d < 400 ? 255 : d < 700 ? static_cast<std::uint32_t>(700 - d) * 255 / 300 : 0;
            pixels[static_cast<std::size_t>(y * width + x)] = (alpha << 24) | ((seed >> 8) & 0x00FFFFFFu);
        }
    }
    return pixels;
}

// The pixels premultiplied (c x a / 255, rounded), as pixman and SDL's premultiplied modes take
// them: converted once, outside the timing.
inline std::vector<std::uint32_t> Premultiplied(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint32_t> out(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p >> 24;
        auto c = [&](int shift) { return (((p >> shift) & 0xFFu) * a + 127u) / 255u; };
        out[i] = (a << 24) | (c(16) << 16) | (c(8) << 8) | c(0);
    }
    return out;
}

} // namespace OrvelBench
