#pragma once

#include <cstdint>
#include <span>

namespace Orvel {

// Builds a colour table of at most 256 entries in order of first appearance (row-major)
// and one index per pixel. Entries after the last colour found repeat entry 0, so the
// table holds no colour that the picture does not.
class PaletteBuilder {
public:
    // False when more than 256 distinct colours occur.
    static bool Build(std::span<const std::uint32_t> pixels, std::span<std::uint8_t> indices,
                      std::span<std::uint32_t, 256> table);
};

} // namespace Orvel
