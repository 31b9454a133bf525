#pragma once

#include <cstdint>

namespace Orvel {

// One row of a blit: `count` source words onto the `count` destination words at `out`. The
// row kernels take many at once (a string's glyph rows) and set up once for all of them.
// No member initialisers: a blit's batch of rows on the stack is filled before it is read.
struct BlitRow {
    std::uint32_t* out;
    const std::uint32_t* source;
    std::int32_t count;
};

} // namespace Orvel
