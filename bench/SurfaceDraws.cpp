// The display image's surface routines (drawing straight into a locked DirectDraw surface)
// side by side with the software references on the same pictures and surface layouts:
// pixman's bilinear rotation composited OVER, SDL2's scaled blit with blending, SDL_FillRect
// and SDL_BlitSurface. Prints "RATIO <case> <ours/reference>" (time ratio, lower is better).
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"
#include "platform/ddraw/DirectDrawSurface.h"
#include "platform/ddraw/DisplayDevice.h"
#include "platform/headless/HeadlessWindow.h"

#include "bench/support/RatioReporter.h"
#include "bench/support/SpritePixels.h"
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvel::Color;
using Orvel::DDImage;
using Orvel::DDInterface;
using Orvel::MemoryImage;
using Orvel::Rect;
using OrvelBench::MakeSprite;
using OrvelBench::Premultiplied;
namespace Platform = Orvel::Platform;

constexpr std::int32_t kScreenW = 1024;
constexpr std::int32_t kScreenH = 768;
constexpr std::int32_t kSprite = 256;
constexpr double kAngle = 0.5; // radians
const Rect kScreen(0, 0, kScreenW, kScreenH);
const Rect kStretchTo(100, 100, 600, 450);

// An application stand-in: the display answers the format questions; no shared images.
class BenchImageHost : public Orvel::ImageHost {
public:
    const DDInterface* mDisplay = nullptr;
    const Orvel::NativeDisplay& GetDisplayFormat() const override {
        return mDisplay != nullptr ? *mDisplay : GetSoftwareFormat();
    }

protected:
    std::unique_ptr<MemoryImage> CreateSharedImage(const std::string&) override {
        return std::make_unique<MemoryImage>();
    }
};

// A windowed display on a headless desktop of the given layout and a screen-sized display
// image whose picture lives in its surface.
struct Surfaces {
    BenchImageHost host;
    std::unique_ptr<Platform::DisplayDevice> device;
    Platform::HeadlessWindow window{{0, 0, 1600, 1200}};
    std::unique_ptr<DDInterface> display;
    std::unique_ptr<DDImage> screen;
    std::unique_ptr<MemoryImage> sprite;

    explicit Surfaces(Platform::PixelFormat format) {
        device = Platform::DisplayDevice::MakeHeadless(1600, 1200, format);
        display = std::make_unique<DDInterface>(host, *device);
        display->Settings().mWidth = kScreenW;
        display->Settings().mHeight = kScreenH;
        Platform::WindowSettings settings;
        settings.width = kScreenW;
        settings.height = kScreenH;
        if (!window.Create(settings) || display->InitDisplay(&window, true) != DDInterface::RESULT_OK) {
            std::fprintf(stderr, "display: %s\n", display->GetErrorText().c_str());
            std::abort();
        }
        host.mDisplay = display.get();
        screen = std::make_unique<DDImage>(*display);
        const std::vector<std::uint32_t> black(static_cast<std::size_t>(kScreenW * kScreenH), 0xFF000000u);
        screen->SetPixels(black.data(), kScreenW, kScreenH, true);
        screen->FillRect(Rect(0, 0, 1, 1), Color(0, 0, 0, 255), 0); // moves the picture into the surface
        if (screen->GetSurface() == nullptr || screen->mBits != nullptr) {
            std::fprintf(stderr, "display: the screen image has no surface\n");
            std::abort();
        }
        const std::vector<std::uint32_t> pixels = MakeSprite(kSprite, kSprite);
        sprite = std::make_unique<MemoryImage>();
        sprite->SetPixels(pixels.data(), kSprite, kSprite, true);
    }
    ~Surfaces() {
        screen.reset();
        display.reset();
    }
};

Platform::PixelFormat Layout(bool rgb565) {
    return rgb565 ? Platform::PixelFormats::kR5G6B5 : Platform::PixelFormats::kX8R8G8B8;
}

