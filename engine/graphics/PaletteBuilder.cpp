#include "engine/graphics/PaletteBuilder.h"

#include <algorithm>
#include <array>

namespace Orvel {

bool PaletteBuilder::Build(std::span<const std::uint32_t> pixels, std::span<std::uint8_t> indices,
                           std::span<std::uint32_t, 256> table) {
    struct Known {
        std::uint32_t color;
        std::uint8_t index;
    };
    std::array<Known, 256> sorted{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t color = pixels[i];
        Known* const end = sorted.data() + count;
        Known* const at =
            std::lower_bound(sorted.data(), end, color, [](const Known& k, std::uint32_t c) { return k.color < c; });
        if (at != end && at->color == color) {
            indices[i] = at->index;
            continue;
        }
        if (count == sorted.size()) {
            return false;
        }
        std::move_backward(at, end, end + 1);
        const auto index = static_cast<std::uint8_t>(count);
        *at = Known{color, index};
        table[count] = color;
        indices[i] = index;
        ++count;
    }
    const std::uint32_t filler = count > 0 ? table[0] : 0;
    std::fill(table.begin() + static_cast<std::ptrdiff_t>(count), table.end(), filler);
    return true;
}

} // namespace Orvel
