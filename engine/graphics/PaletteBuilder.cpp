#include "engine/graphics/PaletteBuilder.h"

#include <algorithm>
#include <array>

namespace Orvel {

namespace {

// Open addressing over four times the colours a table can hold: probes stay short.
constexpr std::size_t kSlotBits = 10;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
constexpr std::int16_t kEmptySlot = -1;

std::size_t SlotOf(std::uint32_t color) {
    return static_cast<std::size_t>((color * 0x9E3779B1u) >> (32 - kSlotBits));
}

} // namespace

bool PaletteBuilder::Build(std::span<const std::uint32_t> pixels, std::span<std::uint8_t> indices,
                           std::span<std::uint32_t, 256> table) {
    std::array<std::uint32_t, kSlots> colors;
    std::array<std::int16_t, kSlots> slotIndex;
    slotIndex.fill(kEmptySlot);
    std::size_t count = 0;
    // Pictures are mostly runs of one colour (clear areas above all): the last colour is
    // checked before the table.
    std::uint32_t lastColor = 0;
    std::uint8_t lastIndex = 0;
    bool haveLast = false;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t color = pixels[i];
        if (haveLast && color == lastColor) {
            indices[i] = lastIndex;
            continue;
        }
        std::size_t slot = SlotOf(color);
        while (slotIndex[slot] != kEmptySlot && colors[slot] != color)
            slot = (slot + 1) & (kSlots - 1);
        if (slotIndex[slot] == kEmptySlot) {
            if (count == table.size()) {
                return false;
            }
            colors[slot] = color;
            slotIndex[slot] = static_cast<std::int16_t>(count);
            table[count] = color;
            ++count;
        }
        lastColor = color;
        lastIndex = static_cast<std::uint8_t>(slotIndex[slot]);
        haveLast = true;
        indices[i] = lastIndex;
    }
    const std::uint32_t filler = count > 0 ? table[0] : 0;
    std::fill(table.begin() + static_cast<std::ptrdiff_t>(count), table.end(), filler);
    return true;
}

} // namespace Orvel