// --- Ours -------------------------------------------------------------------------------

void OursRotated(benchmark::State& state, bool rgb565) {
    Surfaces s(Layout(rgb565));
    for (auto _ : state) {
        s.screen->DrawImageRotated(s.sprite.get(), 384.0f, 256.0f, Rect(0, 0, kSprite, kSprite), kScreen,
                                   Orvel::gWhiteColor, 0, kAngle, kSprite / 2.0f, kSprite / 2.0f);
        benchmark::ClobberMemory();
    }
}

void OursStretchNearest(benchmark::State& state) {
    Surfaces s(Layout(false));
    for (auto _ : state) {
        s.screen->DrawImageStretched(s.sprite.get(), kStretchTo, Rect(0, 0, kSprite, kSprite), kScreen,
                                     Orvel::gWhiteColor, 0, true);
        benchmark::ClobberMemory();
    }
}

void OursFill(benchmark::State& state, bool rgb565) {
    Surfaces s(Layout(rgb565));
    const Color colour(40, 120, 200, 255);
    for (auto _ : state) {
        s.screen->FillRect(kScreen, colour, 0);
        benchmark::ClobberMemory();
    }
}

void OursAlphaBlit(benchmark::State& state, bool rgb565) {
    Surfaces s(Layout(rgb565));
    for (auto _ : state) {
        s.screen->DrawImage(s.sprite.get(), 300, 200, Rect(0, 0, kSprite, kSprite), Orvel::gWhiteColor, 0);
        benchmark::ClobberMemory();
    }
}

// --- References -------------------------------------------------------------------------

// pixman: premultiplied source, bilinear filter, the same rotation about the sprite's centre
// placed where ours puts it, OVER onto the covered box of the destination.
void PixmanRotated(benchmark::State& state, bool rgb565) {
    std::vector<std::uint32_t> source = Premultiplied(MakeSprite(kSprite, kSprite));
    std::vector<std::uint32_t> dest(static_cast<std::size_t>(kScreenW * kScreenH), 0);
    pixman_image_t* const src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, source.data(), kSprite * 4);
    pixman_image_t* const dst = pixman_image_create_bits(rgb565 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, kScreenW, kScreenH,
                                                         dest.data(), kScreenW * 4);
    const double c = std::cos(kAngle);
    const double sn = std::sin(kAngle);
    const double cx = 384.0 + kSprite / 2.0;
    const double cy = 256.0 + kSprite / 2.0;
    // Destination to source: translate to the centre, rotate back, translate to the sprite's centre.
    pixman_transform_t t{};
    t.matrix[0][0] = pixman_double_to_fixed(c);
    t.matrix[0][1] = pixman_double_to_fixed(sn);
    t.matrix[0][2] = pixman_double_to_fixed(kSprite / 2.0 - (c * cx + sn * cy));
    t.matrix[1][0] = pixman_double_to_fixed(-sn);
    t.matrix[1][1] = pixman_double_to_fixed(c);
    t.matrix[1][2] = pixman_double_to_fixed(kSprite / 2.0 - (-sn * cx + c * cy));
    t.matrix[2][2] = pixman_fixed_1;
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    const double half = kSprite / 2.0 * (std::fabs(c) + std::fabs(sn));
    const auto x0 = static_cast<std::int32_t>(std::floor(cx - half));
    const auto y0 = static_cast<std::int32_t>(std::floor(cy - half));
    const auto size = static_cast<std::int32_t>(std::ceil(2 * half)) + 1;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, x0, y0, 0, 0, x0, y0, size, size);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

struct SdlPictures {
    std::vector<std::uint32_t> spritePixels = MakeSprite(kSprite, kSprite);
    std::vector<std::uint32_t> screenPixels = std::vector<std::uint32_t>(static_cast<std::size_t>(kScreenW * kScreenH));
    SDL_Surface* sprite = nullptr;
    SDL_Surface* screen = nullptr;

