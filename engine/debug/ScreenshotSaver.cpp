#include "engine/debug/ScreenshotSaver.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/common/CriticalSectionLock.h"
#include "engine/common/FolderHelpers.h"
#include "engine/common/StringFormatting.h"
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/files/ImageFiles.h"
#include "platform/PathResolver.h"

namespace Orvel {

namespace {

constexpr std::string_view kPrefix = "image";

// The surface's picture as opaque pixels. The draw surface is taken out of the display
// while a temporary image reads it, so the image does not count as the screen (whose
// surface is not read in software in 3D mode); the display lock keeps the cursor thread
// off the display meanwhile.
std::vector<std::uint32_t> ReadDrawSurface(DDInterface& display, std::int32_t& width, std::int32_t& height) {
    std::vector<std::uint32_t> pixels;
    const std::lock_guard guard(display.GetDisplayLock());
    std::shared_ptr<Platform::DirectDrawSurface> surface = display.ExchangeDrawSurface(nullptr);
    if (surface == nullptr)
        return pixels;
    {
        DDImage reader(display);
        reader.AdoptSurface(surface);
        if (const std::uint32_t* read = reader.GetPixels(); read != nullptr) {
            width = reader.GetWidth();
            height = reader.GetHeight();
            pixels.assign(read, read + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        }
        reader.DropSurface();
    }
    display.ExchangeDrawSurface(std::move(surface));
    return pixels;
}

} // namespace

std::int32_t ScreenshotSaver::NextNumber(std::span<const Platform::FolderEntry> entries) {
    std::int64_t largest = 0;
    for (const Platform::FolderEntry& entry : entries) {
        if (!entry.name.starts_with(kPrefix))
            continue;
        const char* digits = entry.name.c_str() + kPrefix.size();
        char* end = nullptr;
        errno = 0;
        const long long number = std::strtoll(digits, &end, 10);
        if (end == digits || errno == ERANGE)
            continue;
        largest = std::max(largest, static_cast<std::int64_t>(number));
    }
    // A number at the top of the range cannot grow: the last one is written again.
    return static_cast<std::int32_t>(std::min<std::int64_t>(largest + 1, std::numeric_limits<std::int32_t>::max()));
}

std::string ScreenshotSaver::Save(DDInterface& display, const Platform::PathResolver& files,
                                  const std::string& appDataFolder) {
    if (display.GetDrawSurface() == nullptr)
        return {};
    const std::string folder = appDataFolder + kFolderName;
    CreateFolderPath(files, folder);
    const std::vector<Platform::FolderEntry> entries = files.Find(folder + "/*.png");
    const std::string path = folder + "/" + std::string(kPrefix) + FormatString("%d.png", NextNumber(entries));

    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::vector<std::uint32_t> pixels = ReadDrawSurface(display, width, height);
    if (pixels.empty())
        return {};
    if (!WritePngFile(files.WritePath(path).string(), width, height, pixels))
        return {};
    return path;
}

} // namespace Orvel
