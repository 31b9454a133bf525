/*
 * Picks the power-of-two texture sides for images and tiles within the device limits. A table
 * built at compile time answers sides from 0 to 1023, and ChooseTextureSize combines it with the
 * limits in the globals. Those have to hold the device's values before a size is chosen for it;
 * with the starting values each texture comes out 64 x 64.
 */
#include "engine/display/TextureSizeRule.h"

#include <algorithm>
#include <bit>

namespace Orvel {

std::int32_t gMinTextureWidth = 64;
std::int32_t gMinTextureHeight = 64;
std::int32_t gMaxTextureWidth = 64;
std::int32_t gMaxTextureHeight = 64;
std::int32_t gMaxTextureAspectRatio = 1;

namespace {

constexpr std::int32_t NextPowerOfTwoOf(std::int32_t value) {
    return value <= 1 ? 1 : static_cast<std::int32_t>(std::bit_ceil(static_cast<std::uint32_t>(value)));
}

constexpr std::array<std::int32_t, 1024> BuildWasteTable() {
    std::array<std::int32_t, 1024> table{};
    for (std::int32_t n = 0; n < 1024; ++n) {
        const std::int32_t p = NextPowerOfTwoOf(n);
        if (p - n <= 64) {
            table[static_cast<std::size_t>(n)] = p;
            continue;
        }
        // The search ends at d = 64 at the latest, as n % 64 is below 64. For n = 600 the
        // remainder is 88 at 512, 256 and 128, then 24 at 64.
        std::int32_t d = p / 2;
        while (d > 1 && !(n % d < 64 || std::has_single_bit(static_cast<std::uint32_t>(n % d)))) {
            d /= 2;
        }
        table[static_cast<std::size_t>(n)] = d;
    }
    return table;
}

constexpr std::array<std::int32_t, 1024> kTextureWasteTable = BuildWasteTable();

} // namespace

std::int32_t NextPowerOfTwo(std::int32_t value) {
    return NextPowerOfTwoOf(value);
}

bool IsPowerOfTwo(std::int32_t value) {
    return value > 0 && std::has_single_bit(static_cast<std::uint32_t>(value));
}

std::int32_t TextureWaste(std::int32_t side) {
    return kTextureWasteTable[static_cast<std::size_t>(std::clamp(side, 0, 1023))];
}

void ChooseTextureSize(std::int32_t& width, std::int32_t& height, bool exact, std::uint32_t textureFlags) {
    if ((textureFlags & kTextureFixed64) != 0) {
        width = 64;
        height = 64;
        return;
    }
    auto side = [&](std::int32_t value, std::int32_t maximum) {
        if (value >= maximum) {
            return maximum;
        }
        return exact || (textureFlags & kTexturePlainPowersOfTwo) != 0 ? NextPowerOfTwo(value) : TextureWaste(value);
    };
    width = std::max(side(width, gMaxTextureWidth), gMinTextureWidth);
    height = std::max(side(height, gMaxTextureHeight), gMinTextureHeight);
    // 64-bit, so the products below cannot overflow. With a ratio of 8, 256 x 16 becomes 256 x 32.
    const std::int64_t ratio = gMaxTextureAspectRatio;
    if (width > height) {
        while (width > ratio * height) {
            height *= 2;
        }
    } else if (height > width) {
        while (height > ratio * width) {
            width *= 2;
        }
    }
}

} // namespace Orvel
