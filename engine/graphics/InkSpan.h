#pragma once

#include <cstdint>

namespace Orvel {

// The ink of one source row of a piece: every word of the row that is not fully transparent
// lies in the mCount words from mFirst (counted from the piece's left edge); mCount is 0 for a
// blank row. Kept with pictures drawn often (a font's glyphs), measured once, so a blit
// neither scans nor blends the transparent words around the ink.
struct InkSpan {
    std::int32_t mFirst;
    std::int32_t mCount;
};

} // namespace Orvel
