#pragma once

#include "engine/files/cFileImage.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Orvel {

// Reader of uncompressed TGA files (colour-mapped, true-colour and greyscale; 8, 16, 24 and
// 32 bits per pixel), always from real files.
class cTGAImage : public cFileImage {
public:
    cTGAImage();

    int LoadFile(const std::string& path) override;
    // Takes the bytes over and reads the header: 0, or 1 for a file this reader cannot
    // decode or one shorter than its header promises.
    int LoadFromMemory(std::vector<std::uint8_t> bytes) override;
    int Release() override;
    int CopyIndexedRegion(const ImageRegion& region, PixelChannel channel) override;
    int CopyAlphaRegion(const ImageRegion& region, PixelChannel channel) override;
    int CopyColorRegion(const ImageRegion& region, PixelChannel red, PixelChannel green, PixelChannel blue,
                        PixelChannel alpha) override;
    void ReduceColorDepth(int firstWidth, int secondWidth, int thirdWidth) override;
    bool HasBlackPixel() const override;
    // A 32-bit picture whole, as 0xAARRGGBB words top row first (its bytes are those words
    // already); false, with nothing written, for any other depth or a span of another size.
    bool CopyArgbPixels(std::span<std::uint32_t> out) const;

    bool TopRowFirst() const { return (mDescriptor & 0x20) != 0; }

private:
    using PaletteEntry = std::array<std::uint8_t, 3>; // blue, green, red

    bool ReadColorMap(std::size_t offset, std::size_t& end);
    std::span<const PaletteEntry, 256> Palette() const;
    std::span<const std::uint8_t> PixelData() const;

    std::vector<std::uint8_t> mBytes;
    std::array<std::uint8_t, 12> mHeader{};
    std::uint8_t mImageType = 2;
    std::uint8_t mDescriptor = 8;
    bool mHasColorMap = false;
    std::array<PaletteEntry, 256> mColorMap{};
    std::size_t mPixelOffset = 0;
};

} // namespace Orvel
