#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvel {

// Where a region copy reads and writes. A destination width or height below 0 means the
// source's; a negative source width or height walks that axis backwards (a mirror).
struct ImageRegion {
    std::int32_t srcX = 0;
    std::int32_t srcY = 0;
    std::int32_t srcWidth = 0;
    std::int32_t srcHeight = 0;
    std::uint8_t* dest = nullptr;
    std::int32_t destX = 0;
    std::int32_t destY = 0;
    std::int32_t destWidth = -1;
    std::int32_t destHeight = -1;
    std::int32_t reserved = 0;
    std::int32_t destBytesPerPixel = 4;
    std::int32_t destBytesPerRow = 0;
};

// One channel of a destination or source pixel: its width in bits and its shift.
struct PixelChannel {
    int width = 8;
    int shift = 0;
};

// The reader of one image file.
class cFileImage {
public:
    virtual ~cFileImage() = default;

    // 0 on success; the base reads nothing and answers -1.
    virtual int LoadFile(const std::string& path);
    virtual int LoadFromMemory(std::vector<std::uint8_t> bytes);
    virtual int Release();
    virtual int CopyIndexedRegion(const ImageRegion& region, PixelChannel channel);
    virtual int CopyAlphaRegion(const ImageRegion& region, PixelChannel channel);
    virtual int CopyColorRegion(const ImageRegion& region, PixelChannel red, PixelChannel green, PixelChannel blue,
                                PixelChannel alpha);
    virtual void ReduceColorDepth(int firstWidth, int secondWidth, int thirdWidth);
    virtual bool HasBlackPixel() const;

    std::int32_t GetWidth() const { return mWidth; }
    std::int32_t GetHeight() const { return mHeight; }
    int GetBitsPerPixel() const { return mBitsPerPixel; }

protected:
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    int mBitsPerPixel = 0;
};

} // namespace Orvel