    explicit SdlPictures(bool rgb565) {
        sprite = SDL_CreateRGBSurfaceWithFormatFrom(spritePixels.data(), kSprite, kSprite, 32, kSprite * 4,
                                                    SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
        screen = rgb565 ? SDL_CreateRGBSurfaceWithFormatFrom(screenPixels.data(), kScreenW, kScreenH, 16, kScreenW * 2,
                                                             SDL_PIXELFORMAT_RGB565)
                        : SDL_CreateRGBSurfaceWithFormatFrom(screenPixels.data(), kScreenW, kScreenH, 32, kScreenW * 4,
                                                             SDL_PIXELFORMAT_RGB888);
    }
    ~SdlPictures() {
        SDL_FreeSurface(sprite);
        SDL_FreeSurface(screen);
    }
};

void SdlStretchBlend(benchmark::State& state) {
    SdlPictures p(false);
    SDL_Rect from{0, 0, kSprite, kSprite};
    for (auto _ : state) {
        SDL_Rect to{kStretchTo.mX, kStretchTo.mY, kStretchTo.mWidth, kStretchTo.mHeight};
        SDL_BlitScaled(p.sprite, &from, p.screen, &to);
        benchmark::ClobberMemory();
    }
}

void SdlFill(benchmark::State& state, bool rgb565) {
    SdlPictures p(rgb565);
    const Uint32 colour = SDL_MapRGB(p.screen->format, 40, 120, 200);
    for (auto _ : state) {
        SDL_FillRect(p.screen, nullptr, colour);
        benchmark::ClobberMemory();
    }
}

void SdlAlphaBlit(benchmark::State& state, bool rgb565) {
    SdlPictures p(rgb565);
    SDL_Rect from{0, 0, kSprite, kSprite};
    for (auto _ : state) {
        SDL_Rect to{300, 200, kSprite, kSprite};
        SDL_BlitSurface(p.sprite, &from, p.screen, &to);
        benchmark::ClobberMemory();
    }
}

void RegisterAll() {
    for (const bool rgb565 : {false, true}) {
        const std::string suffix = rgb565 ? "565" : "Xrgb";
        benchmark::RegisterBenchmark(("OursRotated" + suffix).c_str(), OursRotated, rgb565);
        benchmark::RegisterBenchmark(("PixmanRotated" + suffix).c_str(), PixmanRotated, rgb565);
        benchmark::RegisterBenchmark(("OursFill" + suffix).c_str(), OursFill, rgb565);
        benchmark::RegisterBenchmark(("SdlFill" + suffix).c_str(), SdlFill, rgb565);
        benchmark::RegisterBenchmark(("OursAlphaBlit" + suffix).c_str(), OursAlphaBlit, rgb565);
        benchmark::RegisterBenchmark(("SdlAlphaBlit" + suffix).c_str(), SdlAlphaBlit, rgb565);
    }
    benchmark::RegisterBenchmark("OursStretchNearestXrgb", OursStretchNearest);
    benchmark::RegisterBenchmark("SdlStretchBlendXrgb", SdlStretchBlend);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    OrvelBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* layout : {"Xrgb", "565"}) {
        const std::string l = layout;
        reporter.PrintRatio("rotated_bilinear_" + l + "_vs_pixman", "OursRotated" + l, "PixmanRotated" + l);
        reporter.PrintRatio("fill_" + l + "_vs_SDL_FillRect", "OursFill" + l, "SdlFill" + l);
        reporter.PrintRatio("alpha_blit_" + l + "_vs_SDL_BlitSurface", "OursAlphaBlit" + l, "SdlAlphaBlit" + l);
    }
    reporter.PrintRatio("stretch_nearest_Xrgb_vs_SDL_BlitScaled", "OursStretchNearestXrgb", "SdlStretchBlendXrgb");
    benchmark::Shutdown();
    return 0;
}
