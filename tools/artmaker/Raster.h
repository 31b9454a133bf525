#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Artmaker {

// Straight (not premultiplied) 0xAARRGGBB pixels, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Renders an SVG document with librsvg. A width or height of 0 takes the document's own size.
// Fails with a reason in error.
bool RenderSvg(std::string_view svg, int width, int height, Pixels& out, std::string& error);

// Writes by the path's extension: ".tga" (32-bit uncompressed, top row first), ".jpg" (no
// alpha) or anything else as PNG. Creates the folders on the way.
bool WritePicture(const std::string& path, const Pixels& pixels, std::string& error);

// Uncompressed 32-bit true-colour TGA bytes with the alpha channel, top row first.
std::vector<std::uint8_t> EncodeTga(const Pixels& pixels);

} // namespace Artmaker
