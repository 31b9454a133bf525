#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Orvel::ImageLib {

// A decoded picture: width x height pixels 0xAARRGGBB, top row first, no padding.
class Image {
public:
    Image() = default;
    Image(std::int32_t width, std::int32_t height);
    Image(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> pixels);
    virtual ~Image() = default;

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::uint32_t* GetBits() { return mPixels.data(); }
    const std::uint32_t* GetBits() const { return mPixels.data(); }
    std::span<std::uint32_t> Pixels() { return mPixels; }
    std::span<const std::uint32_t> Pixels() const { return mPixels; }
    std::vector<std::uint32_t> TakePixels() { return std::move(mPixels); }

private:
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::vector<std::uint32_t> mPixels;
};

// The largest picture any reader decodes: each side at most 32767 pixels and at most
// 2^24 pixels in all (64 MiB of pixel data, a 4096 x 4096 picture), so size arithmetic
// never overflows and a forged header cannot make a reader claim gigabytes.
constexpr std::int64_t kMaxImageSide = 32767;
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 24;

// True when a reader may allocate a picture of this size.
constexpr bool ImageSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

} // namespace Orvel::ImageLib
