#pragma once

namespace Orvel {

// A sprite's picture mirrored left to right (x) or upside down (y) on its quad.
struct SpriteFlip {
    bool x = false;
    bool y = false;
};
inline constexpr SpriteFlip kNoFlip{};

} // namespace Orvel
