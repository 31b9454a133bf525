#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace Orvel::Test {

// `count` words of a sheet of glyph-like pieces from a seed: any colour, the alphas 0, 64, 192
// and 255 in about equal shares, so every way of a blend is taken.
inline std::vector<std::uint32_t> RandomGlyphSheet(std::uint32_t seed, std::size_t count) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> sheet(count);
    for (auto& p : sheet) {
        const std::uint32_t alpha = std::array<std::uint32_t, 4>{0, 0x40, 0xC0, 0xFF}[random() % 4];
        p = alpha << 24 | (random() & 0x00FFFFFFu);
    }
    return sheet;
}

} // namespace Orvel::Test
