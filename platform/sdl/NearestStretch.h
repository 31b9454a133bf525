#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Window.h"

namespace Orvel::Platform {

// The nearest-pixel stretch of a picture onto its place in the output, pixel for pixel the one
// SDL's software renderer makes of the whole picture (16.16 steps, started half a step in), so
// that a changed part stretched alone lands exactly where, and as, a whole stretch puts it.
class NearestStretch {
public:
    NearestStretch() = default;
    NearestStretch(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t outputWidth,
                   std::int32_t outputHeight);

    [[nodiscard]] bool Fits(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t outputWidth,
                            std::int32_t outputHeight) const;
    // The output pixels (relative to the picture's place) that show a pixel of `part`: every
    // one that reads it, edges included; empty for an empty part.
    [[nodiscard]] WindowRect OutputOf(const WindowRect& part) const;
    // Stretches `part`, whose pixels `source` holds (its first row and column at the part's
    // corner), into the output pixels OutputOf(part) gives; `output` starts at the picture's
    // place (0, 0).
    void Stretch(const WindowRect& part, const FrameRows& source, const FrameRows& output) const;

private:
    // The picture column (row) each output column (row) reads.
    std::vector<std::int32_t> mColumns;
    std::vector<std::int32_t> mRows;
    std::int32_t mPictureWidth = 0;
    std::int32_t mPictureHeight = 0;
};

} // namespace Orvel::Platform
