#pragma once

#include <cstdint>

namespace Orvel {

// Walks a span pixel by pixel for the textured steps of every target: the six 16.16
// interpolants (alpha, red, green, blue, u, v) from k are kept in locals while pixelAt(n, at)
// draws pixel n, then those from kFirst on move by their step (the colour ones stay where a
// step takes the colour from elsewhere); k gets where the walk ended. The caller draws
// through a private copy of its step, so destination stores cannot force reloads.
template <int kFirst, class PixelAt>
inline void WalkSpan(std::int64_t count, std::uint32_t* k, const std::uint32_t* dk, const PixelAt& pixelAt) {
    std::uint32_t at[6];
    std::uint32_t step[6];
    for (int s = 0; s < 6; ++s) {
        at[s] = k[s];
        step[s] = dk[s];
    }
#pragma GCC unroll 4
    for (std::int64_t n = 0; n < count; ++n) {
        pixelAt(n, at);
        for (int s = kFirst; s < 6; ++s) {
            at[s] += step[s];
        }
    }
    for (int s = 0; s < 6; ++s) {
        k[s] = at[s];
    }
}

} // namespace Orvel
