#pragma once

// Makers of small image files for the reader tests, written with the reference libraries
// (libpng, giflib, OpenJPEG) or laid out by hand (TGA).
#include "engine/files/ImageLibImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Test {

// A read image's pixels (none when it was not read), to compare as a whole.
inline std::vector<std::uint32_t> PixelsOf(const std::unique_ptr<ImageLib::Image>& image) {
    if (image == nullptr)
        return {};
    return {image->Pixels().begin(), image->Pixels().end()};
}

struct TgaLayout {
    std::uint8_t type = 2;
    int bits = 24;
    bool topFirst = false;
    std::string_view id; // the id field's bytes, a literal
    bool colorMap = false;
};

// A TGA of the picture (0xAARRGGBB, top row first) in the given layout.
std::vector<std::uint8_t> MakeTga(const TgaLayout& layout, int width, int height,
                                  const std::vector<std::uint32_t>& pixels);

struct PngLayout {
    int bitDepth = 8;
    int colorType = 6; // PNG_COLOR_TYPE_RGB_ALPHA
    bool interlaced = false;
};

// A PNG of the picture written with libpng; 16-bit samples repeat the 8-bit value (v * 257).
std::vector<std::uint8_t> MakePng(const PngLayout& layout, int width, int height,
                                  const std::vector<std::uint32_t>& pixels);

struct GifLayout {
    int colorBits = 8;       // global table of 2^bits entries, entry i = (i, 255 - i, i * 7)
    bool localTable = false; // the image carries its own table, entry i = (255 - i, i, 0)
    bool interlaced = false;
    int transparent = -1;
    bool animated = false; // a NETSCAPE2.0 loop and a second frame follow
    bool noTable = false;
};

// A GIF of the index picture written with giflib.
std::vector<std::uint8_t> MakeGif(const GifLayout& layout, int width, int height,
                                  const std::vector<std::uint8_t>& indices);
std::uint32_t GifGlobalColor(int index);
std::uint32_t GifLocalColor(int index);

// A JPEG 2000 file (JP2 box format or raw J2K code stream) written with OpenJPEG, lossless;
// cut into tiles of tileSide x tileSide pixels when tileSide is above 0.
std::vector<std::uint8_t> MakeJpeg2000(bool jp2, int width, int height, const std::vector<std::uint32_t>& pixels,
                                       bool withAlpha, int tileSide = 0);

} // namespace Orvel::Test
