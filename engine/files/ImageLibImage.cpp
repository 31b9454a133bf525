/*
 * Allocates pixel buffers one word longer than the picture and hands them out. Both public
 * constructors delegate to the tagged one, which leaves the memory unset, then fill the pixels and
 * the spare word themselves; ForOverwrite stops after the allocation.
 */
#include "engine/files/ImageLibImage.h"

#include <algorithm>
#include <utility>

namespace Orvel::ImageLib {

Image::Image(std::int32_t width, std::int32_t height) : Image(width, height, ForOverwriteTag{}) {
    std::fill_n(mPixels.get(), PixelCount() + 1, 0u);
}

Image::Image(std::int32_t width, std::int32_t height, std::span<const std::uint32_t> pixels)
    : Image(width, height, ForOverwriteTag{}) {
    std::copy_n(pixels.begin(), std::min(pixels.size(), PixelCount()), mPixels.get());
    std::fill(mPixels.get() + std::min(pixels.size(), PixelCount()), mPixels.get() + PixelCount() + 1, 0u);
}

// Negative sides become 0, leaving just the spare word. PixelCount() reads the sides, so they must
// stay declared before mPixels.
Image::Image(std::int32_t width, std::int32_t height, ForOverwriteTag)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)),
      mPixels(std::make_unique_for_overwrite<std::uint32_t[]>(PixelCount() + 1)) {}

std::unique_ptr<Image> Image::ForOverwrite(std::int32_t width, std::int32_t height) {
    return std::unique_ptr<Image>(new Image(width, height, ForOverwriteTag{}));
}

// The sides are zeroed too, or PixelCount() would describe a buffer that is gone.
std::unique_ptr<std::uint32_t[]> Image::TakePixels() {
    mWidth = 0;
    mHeight = 0;
    return std::move(mPixels);
}

} // namespace Orvel::ImageLib
