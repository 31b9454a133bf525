#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace Orvel {

// The convex outline round a picture's ink, each inked texel widened by the texel a filtered
// sample reaches past it. A scaled and turned draw of the picture changes no pixel outside the
// box round this outline scaled and turned alike: for round ink (a glow) that box is much
// smaller than the turned picture's, whose corners hold no ink.
class InkOutline {
public:
    // Which texels change what they are drawn on: any colour (an additive draw, where black
    // adds nothing) or any alpha (a blend, where a clear texel leaves the pixel as it was).
    enum class Ink : std::uint8_t { Colour, Alpha };
    struct Extents {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };
    // Fills `row` (width words) with the texels of row y.
    using RowReader = std::function<void(std::int32_t y, std::span<std::uint32_t> row)>;

    void Build(std::int32_t width, std::int32_t height, Ink ink, const RowReader& readRow);
    [[nodiscard]] bool Empty() const { return mCorners.empty(); }
    // The outline's corners about the picture's centre, counter-clockwise in texels (y down).
    [[nodiscard]] std::span<const std::pair<float, float>> Corners() const { return mCorners; }
    // The box round the outline scaled by `scale` and turned by `angle` about the picture's
    // centre, as Matrix3x3::Rotate turns; relative to where that centre lands. Empty outline:
    // all zero.
    [[nodiscard]] Extents Turned(float scale, float angle) const;

private:
    std::vector<std::pair<float, float>> mCorners;
};

} // namespace Orvel
