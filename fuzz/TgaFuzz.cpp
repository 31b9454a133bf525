// TGA files: the header checks and every region copy.
#include "engine/files/ImageFiles.h"
#include "engine/files/cTGAImage.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Orvel::cTGAImage reader;
    // Zero means success here, so any other result ends the run.
    if (reader.LoadFromMemory(std::vector<std::uint8_t>(data, data + size)) != 0)
        return 0;
    const std::int32_t width = reader.GetWidth();
    const std::int32_t height = reader.GetHeight();
    // The product is taken in 64 bits so that large sizes can't overflow it. The limit is 4194304
    // pixels, which 2048 by 2048 just meets, or 16 MiB of output.
    if (static_cast<std::int64_t>(width) * height > (1 << 22))
        return 0;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    Orvel::ImageRegion region;
    region.srcWidth = width;
    region.srcHeight = height;
    region.dest = reinterpret_cast<std::uint8_t*>(pixels.data());
    region.destBytesPerRow = width * 4;
    reader.CopyColorRegion(region, {8, 16}, {8, 8}, {8, 0}, {8, 24});
    reader.CopyAlphaRegion(region, {8, 24});
    reader.CopyIndexedRegion(region, {8, 24});
    // Shrunk and mirrored.
    region.srcWidth = -width;
    // Rounding up keeps a one-pixel image at one pixel: 5 by 7 becomes 3 by 3, 1 by 1 stays 1 by
    // 1. The row stride set above still applies.
    region.destWidth = (width + 1) / 2;
    region.destHeight = (height + 2) / 3;
    reader.CopyColorRegion(region, {5, 11}, {6, 5}, {5, 0}, {0, 0});
    reader.HasBlackPixel();
    reader.ReduceColorDepth(5, 6, 5);
    return 0;
}
