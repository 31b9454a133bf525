// The memory image's blitters side by side with SDL2's software blitters and pixman on
// the same pictures. Prints "RATIO <case> <ours/reference>" (time ratio, lower is better).
#include "engine/graphics/Color.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"

#include "bench/support/RatioReporter.h"
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvel::Color;
using Orvel::MemoryImage;
using Orvel::Rect;

// A sprite sheet of transparent, partial and opaque pixels in bands and blobs.
std::vector<std::uint32_t> MakeSprite(std::int32_t width, std::int32_t height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    std::uint32_t seed = 12345;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const std::int32_t cx = x % 64 - 32;
            const std::int32_t cy = y % 64 - 32;
            const std::int32_t d = cx * cx + cy * cy;
            std::uint32_t alpha = d < 400 ? 255 : d < 700 ? (700 - d) * 255 / 300 : 0;
            const std::uint32_t rgb = (seed >> 8) & 0x00FFFFFFu;
            pixels[static_cast<std::size_t>(y * width + x)] = (alpha << 24) | rgb;
        }
    }
    return pixels;
}

std::vector<std::uint32_t> MakeOpaque(std::int32_t width, std::int32_t height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    return pixels;
}

std::vector<std::uint32_t> Premultiplied(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint32_t> out(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p >> 24;
        auto c = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255; };
        out[i] = (a << 24) | (c(16) << 16) | (c(8) << 8) | c(0);
    }
    return out;
}

std::unique_ptr<MemoryImage> MakeImage(const std::vector<std::uint32_t>& pixels, std::int32_t width) {
    auto image = std::make_unique<MemoryImage>();
    image->SetPixels(pixels.data(), width, static_cast<std::int32_t>(pixels.size()) / width, true);
    return image;
}

SDL_Surface* MakeSurface(std::vector<std::uint32_t>& pixels, std::int32_t width, Uint32 format) {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, static_cast<int>(pixels.size()) / width, 32,
                                              width * 4, format);
}

pixman_image_t* MakePixman(std::vector<std::uint32_t>& pixels, std::int32_t width, pixman_format_code_t format) {
    return pixman_image_create_bits(format, width, static_cast<int>(pixels.size()) / width, pixels.data(), width * 4);
}

struct Pictures {
    static constexpr std::int32_t kScreenW = 1024;
    static constexpr std::int32_t kScreenH = 768;
    std::vector<std::uint32_t> screen = MakeOpaque(kScreenW, kScreenH);
    std::vector<std::uint32_t> screenCopy = screen;
    std::vector<std::uint32_t> opaque = MakeOpaque(kScreenW, kScreenH);
    std::vector<std::uint32_t> sprite = MakeSprite(512, 512);
    std::vector<std::uint32_t> spritePremultiplied = Premultiplied(sprite);
    std::vector<std::uint32_t> small = MakeSprite(256, 256);
    std::vector<std::uint32_t> smallPremultiplied = Premultiplied(small);
    std::vector<std::uint32_t> large = MakeSprite(800, 600);
    std::vector<std::uint32_t> largePremultiplied = Premultiplied(large);
    std::vector<std::uint32_t> smallOpaque = MakeOpaque(256, 256);
    std::vector<std::uint32_t> largeOpaque = MakeOpaque(800, 600);
};

Pictures& Shared() {
    static Pictures pictures;
    return pictures;
}

// Ours.
void OursOpaqueBlit(benchmark::State& state) {
    auto dest = MakeImage(Shared().screen, Pictures::kScreenW);
    auto source = MakeImage(Shared().opaque, Pictures::kScreenW);
    for (auto _ : state) {
        dest->DrawImage(source.get(), 0, 0, Rect(0, 0, 1024, 768), Orvel::gWhiteColor, 0);
        benchmark::DoNotOptimize(dest->mBits[0]);
    }
}

void OursAlphaBlit(benchmark::State& state) {
    auto dest = MakeImage(Shared().screen, Pictures::kScreenW);
    auto source = MakeImage(Shared().sprite, 512);
    for (auto _ : state) {
        dest->DrawImage(source.get(), 100, 100, Rect(0, 0, 512, 512), Orvel::gWhiteColor, 0);
        benchmark::DoNotOptimize(dest->mBits[0]);
    }
}

void OursAdditiveBlit(benchmark::State& state) {
    auto dest = MakeImage(Shared().screen, Pictures::kScreenW);
    auto source = MakeImage(Shared().sprite, 512);
    for (auto _ : state) {
        dest->DrawImage(source.get(), 100, 100, Rect(0, 0, 512, 512), Orvel::gWhiteColor, 1);
        benchmark::DoNotOptimize(dest->mBits[0]);
    }
}

