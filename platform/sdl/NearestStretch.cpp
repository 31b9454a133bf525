/*
 * Maps each output column and row to the picture column and row it reads, then copies pixels
 * through those two tables. The constructor builds the tables once, and Fits tells whether they
 * still match the sizes at hand. OutputOf turns a part of the picture into the output area that
 * shows it, and Stretch fills just that area, so both rest on the same mapping.
 */
#include "platform/sdl/NearestStretch.h"

#include <algorithm>
#include <cstring>

namespace Orvel::Platform {

namespace {

std::vector<std::int32_t> SourceIndices(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> indices(static_cast<std::size_t>(std::max(to, 0)));
    if (from <= 0 || to <= 0)
        return indices;
    // Going from 320 to 640, the step is 0x8000 and the start 0x4000, so the indices run 0, 0, 1,
    // 1, 2, 2. The shift by 16 bits holds for picture sizes below 65536.
    const std::uint32_t step = (static_cast<std::uint32_t>(from) << 16) / static_cast<std::uint32_t>(to);
    std::uint32_t position = step / 2;
    for (std::int32_t& index : indices) {
        index = static_cast<std::int32_t>(position >> 16);
        position += step;
    }
    return indices;
}

// The run of output indices whose source index lies in [first, first + count).
std::pair<std::int32_t, std::int32_t> OutputRun(const std::vector<std::int32_t>& indices, std::int32_t first,
                                                std::int32_t count) {
    // The binary search needs indices that never fall. With 0, 0, 1, 1, 2, 2, a first of 1 and a
    // count of 1 give start 2 and length 2; a count of 0 gives length 0.
    const auto begin = std::lower_bound(indices.begin(), indices.end(), first);
    const auto end = std::lower_bound(begin, indices.end(), first + count);
    return {static_cast<std::int32_t>(begin - indices.begin()), static_cast<std::int32_t>(end - begin)};
}

} // namespace

NearestStretch::NearestStretch(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t outputWidth,
                               std::int32_t outputHeight)
    : mColumns(SourceIndices(pictureWidth, outputWidth)), mRows(SourceIndices(pictureHeight, outputHeight)),
      mPictureWidth(pictureWidth), mPictureHeight(pictureHeight) {}

bool NearestStretch::Fits(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t outputWidth,
                          std::int32_t outputHeight) const {
    // The output size is not stored: the lengths of the two tables stand for it.
    return pictureWidth == mPictureWidth && pictureHeight == mPictureHeight &&
           static_cast<std::size_t>(outputWidth) == mColumns.size() &&
           static_cast<std::size_t>(outputHeight) == mRows.size();
}

WindowRect NearestStretch::OutputOf(const WindowRect& part) const {
    const auto [x, width] = OutputRun(mColumns, part.x, part.width);
    const auto [y, height] = OutputRun(mRows, part.y, part.height);
    if (width <= 0 || height <= 0)
        return {};
    return {x, y, width, height};
}

void NearestStretch::Stretch(const WindowRect& part, const FrameRows& source, const FrameRows& output) const {
    const WindowRect to = OutputOf(part);
    const std::span<const std::int32_t> columns =
        std::span(mColumns).subspan(static_cast<std::size_t>(to.x), static_cast<std::size_t>(to.width));
    const std::uint32_t* lastSource = nullptr;
    const std::uint32_t* lastOutput = nullptr;
    for (std::int32_t y = to.y; y < to.y + to.height; ++y) {
        // The source starts at the part's corner, so part.y comes off the row index; the output is
        // addressed from the picture's place.
        const std::uint32_t* const from =
            source.pixels.data() +
            static_cast<std::ptrdiff_t>(mRows[static_cast<std::size_t>(y)] - part.y) * source.pitch;
        std::uint32_t* const into =
            output.pixels.data() + static_cast<std::ptrdiff_t>(y) * output.pitch + static_cast<std::ptrdiff_t>(to.x);
        if (from == lastSource) {
            // A row stretched taller repeats the row above it.
            std::memcpy(into, lastOutput, static_cast<std::size_t>(to.width) * sizeof(std::uint32_t));
        } else {
            for (std::size_t x = 0; x < columns.size(); ++x)
                into[x] = from[columns[x] - part.x];
        }
        lastSource = from;
        lastOutput = into;
    }
}

} // namespace Orvel::Platform
