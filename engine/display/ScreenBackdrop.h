#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/Rect.h"

namespace Orvel {

class Image;

// A copy of the screen's picture, put back part by part: a screen whose background stands still
// restores it under the parts that move with a plain copy of rows, where drawing the background
// again would blend each of its pictures anew. It reaches the pixels of a memory image and of
// the display's draw surface on the Direct3D road; on the other roads it keeps nothing.
class ScreenBackdrop {
public:
    // Keeps the whole picture of `screen` as it stands now; false, keeping nothing, where its
    // pixels cannot be reached.
    bool Save(Image& screen);
    // Writes the kept pixels of `area` (cut to the screen) back into `screen`; false, writing
    // nothing, when nothing is kept for this screen at its present size.
    bool Restore(Image& screen, const Rect& area) const;
    void Drop();
    bool IsKept() const { return !mPixels.empty(); }
    // A picture is kept for this screen at its present size.
    bool HoldsFor(const Image& screen) const;

private:
    std::vector<std::uint32_t> mPixels;
    const Image* mScreen = nullptr;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
};

} // namespace Orvel