void OursStretch(benchmark::State& state, bool fast, bool enlarge) {
    auto dest = MakeImage(Shared().screen, Pictures::kScreenW);
    auto source = enlarge ? MakeImage(Shared().small, 256) : MakeImage(Shared().large, 800);
    const Rect sourceRect = enlarge ? Rect(0, 0, 256, 256) : Rect(0, 0, 800, 600);
    const Rect destRect = enlarge ? Rect(0, 0, 800, 600) : Rect(0, 0, 200, 150);
    for (auto _ : state) {
        dest->DrawImageStretched(source.get(), destRect, sourceRect, Rect(0, 0, 1024, 768), Orvel::gWhiteColor, 0,
                                 fast);
        benchmark::DoNotOptimize(dest->mBits[0]);
    }
}

void OursAlphaFill(benchmark::State& state) {
    auto dest = MakeImage(Shared().screen, Pictures::kScreenW);
    for (auto _ : state) {
        dest->FillRect(Rect(100, 100, 800, 600), Color(40, 80, 160, 128), 0);
        benchmark::DoNotOptimize(dest->mBits[0]);
    }
}

// SDL2.
void SdlBlit(benchmark::State& state, SDL_BlendMode mode, bool opaqueSource) {
    Pictures& p = Shared();
    SDL_Surface* dest = MakeSurface(p.screen, Pictures::kScreenW, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* source = opaqueSource ? MakeSurface(p.opaque, Pictures::kScreenW, SDL_PIXELFORMAT_XRGB8888)
                                       : MakeSurface(p.sprite, 512, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(source, mode);
    SDL_Rect at{opaqueSource ? 0 : 100, opaqueSource ? 0 : 100, 0, 0};
    for (auto _ : state) {
        SDL_Rect target = at;
        SDL_BlitSurface(source, nullptr, dest, &target);
        benchmark::DoNotOptimize(p.screen[0]);
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(dest);
}

void SdlStretch(benchmark::State& state, bool fast, bool enlarge) {
    Pictures& p = Shared();
    SDL_Surface* dest = MakeSurface(p.screen, Pictures::kScreenW, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* source = enlarge ? MakeSurface(p.small, 256, SDL_PIXELFORMAT_ARGB8888)
                                  : MakeSurface(p.large, 800, SDL_PIXELFORMAT_ARGB8888);
    // The linear stretch works within one format and does not blend.
    SDL_Surface* linearSource = enlarge ? MakeSurface(p.smallOpaque, 256, SDL_PIXELFORMAT_XRGB8888)
                                        : MakeSurface(p.largeOpaque, 800, SDL_PIXELFORMAT_XRGB8888);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
    const SDL_Rect destRect = enlarge ? SDL_Rect{0, 0, 800, 600} : SDL_Rect{0, 0, 200, 150};
    for (auto _ : state) {
        SDL_Rect target = destRect;
        if (fast) {
            SDL_BlitScaled(source, nullptr, dest, &target);
        } else {
            SDL_SoftStretchLinear(linearSource, nullptr, dest, &target);
        }
        benchmark::DoNotOptimize(p.screen[0]);
    }
    SDL_FreeSurface(linearSource);
    SDL_FreeSurface(source);
    SDL_FreeSurface(dest);
}

void SdlAlphaFill(benchmark::State& state) {
    Pictures& p = Shared();
    SDL_Surface* dest = MakeSurface(p.screen, Pictures::kScreenW, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(dest);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 40, 80, 160, 128);
    const SDL_Rect rect{100, 100, 800, 600};
    for (auto _ : state) {
        SDL_RenderFillRect(renderer, &rect);
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(p.screen[0]);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(dest);
}

void Memcpy(benchmark::State& state) {
    Pictures& p = Shared();
    for (auto _ : state) {
        std::memcpy(p.screen.data(), p.opaque.data(), p.opaque.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(p.screen[0]);
    }
}

// pixman.
void PixmanComposite(benchmark::State& state, pixman_op_t op, std::vector<std::uint32_t>& source,
                     std::int32_t sourceWidth, std::int32_t destWidth, std::int32_t destHeight, bool bilinear) {
    Pictures& p = Shared();
    pixman_image_t* dest = MakePixman(p.screen, Pictures::kScreenW, PIXMAN_x8r8g8b8);
    pixman_image_t* src = MakePixman(source, sourceWidth, PIXMAN_a8r8g8b8);
    const std::int32_t sourceHeight = static_cast<std::int32_t>(source.size()) / sourceWidth;
    if (destWidth != sourceWidth || destHeight != sourceHeight) {
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(sourceWidth) / destWidth),
                                    pixman_double_to_fixed(static_cast<double>(sourceHeight) / destHeight));
        pixman_image_set_transform(src, &transform);
        pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    const std::int32_t at = destWidth == sourceWidth ? 100 : 0;
    for (auto _ : state) {
        pixman_image_composite32(op, src, nullptr, dest, 0, 0, 0, 0, at, at, destWidth, destHeight);
        benchmark::DoNotOptimize(p.screen[0]);
    }
    pixman_image_unref(src);
    pixman_image_unref(dest);
}

void PixmanAlphaFill(benchmark::State& state) {
    Pictures& p = Shared();
    pixman_image_t* dest = MakePixman(p.screen, Pictures::kScreenW, PIXMAN_x8r8g8b8);
    // Premultiplied (40, 80, 160) at alpha 128, 16 bits per channel.
    const pixman_color_t color{40 * 128 * 257 / 255, 80 * 128 * 257 / 255, 160 * 128 * 257 / 255, 128 * 257};
    const pixman_rectangle16_t rect{100, 100, 800, 600};
    for (auto _ : state) {
        pixman_image_fill_rectangles(PIXMAN_OP_OVER, dest, &color, 1, &rect);
        benchmark::DoNotOptimize(p.screen[0]);
    }
    pixman_image_unref(dest);
}

// Collects the time of every run by name.

void Register() {
    auto reg = [](const char* name, auto fn) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
    };
    Pictures& p = Shared();
    reg("ours/opaque_blit", OursOpaqueBlit);
    reg("sdl/opaque_blit", [](benchmark::State& s) { SdlBlit(s, SDL_BLENDMODE_NONE, true); });
    reg("memcpy/opaque_blit", Memcpy);
    reg("ours/alpha_blit", OursAlphaBlit);
    reg("sdl/alpha_blit", [](benchmark::State& s) { SdlBlit(s, SDL_BLENDMODE_BLEND, false); });
    reg("pixman/alpha_blit",
        [&p](benchmark::State& s) { PixmanComposite(s, PIXMAN_OP_OVER, p.spritePremultiplied, 512, 512, 512, false); });
    reg("ours/additive_blit", OursAdditiveBlit);
    reg("sdl/additive_blit", [](benchmark::State& s) { SdlBlit(s, SDL_BLENDMODE_ADD, false); });
    reg("ours/fast_stretch_256_to_800x600", [](benchmark::State& s) { OursStretch(s, true, true); });
    reg("sdl/fast_stretch_256_to_800x600", [](benchmark::State& s) { SdlStretch(s, true, true); });
    reg("ours/fast_stretch_800x600_to_200x150", [](benchmark::State& s) { OursStretch(s, true, false); });
    reg("sdl/fast_stretch_800x600_to_200x150", [](benchmark::State& s) { SdlStretch(s, true, false); });
    reg("ours/smooth_stretch_256_to_800x600", [](benchmark::State& s) { OursStretch(s, false, true); });
    reg("pixman/smooth_stretch_256_to_800x600",
        [&p](benchmark::State& s) { PixmanComposite(s, PIXMAN_OP_OVER, p.smallPremultiplied, 256, 800, 600, true); });
    reg("sdl/smooth_stretch_256_to_800x600", [](benchmark::State& s) { SdlStretch(s, false, true); });
    reg("ours/smooth_stretch_800x600_to_200x150", [](benchmark::State& s) { OursStretch(s, false, false); });
    reg("pixman/smooth_stretch_800x600_to_200x150",
        [&p](benchmark::State& s) { PixmanComposite(s, PIXMAN_OP_OVER, p.largePremultiplied, 800, 200, 150, true); });
    reg("sdl/smooth_stretch_800x600_to_200x150", [](benchmark::State& s) { SdlStretch(s, false, false); });
    reg("ours/alpha_fill", OursAlphaFill);
    reg("sdl/alpha_fill", SdlAlphaFill);
    reg("pixman/alpha_fill", PixmanAlphaFill);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Register();
    OrvelBench::RatioReporter reporter(OrvelBench::RatioReporter::Clock::Real, benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, time] : reporter.Times()) {
        if (name.rfind("ours/", 0) != 0) {
            continue;
        }
        const std::string what = name.substr(5);
        for (const char* reference : {"sdl", "pixman", "memcpy"}) {
            reporter.PrintRatio(what + "_vs_" + reference, name, std::string(reference) + "/" + what);
        }
    }
    benchmark::Shutdown();
    return 0;
}
