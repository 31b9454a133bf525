#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

namespace Platform {
class PathResolver;
}

class ImageHost;
class MemoryImage;

// The memory one image holds, in bytes, by form.
struct ImageMemoryFigures {
    std::int32_t bits = 0;
    std::int32_t palette = 0;
    std::int32_t surface = 0;
    std::int32_t texture = 0;
    std::int32_t nativeAlpha = 0;
    std::int32_t rlAlpha = 0;
    std::int32_t rlAdditive = 0;
    bool hasTextureGrid = false;
    std::int32_t textureFormat = 0;

    std::int32_t Total() const { return bits + palette + surface + texture + nativeAlpha + rlAlpha + rlAdditive; }
};

// One row of the dump page.
struct ImageDumpRow {
    ImageMemoryFigures figures;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool isVolatile = false;
    bool forced = false;
    bool hasAlpha = false;
    bool hasTrans = false;
    std::string name;
};

// The image dump: rebuilds the folder "_dump" of the application-data folder with the page
// "imagelist.html", which lists every live image of the host by memory use, largest first,
// and beside it each image as "img%04d.png" and a 64 x 64 thumbnail "thumb%04d.jpg".
class ImageDump {
public:
    static constexpr const char* kFolderName = "_dump";
    static constexpr std::int32_t kThumbnailSize = 64;

    static ImageMemoryFigures Measure(MemoryImage& image);
    // "A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8", or empty for another code.
    static std::string_view TextureFormatName(std::int32_t code);
    // & < > " as entities: image names come from data files.
    static std::string EscapeHtml(std::string_view text);
    // Nearest-pixel sample of the source into 64 x 64 pixels; a source without pixels gives
    // a blank (white) thumbnail.
    static void SampleThumbnail(std::span<const std::uint32_t> source, std::int32_t width, std::int32_t height,
                                std::span<std::uint32_t> thumbnail);
    // The page for the rows in their order, stamped with the local time of `now`.
    static std::string BuildPage(std::span<const ImageDumpRow> rows, std::time_t now);

    // Writes the dump. The host's display lock is held throughout, so the loading thread
    // can neither add nor free images during the walk.
    static void Write(ImageHost& host, const Platform::PathResolver& files, const std::string& appDataFolder,
                      std::time_t now);
};

} // namespace Orvel
