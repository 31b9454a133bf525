/*
 * Builds a display device from what SDL reports for its first display, and turns layout names into
 * pixel formats. Sizes from three sources pass through one lambda, which adds each at two depths
 * and drops repeats. The order of the sources matters: the first entry for a size and layout
 * stays, with its refresh rate, so SDL's list wins over the sizes added after it.
 */
#include "platform/ddraw/SdlDisplayModes.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace Orvel::Platform {

std::unique_ptr<DisplayDevice> MakeSdlDisplayDevice(PixelFormat desktopFormat) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) {
        return nullptr;
    }
    // A negative rate becomes 0 here; cast directly it would turn into a huge unsigned number.
    const auto refresh = static_cast<std::uint32_t>(std::max(desktop.refresh_rate, 0));
    std::vector<DisplayMode> modes;
    auto offer = [&](std::int32_t w, std::int32_t h, std::uint32_t hz) {
        for (const PixelFormat& format : {desktopFormat.bitCount == 16 ? desktopFormat : PixelFormats::kR5G6B5,
                                          desktopFormat.bitCount == 32 ? desktopFormat : PixelFormats::kX8R8G8B8}) {
            const DisplayMode mode{w, h, format, hz};
            // The refresh rate is left out of the comparison: 1920 x 1080 listed at 144 Hz and
            // then at 60 Hz stays one entry per layout, at 144 Hz.
            if (std::find_if(modes.begin(), modes.end(), [&](const DisplayMode& m) {
                    return m.width == w && m.height == h && m.format == format;
                }) == modes.end()) {
                modes.push_back(mode);
            }
        }
    };
    // SDL returns a negative count on failure; the loop then does not run and only the fixed sizes
    // and the desktop's size are offered.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0) {
            offer(mode.w, mode.h, static_cast<std::uint32_t>(std::max(mode.refresh_rate, 0)));
        }
    }
    // Full screen never switches the screen's mode: the window takes the desktop and scales
    // the picture into it, so the usual picture sizes are offered on a smaller desktop too.
    for (const auto& [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}}) {
        offer(w, h, refresh);
    }
    offer(desktop.w, desktop.h, refresh);
    return std::make_unique<DisplayDevice>(DisplayMode{desktop.w, desktop.h, desktopFormat, refresh}, std::move(modes),
                                           refresh, std::int64_t{256} << 20);
}

std::optional<PixelFormat> ParsePixelFormat(const std::string& name) {
    std::string lower = name;
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "32" || lower == "x8r8g8b8") {
        return PixelFormats::kX8R8G8B8;
    }
    if (lower == "x8b8g8r8") {
        return PixelFormats::kX8B8G8R8;
    }
    if (lower == "16" || lower == "r5g6b5") {
        return PixelFormats::kR5G6B5;
    }
    if (lower == "x1r5g5b5") {
        return PixelFormats::kX1R5G5B5;
    }
    if (lower == "b5g6r5") {
        return PixelFormats::kB5G6R5;
    }
    return std::nullopt;
}

} // namespace Orvel::Platform
