#include "engine/files/ImageLibImage.h"

#include <utility>

namespace Orvel::ImageLib {

Image::Image(std::int32_t width, std::int32_t height)
    : mWidth(width), mHeight(height), mPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u) {}

Image::Image(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> pixels)
    : mWidth(width), mHeight(height), mPixels(std::move(pixels)) {}

} // namespace Orvel::ImageLib
