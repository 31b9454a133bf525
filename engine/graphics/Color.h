#pragma once

#include <cstdint>
#include <span>

namespace Orvel {

// A red, green, blue and alpha colour. The channels are plain ints and are not clamped:
// code that mixes colours keeps them in range itself.
class Color {
public:
    std::int32_t mRed = 0;
    std::int32_t mGreen = 0;
    std::int32_t mBlue = 0;
    std::int32_t mAlpha = 255;

    constexpr Color() = default;
    // 0xAARRGGBB; an alpha byte of 0 means opaque, so a packed value never gives a
    // fully transparent colour.
    constexpr Color(std::uint32_t packed)
        : mRed(static_cast<std::int32_t>((packed >> 16) & 0xFF)),
          mGreen(static_cast<std::int32_t>((packed >> 8) & 0xFF)), mBlue(static_cast<std::int32_t>(packed & 0xFF)),
          mAlpha((packed >> 24) == 0 ? 255 : static_cast<std::int32_t>(packed >> 24)) {}
    constexpr Color(std::int32_t red, std::int32_t green, std::int32_t blue)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(255) {}
    constexpr Color(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    // One row of a colour table: red, green, blue.
    constexpr explicit Color(std::span<const std::int32_t, 3> row)
        : mRed(row[0]), mGreen(row[1]), mBlue(row[2]), mAlpha(255) {}

    constexpr std::int32_t GetRed() const { return mRed; }
    constexpr std::int32_t GetGreen() const { return mGreen; }
    constexpr std::int32_t GetBlue() const { return mBlue; }

    // The channels are not masked: one out of range spills into its neighbours.
    constexpr std::uint32_t ToInt() const {
        return (static_cast<std::uint32_t>(mAlpha) << 24) | (static_cast<std::uint32_t>(mRed) << 16) |
               (static_cast<std::uint32_t>(mGreen) << 8) | static_cast<std::uint32_t>(mBlue);
    }

    constexpr bool operator==(const Color& other) const = default;
};

// Channel 0 red, 1 green, 2 blue, as the low byte of a pixel field.
constexpr std::uint32_t ChannelValue(const Color& color, int channel) {
    const std::int32_t value = channel == 0 ? color.mRed : (channel == 1 ? color.mGreen : color.mBlue);
    return static_cast<std::uint32_t>(value) & 0xFFu;
}

// The colour that means "no tint": image draws pass it when colourising is off, and the
// blitters compare the draw colour with it to take their untinted paths.
inline constexpr Color gWhiteColor{255, 255, 255, 255};

} // namespace Orvel
