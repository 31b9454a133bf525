/*
 * Decodes uncompressed TGA pictures held whole in memory. LoadFromMemory takes the bytes, checks
 * the 18-byte header against their length and notes where the pixels begin; the region copies then
 * read the pixels in place and pass them to RegionConverter with the caller's channel layout.
 * Eight-bit pixels go through a 256-entry palette, either the file's own or a grey ramp.
 * mBitsPerPixel doubles as the sign of a loaded picture: it is 0 before a load, after Release and
 * after a failed load, and the public methods that read pixels test it first.
 */
#include "engine/files/cTGAImage.h"

#include "engine/files/ImageLibImage.h"
#include "engine/files/PakInterface.h"
#include "engine/files/RegionConverter.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace Orvel {

namespace {

using PaletteEntry = std::array<std::uint8_t, 3>;

// Stands in for the colour map of 8-bit files that have none.
constexpr std::array<PaletteEntry, 256> MakeGreyPalette() {
    std::array<PaletteEntry, 256> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
    return palette;
}
constexpr std::array<PaletteEntry, 256> kGreyPalette = MakeGreyPalette();

// The low byte comes first: 0x40 0x01 gives 320. Two readable bytes at p are the caller's duty.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace

cTGAImage::cTGAImage() = default;

int cTGAImage::LoadFile(const std::string& path) {
    std::FILE* file = OpenRealFile(PakRealFileResolver(), path, "rb");
    if (file == nullptr)
        return 1;
    std::vector<std::uint8_t> bytes;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // An empty file, a failed seek or a short read leaves no bytes, and so gives the same answer,
    // 1, as a file that cannot be opened.
    if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<std::size_t>(size));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            bytes.clear();
    }
    std::fclose(file);
    if (bytes.empty())
        return 1;
    return LoadFromMemory(std::move(bytes));
}

// Fills mColorMap from the map stored at offset and sets end to the first byte after it.
// LoadFromMemory passes one variable for both; this works because offset is a copy, which writing
// end does not change.
bool cTGAImage::ReadColorMap(std::size_t offset, std::size_t& end) {
    const std::uint16_t first = U16(&mBytes[3]);
    const std::uint16_t length = U16(&mBytes[5]);
    const std::uint8_t entryBits = mBytes[7];
    // Rounds up to whole bytes: 15 and 16 bits take 2, 24 bits take 3, and 32 bits take 4, of
    // which the last is skipped below.
    const std::size_t entryBytes = (entryBits + 7u) / 8u;
    if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
        return false;
    end = offset + std::size_t{length} * entryBytes;
    if (end > mBytes.size())
        return false;
    // Slots the file does not fill stay black. Entries that would land past slot 255 are dropped,
    // although end has counted their bytes: first 250 with length 10 fills slots 250 to 255.
    mColorMap = {};
    for (std::size_t i = 0; i < length && first + i < mColorMap.size(); ++i) {
        const std::uint8_t* p = &mBytes[offset + i * entryBytes];
        PaletteEntry& entry = mColorMap[first + i];
        if (entryBytes == 2) {
            const std::uint16_t word = U16(p);
            // The shift widens five bits to eight, so the brightest value, 31, becomes 248. The
            // word 0x7C00 gives {0, 0, 248}, a pure red.
            entry = {static_cast<std::uint8_t>((word & 0x1F) << 3), static_cast<std::uint8_t>((word >> 5 & 0x1F) << 3),
                     static_cast<std::uint8_t>((word >> 10 & 0x1F) << 3)};
        } else {
            entry = {p[0], p[1], p[2]};
        }
    }
    return true;
}

