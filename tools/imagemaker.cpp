// Makes the sample data's pictures: a background, a strip of button cels, an animated
// sparkle with its own alpha picture and a tile sheet whose alpha comes from one cel.
//
//   imagemaker --out data/images
#include "engine/files/ImageFiles.h"
#include "tools/common/ToolHelp.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Painter = std::function<std::uint32_t(int x, int y)>;

// Calls paint once per pixel, row by row from the top, into one packed width * height array. False
// means the PNG could not be written, which is then already reported on stderr.
bool Write(const std::filesystem::path& folder, const char* name, int width, int height, const Painter& paint) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                paint(x, y);
    const std::string path = (folder / name).string();
    if (Orvel::WritePngFile(path, width, height, pixels))
        return true;
    std::fprintf(stderr, "imagemaker: cannot write %s\n", path.c_str());
    return false;
}

std::uint32_t Rgb(int r, int g, int b) {
    // Alpha is fixed at full. Each channel is masked, so a value out of range wraps instead of
    // clamping: 256 would come out as 0. The painters in main therefore keep their sums within 0
    // to 255.
    return 0xFF000000u | (static_cast<std::uint32_t>(r & 0xFF) << 16) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
           static_cast<std::uint32_t>(b & 0xFF);
}

// Distance from the middle of a cel, 0 in the middle and 1 at the edge's middle.
double Radius(int x, int y, int size) {
    // Pixel centres are measured, hence the 0.5. In a 16-pixel cel the corner pixel lies 7.5 off
    // the middle both ways, which gives about 1.33, so corners go beyond 1.
    const double half = size / 2.0;
    return std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
}

} // namespace

constexpr std::string_view kHelp =
    "imagemaker: makes the sample data's pictures (a background, button cels, an animated\n"
    "sparkle with its alpha picture, a tile sheet with its alpha cel) as PNG files.\n"
    "\n"
    "usage: imagemaker --out FOLDER\n"
    "\n"
    "  --out FOLDER  where the pictures go (made when missing)\n"
    "  --help        this text\n";

int main(int argc, char** argv) {
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0)
        return Orvel::Tools::UsageError(kHelp);
    const std::filesystem::path folder = argv[2];
    std::error_code code;
    std::filesystem::create_directories(folder, code);

    // The && chain stops at the first picture that fails; the later ones are then not made.
    const bool written =
        Write(folder, "background.png", 320, 240,
              [](int x, int y) { return Rgb(40 + y * 160 / 240, 90 + x * 100 / 320, 160); }) &&
        Write(folder, "buttons.png", 288, 32,
              [](int x, int y) {
                  const int cel = x / 96;
                  const bool edge = x % 96 < 2 || x % 96 > 93 || y < 2 || y > 29;
                  return edge ? Rgb(30, 30, 30) : Rgb(120 + cel * 50, 80 + cel * 30, 60);
              }) &&
        Write(folder, "sparkle.png", 64, 16, [](int x, int) { return Rgb(255, 220 - (x / 16) * 40, 80); }) &&
        Write(folder, "sparkle_alpha.png", 64, 16,
              [](int x, int y) {
                  // The factor is 1, 1.25, 1.5 and 1.75 for the four cels, so the spot shrinks: in
                  // the last cel it ends at a radius of 1 / 1.75, about 0.57.
                  const double r = Radius(x % 16, y, 16) * (1.0 + (x / 16) * 0.25);
                  // Without the cut at 1 a corner of the first cel would give about -83, which
                  // Rgb's mask turns into a bright 173.
                  const int alpha = r >= 1.0 ? 0 : static_cast<int>(255.0 * (1.0 - r));
                  return Rgb(alpha, alpha, alpha);
              }) &&
        Write(folder, "tiles.png", 64, 64,
              [](int x, int y) { return ((x / 32) + (y / 32)) % 2 == 0 ? Rgb(200, 170, 120) : Rgb(150, 110, 70); }) &&
        Write(folder, "tile_alpha.png", 32, 32, [](int x, int y) {
            // A hard-edged disc, with the alpha carried as grey in an opaque picture.
            const int alpha = Radius(x, y, 32) > 1.0 ? 0 : 255;
            return Rgb(alpha, alpha, alpha);
        });
    if (!written)
        return 1;
    std::printf("%s: 6 pictures\n", folder.string().c_str());
    return 0;
}
