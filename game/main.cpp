// Until the game runs here, the program opens the main window and shows a test picture
// of its own through the platform layer: a gradient, a white border, a checkerboard in
// the middle and a bar that moves along the bottom. Escape or closing the window ends it.
//
//   orvel [--frames N] [--screenshot file.bmp] [--width W] [--height H] [--fullscreen] [--headless]
//         [--display FORMAT]
//
// --frames ends after N frames; --screenshot then saves what the window shows as a BMP.
// --display runs on the engine's DirectDraw display instead, with a desktop in the given
// layout (32, x8r8g8b8, x8b8g8r8, 16, r5g6b5, x1r5g5b5, b5g6r5), showing its own scene.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/DisplayShowcase.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "platform/ddraw/DisplayDevice.h"
#include "platform/ddraw/SdlDisplayModes.h"

namespace {

using namespace Orvel::Platform;

struct Options {
    std::optional<long> frames;
    std::string screenshot;
    std::int32_t width = 640;
    std::int32_t height = 480;
    bool fullscreen = false;
    bool headless = false;
    std::optional<PixelFormat> display; // the DirectDraw road's desktop layout
};

bool ParseNumber(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "--frames" && hasValue && ParseNumber(argv[i + 1], 1, 1000000, number)) {
            options.frames = number;
            ++i;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (arg == "--width" && hasValue && ParseNumber(argv[i + 1], 64, 4096, number)) {
            options.width = static_cast<std::int32_t>(number);
            ++i;
        } else if (arg == "--height" && hasValue && ParseNumber(argv[i + 1], 64, 4096, number)) {
            options.height = static_cast<std::int32_t>(number);
            ++i;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--display" && hasValue && ParsePixelFormat(argv[i + 1])) {
            options.display = ParsePixelFormat(argv[++i]);
        } else {
            std::fprintf(stderr, "orvel: unknown or incomplete option %s\n", arg.c_str());
            return std::nullopt;
        }
    }
    return options;
}

// The test picture. Kept in step with tests/e2e/WindowFrame.cmake, which checks it.
void DrawFrame(std::vector<std::uint32_t>& pixels, std::int32_t width, std::int32_t height, long frame) {
    constexpr std::int32_t kBorder = 8;
    constexpr std::int32_t kSquare = 16;
    const std::int32_t barX = kBorder + static_cast<std::int32_t>((frame * 4) % (width - 2 * kBorder - 4));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t colour = 0;
            const bool border = x < kBorder || y < kBorder || x >= width - kBorder || y >= height - kBorder;
            const bool middle = x >= width / 4 && x < width * 3 / 4 && y >= height / 4 && y < height * 3 / 4;
            const bool bar = y >= height - 40 && y < height - 16 && x >= barX && x < barX + 4;
            if (border) {
                colour = 0xFFFFFFFFu;
            } else if (middle) {
                const std::int32_t cell = (x - width / 4) / kSquare + (y - height / 4) / kSquare;
                colour = (cell % 2) == 0 ? 0xFF202020u : 0xFFFFC000u;
            } else if (bar) {
                colour = 0xFF00FFFFu;
            } else {
                const auto red = static_cast<std::uint32_t>(x * 255 / (width - 1));
                const auto green = static_cast<std::uint32_t>(y * 255 / (height - 1));
                colour = 0xFF000000u | (red << 16) | (green << 8) | 0x80u;
            }
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                colour;
        }
    }
}

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit bottom-up BMP.
bool SaveBmp(const std::string& path, const std::vector<std::uint32_t>& pixels, std::int32_t width,
             std::int32_t height) {
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::string out;
    out += "BM";
    PutLe(out, 54 + dataBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(width), 4);
    PutLe(out, static_cast<std::uint32_t>(height), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, dataBytes, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (std::int32_t y = height - 1; y >= 0; --y) {
        std::string row;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t p =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            row += static_cast<char>(p & 0xFF);
            row += static_cast<char>((p >> 8) & 0xFF);
            row += static_cast<char>((p >> 16) & 0xFF);
        }
        row.resize(rowBytes, '\0');
        out += row;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return 2;

    const std::unique_ptr<PlatformServices> platform =
        options->headless ? PlatformServices::CreateHeadless() : PlatformServices::CreateSdl();
    Window& window = platform->GetWindow();
    EventSource& events = platform->Events();

    WindowSettings settings;
    settings.title = u"Orvel \u2014 frame test";
    settings.width = options->width;
    settings.height = options->height;
    settings.windowed = !options->fullscreen;
    if (!window.Create(settings)) {
        std::fprintf(stderr, "orvel: cannot open the window\n");
        return 1;
    }
    window.Show();

    std::unique_ptr<Orvel::DisplayShowcase> showcase;
    if (options->display) {
        std::unique_ptr<DisplayDevice> device = options->headless
                                                    ? DisplayDevice::MakeHeadless(1280, 1024, *options->display)
                                                    : MakeSdlDisplayDevice(*options->display);
        if (!device) {
            std::fprintf(stderr, "orvel: no display to run on\n");
            return 1;
        }
        showcase = std::make_unique<Orvel::DisplayShowcase>(window, std::move(device));
        std::string error;
        if (!showcase->Start(options->width, options->height, !options->fullscreen, error)) {
            std::fprintf(stderr, "orvel: the display failed: %s\n", error.c_str());
            return 1;
        }
    }

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(options->width) *
                                      static_cast<std::size_t>(options->height));
    constexpr std::uint32_t kFrameTime = 10;
    bool running = true;
    long frame = 0;
    while (running) {
        WindowMessage message;
        while (events.Poll(message)) {
            if (message.message == WM_CLOSE || (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE))
                running = false;
        }
        if (!running)
            break;
        if (showcase) {
            if (!showcase->DrawFrame(frame))
                std::fprintf(stderr, "orvel: frame %ld was not shown\n", frame);
        } else {
            DrawFrame(pixels, options->width, options->height, frame);
            window.Present({pixels, options->width, options->height, options->width});
        }
        ++frame;
        if (options->frames && frame >= *options->frames)
            break;
        events.Wait(kFrameTime);
    }

    if (!options->screenshot.empty()) {
        std::vector<std::uint32_t> shown;
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (!window.ReadBack(shown, width, height) || !SaveBmp(options->screenshot, shown, width, height)) {
            std::fprintf(stderr, "orvel: cannot save the screenshot %s\n", options->screenshot.c_str());
            return 1;
        }
    }
    showcase.reset();
    window.Destroy();
    return 0;
}