int cTGAImage::LoadFromMemory(std::vector<std::uint8_t> bytes) {
    Release();
    mBytes = std::move(bytes);
    mWidth = mHeight = 0;
    mBitsPerPixel = 0;
    if (mBytes.size() < 18)
        return 1;
    std::copy_n(mBytes.begin(), mHeader.size(), mHeader.begin());
    const std::uint8_t idLength = mBytes[0];
    mHasColorMap = mBytes[1] != 0;
    mImageType = mBytes[2];
    const std::int32_t width = U16(&mBytes[12]);
    const std::int32_t height = U16(&mBytes[14]);
    const int bits = mBytes[16];
    mDescriptor = mBytes[17];

    // Only uncompressed colour-mapped, true-colour and greyscale data is decoded.
    if (mImageType != 1 && mImageType != 2 && mImageType != 3)
        return 1;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return 1;
    if (!ImageLib::ImageSizeAllowed(width, height))
        return 1;

    std::size_t offset = 18 + std::size_t{idLength};
    if (mHasColorMap && !ReadColorMap(offset, offset))
        return 1;
    const std::size_t bytesPerPixel = (static_cast<std::size_t>(bits) + 7) / 8;
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel;
    // The offset is compared first because the subtraction would wrap if it lay past the end.
    // Without an ID field or a map, a 2 by 2 picture of 24 bits needs 18 + 12 = 30 bytes.
    if (offset > mBytes.size() || pixelBytes > mBytes.size() - offset)
        return 1; // shorter than the header promises
    // Size and depth are set only after all checks have passed, so a failed load leaves depth 0
    // and the copies refuse to run. Depth 15 becomes 16, as both take two bytes per pixel and are
    // read with the same five-bit channels.
    mPixelOffset = offset;
    mWidth = width;
    mHeight = height;
    mBitsPerPixel = bits == 15 ? 16 : bits;
    return 0;
}

int cTGAImage::Release() {
    mBytes.clear();
    mBytes.shrink_to_fit();
    mWidth = mHeight = 0;
    mBitsPerPixel = 0;
    return 0;
}

std::span<const cTGAImage::PaletteEntry, 256> cTGAImage::Palette() const {
    return mHasColorMap ? std::span<const PaletteEntry, 256>(mColorMap)
                        : std::span<const PaletteEntry, 256>(kGreyPalette);
}

// Needs a loaded picture, so callers test the depth first: Release empties mBytes but leaves
// mPixelOffset as it was.
std::span<const std::uint8_t> cTGAImage::PixelData() const {
    return std::span<const std::uint8_t>(mBytes).subspan(mPixelOffset);
}

int cTGAImage::CopyColorRegion(const ImageRegion& region, PixelChannel red, PixelChannel green, PixelChannel blue,
                               PixelChannel) {
    namespace RC = RegionConverter;
    if (mBitsPerPixel == 0 || !RC::RegionInside(region, mWidth, mHeight))
        return -1;
    const RC::SourcePixels source{PixelData(), mWidth, mHeight, mBitsPerPixel / 8, TopRowFirst()};
    const RC::StoreChannels<3> dest{{red, green, blue}};
    switch (mBitsPerPixel) {
        case 8:
            RC::Convert(RC::PalettedColors{source, Palette()}, region, dest);
            break;
        case 16:
            // Red sits in bits 10 to 14, green in 5 to 9 and blue in 0 to 4; bit 15 is not read.
            RC::Convert(RC::DirectChannels<3>{source, {PixelChannel{5, 10}, PixelChannel{5, 5}, PixelChannel{5, 0}}},
                        region, dest);
            break;
        default:
            RC::Convert(RC::DirectChannels<3>{source, {PixelChannel{8, 16}, PixelChannel{8, 8}, PixelChannel{8, 0}}},
                        region, dest);
            break;
    }
    return 0;
}

int cTGAImage::CopyAlphaRegion(const ImageRegion& region, PixelChannel channel) {
    namespace RC = RegionConverter;
    // 16-bit pictures have no alpha copy and are refused like an empty reader, although
    // CopyColorRegion accepts them.
    if (mBitsPerPixel == 0 || mBitsPerPixel == 16 || !RC::RegionInside(region, mWidth, mHeight))
        return -1;
    const RC::SourcePixels source{PixelData(), mWidth, mHeight, mBitsPerPixel / 8, TopRowFirst()};
    if (mBitsPerPixel == 8) {
        // The palette entry's first byte (blue) is the alpha.
        RC::Convert(RC::PalettedColors{source, Palette()}, region,
                    RC::StoreChannels<3>{{PixelChannel{0, 0}, PixelChannel{0, 0}, channel}});
    } else {
        // A 32-bit pixel keeps its alpha in the top byte. A 24-bit one has none, so its lowest
        // byte, blue, is used, as in the palette case.
        const PixelChannel from = mBitsPerPixel == 32 ? PixelChannel{8, 24} : PixelChannel{8, 0};
        RC::Convert(RC::DirectChannels<1>{source, {from}}, region, RC::StoreChannels<1>{{channel}});
    }
    return 0;
}

