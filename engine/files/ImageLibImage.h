#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace Orvel::ImageLib {

// A decoded picture: width x height pixels 0xAARRGGBB, top row first, no padding. The buffer
// holds one spare word after the last pixel, so a memory image can take it over as it is (it
// writes its guard word there).
class Image {
public:
    Image() = default;
    // Every pixel 0.
    Image(std::int32_t width, std::int32_t height);
    // A copy of the first width x height of these pixels.
    Image(std::int32_t width, std::int32_t height, std::span<const std::uint32_t> pixels);
    virtual ~Image() = default;
    Image(Image&&) = default;
    Image& operator=(Image&&) = default;

    // The pixels are left unset: for a reader that writes every one of them.
    static std::unique_ptr<Image> ForOverwrite(std::int32_t width, std::int32_t height);

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    std::uint32_t* GetBits() { return mPixels.get(); }
    const std::uint32_t* GetBits() const { return mPixels.get(); }
    std::span<std::uint32_t> Pixels() { return {mPixels.get(), PixelCount()}; }
    std::span<const std::uint32_t> Pixels() const { return {mPixels.get(), PixelCount()}; }
    // The buffer itself (the pixels and the spare word); the image is left empty, 0 x 0.
    std::unique_ptr<std::uint32_t[]> TakePixels();

private:
    struct ForOverwriteTag {};
    Image(std::int32_t width, std::int32_t height, ForOverwriteTag);

    std::size_t PixelCount() const { return static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight); }

    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::unique_ptr<std::uint32_t[]> mPixels;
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