int cTGAImage::CopyIndexedRegion(const ImageRegion& region, PixelChannel channel) {
    namespace RC = RegionConverter;
    if (mBitsPerPixel != 8 || !RC::RegionInside(region, mWidth, mHeight))
        return -1;
    const RC::SourcePixels source{PixelData(), mWidth, mHeight, 1, TopRowFirst()};
    // The converter gets palette colours, not raw indices, so black is judged by colour whatever
    // its index.
    RC::Convert(RC::PalettedColors{source, Palette()}, region, RC::StoreNonBlackMask{channel});
    return 0;
}

// Rounds the first three bytes of each pixel in place to fewer bits and carries the rounding error
// to the next pixel. With width 5, a run of 100 becomes 104 (error -4), then 96 (error back to 0),
// so the average stays 100. The fourth byte of a 32-bit pixel is untouched.
void cTGAImage::ReduceColorDepth(int firstWidth, int secondWidth, int thirdWidth) {
    if (mBitsPerPixel != 24 && mBitsPerPixel != 32)
        return;
    const int widths[3] = {firstWidth, secondWidth, thirdWidth};
    if (widths[0] >= 8 && widths[1] >= 8 && widths[2] >= 8)
        return;
    const std::size_t bpp = static_cast<std::size_t>(mBitsPerPixel / 8);
    std::uint8_t* data = mBytes.data() + mPixelOffset;
    int errors[3] = {0, 0, 0}; // carried across pixels and rows, never reset
    for (std::int32_t row = 0; row < mHeight; ++row) {
        // Rows alternate in direction, starting right to left, so the error left at the end of one
        // row moves to the pixel next to it in the following row.
        const bool leftToRight = (row & 1) != 0;
        for (std::int32_t i = 0; i < mWidth; ++i) {
            const std::int32_t x = leftToRight ? i : mWidth - 1 - i;
            std::uint8_t* pixel =
                data +
                (static_cast<std::size_t>(row) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x)) * bpp;
            for (int c = 0; c < 3; ++c) {
                // Widths of 0 or less count as 1, which keeps the shifts below within 7 bits.
                const int width = std::max(widths[c], 1);
                if (width >= 8)
                    continue;
                const int dropped = 8 - width;
                const int keptMask = 0xFF & ~((1 << dropped) - 1);
                const int value = pixel[c];
                const int wanted = value + errors[c] + (1 << (dropped - 1));
                int result;
                // The error is taken against 255, not the mask value stored, so a run of full 255
                // bytes builds up no error.
                if (wanted > 255) {
                    result = keptMask;
                    errors[c] += value - 255;
                } else if (wanted < 0) {
                    result = 0;
                    errors[c] += value;
                } else {
                    result = wanted & keptMask;
                    errors[c] += value - result;
                }
                pixel[c] = static_cast<std::uint8_t>(result);
            }
        }
    }
}

bool cTGAImage::CopyArgbPixels(std::span<std::uint32_t> out) const {
    const auto width = static_cast<std::size_t>(mWidth);
    const auto height = static_cast<std::size_t>(mHeight);
    if (mBitsPerPixel != 32 || out.size() != width * height)
        return false;
    const std::span<const std::uint8_t> data = PixelData();
    const std::size_t rowBytes = width * 4;
    for (std::size_t y = 0; y < height; ++y) {
        // The output is top row first, so files stored bottom up are read backwards: with 4 rows,
        // output row 0 comes from stored row 3.
        const std::size_t from = TopRowFirst() ? y : height - 1 - y;
        const std::uint8_t* in = data.data() + from * rowBytes;
        std::uint32_t* const row = out.data() + y * width;
        // On a little-endian machine the stored bytes already form the words, so whole rows are
        // copied; otherwise each word is put together from its bytes.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(row, in, rowBytes);
        } else {
            for (std::size_t x = 0; x < width; ++x, in += 4)
                row[x] = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
                         std::uint32_t{in[3]} << 24;
        }
    }
    return true;
}

bool cTGAImage::HasBlackPixel() const {
    if (mBitsPerPixel != 8)
        return false;
    const auto palette = Palette();
    // Bytes may follow the pixels, so the scan stops after width times height. An index the file's
    // map left unfilled counts as black.
    const auto pixels = PixelData().first(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight));
    for (const std::uint8_t index : pixels) {
        const PaletteEntry& entry = palette[index];
        if (entry[0] == 0 && entry[1] == 0 && entry[2] == 0)
            return true;
    }
    return false;
}

} // namespace Orvel
