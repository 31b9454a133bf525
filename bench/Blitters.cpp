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
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

// The same premultiply as a caller would run it per frame: c x a / 255 rounded, exact,
// without a division, red and blue side by side (the compiler vectorises the loop).
void PremultiplyInto(const std::vector<std::uint32_t>& pixels, std::vector<std::uint32_t>& out) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p >> 24;
        const std::uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
        const std::uint32_t g = ((p >> 8) & 0xFFu) * a + 0x80u;
        out[i] = (a << 24) | (((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu) | ((g + (g >> 8)) & 0xFF00u);
    }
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
    std::vector<std::uint32_t> spriteWork = spritePremultiplied;
    std::vector<std::uint32_t> small = MakeSprite(256, 256);
    std::vector<std::uint32_t> smallPremultiplied = Premultiplied(small);
    std::vector<std::uint32_t> large = MakeSprite(800, 600);
    std::vector<std::uint32_t> largePremultiplied = Premultiplied(large);
    std::vector<std::uint32_t> smallOpaque = MakeOpaque(256, 256);
    std::vector<std::uint32_t> largeOpaque = MakeOpaque(800, 600);
    // A destination with alpha: the sprite pattern over the whole screen, the same picture
    // straight for us and SDL2 and premultiplied for pixman.
    std::vector<std::uint32_t> translucent = MakeSprite(kScreenW, kScreenH);
    std::vector<std::uint32_t> translucentPremultiplied = Premultiplied(translucent);
    std::vector<std::uint32_t> translucentWork = translucent;
};

// The tints of the tinted cases: a half-transparent sprite (white at alpha 128, as a fading
// sprite or a text shadow) and a coloured one.
const Color kFadeTint(255, 255, 255, 128);
const Color kColourTint(255, 200, 100, 200);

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

void OursTintedBlit(benchmark::State& state, const Color& tint) {
    auto dest = MakeImage(Shared().screen, Pictures::kScreenW);
    auto source = MakeImage(Shared().sprite, 512);
    for (auto _ : state) {
        dest->DrawImage(source.get(), 100, 100, Rect(0, 0, 512, 512), tint, 0);
        benchmark::DoNotOptimize(dest->mBits[0]);
    }
}

// Each draw starts from the same translucent destination (restored outside the timing).
void OursDestAlphaBlit(benchmark::State& state) {
    Pictures& p = Shared();
    auto dest = MakeImage(p.translucent, Pictures::kScreenW);
    auto source = MakeImage(p.sprite, 512);
    const std::size_t bytes = p.translucent.size() * sizeof(std::uint32_t);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(dest->mBits.get(), p.translucent.data(), bytes);
        state.ResumeTiming();
        dest->DrawImage(source.get(), 100, 100, Rect(0, 0, 512, 512), Orvel::gWhiteColor, 0);
        benchmark::DoNotOptimize(dest->mBits[0]);
    }
}

// The sprite turned left to right, as a character walking the other way.
void OursMirroredAlphaBlit(benchmark::State& state) {
    auto dest = MakeImage(Shared().screen, Pictures::kScreenW);
    auto source = MakeImage(Shared().sprite, 512);
    for (auto _ : state) {
        dest->DrawImageMirrored(source.get(), 100, 100, Rect(0, 0, 512, 512), Orvel::gWhiteColor, 0);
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

// SDL2. Alpha sprites are run-length encoded, as SDL2 does for sprites blitted many times.
void SdlBlit(benchmark::State& state, SDL_BlendMode mode, bool opaqueSource, const Color& tint = Orvel::gWhiteColor) {
    Pictures& p = Shared();
    SDL_Surface* dest = MakeSurface(p.screen, Pictures::kScreenW, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* source = opaqueSource ? MakeSurface(p.opaque, Pictures::kScreenW, SDL_PIXELFORMAT_XRGB8888)
                                       : MakeSurface(p.sprite, 512, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(source, mode);
    SDL_SetSurfaceColorMod(source, static_cast<Uint8>(tint.mRed), static_cast<Uint8>(tint.mGreen),
                           static_cast<Uint8>(tint.mBlue));
    SDL_SetSurfaceAlphaMod(source, static_cast<Uint8>(tint.mAlpha));
    if (mode == SDL_BLENDMODE_BLEND) {
        SDL_SetSurfaceRLE(source, 1);
    }
    SDL_Rect at{opaqueSource ? 0 : 100, opaqueSource ? 0 : 100, 0, 0};
    for (auto _ : state) {
        SDL_Rect target = at;
        SDL_BlitSurface(source, nullptr, dest, &target);
        benchmark::DoNotOptimize(p.screen[0]);
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(dest);
}

void SdlDestAlphaBlit(benchmark::State& state) {
    Pictures& p = Shared();
    SDL_Surface* dest = MakeSurface(p.translucentWork, Pictures::kScreenW, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* source = MakeSurface(p.sprite, 512, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(source, 1);
    const std::size_t bytes = p.translucent.size() * sizeof(std::uint32_t);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(p.translucentWork.data(), p.translucent.data(), bytes);
        state.ResumeTiming();
        SDL_Rect target{100, 100, 0, 0};
        SDL_BlitSurface(source, nullptr, dest, &target);
        benchmark::DoNotOptimize(p.translucentWork[0]);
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

// pixman, with the fast paths an expert would give it: premultiplied sources, the
// destination declared without alpha where it has none, a solid mask for a tint.
struct PixmanCase {
    pixman_op_t op = PIXMAN_OP_OVER;
    std::vector<std::uint32_t>* source = nullptr;
    std::int32_t sourceWidth = 0;
    std::int32_t destWidth = 0; // the area drawn, scaled when it differs from the source
    std::int32_t destHeight = 0;
    pixman_filter_t filter = PIXMAN_FILTER_NEAREST;
    bool boxConvolution = false;
    const Color* tint = nullptr; // solid mask: alpha only for grey tints, per channel otherwise
    bool translucentDest = false;
    // The opaque screen declared with alpha: the same pixels, and pixman's ADD has its fast
    // path only for an a8r8g8b8 destination.
    bool alphaDest = false;
    // Premultiply the straight source into the one drawn inside the timing, as a caller
    // holding straight-alpha images (the engine's format) would have to each frame.
    const std::vector<std::uint32_t>* straightSource = nullptr;
    // Turned left to right by its transform (x to width - x), sampled nearest.
    bool mirrored = false;
};

void PixmanComposite(benchmark::State& state, const PixmanCase& c) {
    Pictures& p = Shared();
    std::vector<std::uint32_t>& destPixels = c.translucentDest ? p.translucentWork : p.screen;
    pixman_image_t* dest = MakePixman(destPixels, Pictures::kScreenW,
                                      c.translucentDest || c.alphaDest ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8);
    pixman_image_t* src = MakePixman(*c.source, c.sourceWidth, PIXMAN_a8r8g8b8);
    const std::int32_t sourceHeight = static_cast<std::int32_t>(c.source->size()) / c.sourceWidth;
    if (c.destWidth != c.sourceWidth || c.destHeight != sourceHeight) {
        const double sx = static_cast<double>(c.sourceWidth) / c.destWidth;
        const double sy = static_cast<double>(sourceHeight) / c.destHeight;
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
        pixman_image_set_transform(src, &transform);
        if (c.boxConvolution) {
            int count = 0;
            pixman_fixed_t* params = pixman_filter_create_separable_convolution(
                &count, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
                PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
            pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
            std::free(params);
        } else {
            pixman_image_set_filter(src, c.filter, nullptr, 0);
        }
    }
    if (c.mirrored) {
        pixman_transform_t transform;
        pixman_transform_init_identity(&transform);
        transform.matrix[0][0] = pixman_int_to_fixed(-1);
        transform.matrix[0][2] = pixman_int_to_fixed(c.sourceWidth);
        pixman_image_set_transform(src, &transform);
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    pixman_image_t* mask = nullptr;
    if (c.tint != nullptr) {
        const auto channel = [&](std::int32_t value) {
            return static_cast<std::uint16_t>(value * c.tint->mAlpha * 257 / 255);
        };
        const bool grey = c.tint->mRed == 255 && c.tint->mGreen == 255 && c.tint->mBlue == 255;
        const pixman_color_t color{channel(c.tint->mRed), channel(c.tint->mGreen), channel(c.tint->mBlue),
                                   static_cast<std::uint16_t>(c.tint->mAlpha * 257)};
        mask = pixman_image_create_solid_fill(&color);
        pixman_image_set_component_alpha(mask, grey ? 0 : 1);
    }
    const std::int32_t at = c.destWidth == c.sourceWidth ? 100 : 0;
    const std::size_t bytes = p.translucent.size() * sizeof(std::uint32_t);
    for (auto _ : state) {
        if (c.translucentDest) {
            state.PauseTiming();
            std::memcpy(p.translucentWork.data(), p.translucentPremultiplied.data(), bytes);
            state.ResumeTiming();
        }
        if (c.straightSource != nullptr) {
            PremultiplyInto(*c.straightSource, *c.source);
        }
        pixman_image_composite32(c.op, src, mask, dest, 0, 0, 0, 0, at, at, c.destWidth, c.destHeight);
        benchmark::DoNotOptimize(destPixels[0]);
    }
    if (mask != nullptr) {
        pixman_image_unref(mask);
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
        // Medians of five short runs: steadier than one long run on a shared machine.
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(5);
    };
    Pictures& p = Shared();
    auto sprite = [&p](pixman_op_t op) {
        PixmanCase c;
        c.op = op;
        c.source = &p.spritePremultiplied;
        c.sourceWidth = c.destWidth = c.destHeight = 512;
        return c;
    };
    auto scaled = [](std::vector<std::uint32_t>& source, std::int32_t width, std::int32_t destWidth,
                     std::int32_t destHeight, pixman_filter_t filter, bool box) {
        PixmanCase c;
        c.source = &source;
        c.sourceWidth = width;
        c.destWidth = destWidth;
        c.destHeight = destHeight;
        c.filter = filter;
        c.boxConvolution = box;
        return c;
    };
    reg("ours/opaque_blit", OursOpaqueBlit);
    reg("sdl/opaque_blit", [](benchmark::State& s) { SdlBlit(s, SDL_BLENDMODE_NONE, true); });
    reg("memcpy/opaque_blit", Memcpy);
    reg("ours/alpha_blit", OursAlphaBlit);
    reg("sdl/alpha_blit", [](benchmark::State& s) { SdlBlit(s, SDL_BLENDMODE_BLEND, false); });
    reg("pixman/alpha_blit", [sprite](benchmark::State& s) { PixmanComposite(s, sprite(PIXMAN_OP_OVER)); });
    reg("ours/tinted_blit", [](benchmark::State& s) { OursTintedBlit(s, kFadeTint); });
    reg("sdl/tinted_blit", [](benchmark::State& s) { SdlBlit(s, SDL_BLENDMODE_BLEND, false, kFadeTint); });
    reg("pixman/tinted_blit", [sprite](benchmark::State& s) {
        PixmanCase c = sprite(PIXMAN_OP_OVER);
        c.tint = &kFadeTint;
        PixmanComposite(s, c);
    });
    reg("ours/colour_tinted_blit", [](benchmark::State& s) { OursTintedBlit(s, kColourTint); });
    reg("sdl/colour_tinted_blit", [](benchmark::State& s) { SdlBlit(s, SDL_BLENDMODE_BLEND, false, kColourTint); });
    reg("pixman/colour_tinted_blit", [sprite](benchmark::State& s) {
        PixmanCase c = sprite(PIXMAN_OP_OVER);
        c.tint = &kColourTint;
        PixmanComposite(s, c);
    });
    reg("ours/dest_alpha_blit", OursDestAlphaBlit);
    reg("sdl/dest_alpha_blit", SdlDestAlphaBlit);
    reg("pixman/dest_alpha_blit", [sprite](benchmark::State& s) {
        PixmanCase c = sprite(PIXMAN_OP_OVER);
        c.translucentDest = true;
        PixmanComposite(s, c);
    });
    // The same pixman draws paying for the premultiply of the straight-alpha sprite each frame,
    // which no caller does: printed as a note, not a ratio to meet.
    auto premultiplying = [&p, sprite](const Color* tint, bool translucentDest) {
        PixmanCase c = sprite(PIXMAN_OP_OVER);
        c.source = &p.spriteWork;
        c.straightSource = &p.sprite;
        c.tint = tint;
        c.translucentDest = translucentDest;
        return c;
    };
    reg("pixman_premultiplying/alpha_blit",
        [premultiplying](benchmark::State& s) { PixmanComposite(s, premultiplying(nullptr, false)); });
    reg("pixman_premultiplying/tinted_blit",
        [premultiplying](benchmark::State& s) { PixmanComposite(s, premultiplying(&kFadeTint, false)); });
    reg("pixman_premultiplying/colour_tinted_blit",
        [premultiplying](benchmark::State& s) { PixmanComposite(s, premultiplying(&kColourTint, false)); });
    reg("pixman_premultiplying/dest_alpha_blit",
        [premultiplying](benchmark::State& s) { PixmanComposite(s, premultiplying(nullptr, true)); });
    reg("ours/mirrored_alpha_blit", OursMirroredAlphaBlit);
    reg("pixman/mirrored_alpha_blit", [sprite](benchmark::State& s) {
        PixmanCase c = sprite(PIXMAN_OP_OVER);
        c.mirrored = true;
        PixmanComposite(s, c);
    });
    reg("ours/additive_blit", OursAdditiveBlit);
    reg("sdl/additive_blit", [](benchmark::State& s) { SdlBlit(s, SDL_BLENDMODE_ADD, false); });
    reg("pixman/additive_blit", [sprite](benchmark::State& s) {
        PixmanCase c = sprite(PIXMAN_OP_ADD);
        c.alphaDest = true;
        PixmanComposite(s, c);
    });
    reg("ours/fast_stretch_256_to_800x600", [](benchmark::State& s) { OursStretch(s, true, true); });
    reg("sdl/fast_stretch_256_to_800x600", [](benchmark::State& s) { SdlStretch(s, true, true); });
    reg("pixman/fast_stretch_256_to_800x600", [&p, scaled](benchmark::State& s) {
        PixmanComposite(s, scaled(p.smallPremultiplied, 256, 800, 600, PIXMAN_FILTER_NEAREST, false));
    });
    reg("ours/fast_stretch_800x600_to_200x150", [](benchmark::State& s) { OursStretch(s, true, false); });
    reg("sdl/fast_stretch_800x600_to_200x150", [](benchmark::State& s) { SdlStretch(s, true, false); });
    reg("pixman/fast_stretch_800x600_to_200x150", [&p, scaled](benchmark::State& s) {
        PixmanComposite(s, scaled(p.largePremultiplied, 800, 200, 150, PIXMAN_FILTER_NEAREST, false));
    });
    reg("ours/smooth_stretch_256_to_800x600", [](benchmark::State& s) { OursStretch(s, false, true); });
    reg("pixman/smooth_stretch_256_to_800x600", [&p, scaled](benchmark::State& s) {
        PixmanComposite(s, scaled(p.smallPremultiplied, 256, 800, 600, PIXMAN_FILTER_BILINEAR, false));
    });
    reg("sdl/smooth_stretch_256_to_800x600", [](benchmark::State& s) { SdlStretch(s, false, true); });
    // The shrink is a box over every source pixel: pixman's separable box convolution does
    // that work.
    reg("ours/smooth_shrink_800x600_to_200x150", [](benchmark::State& s) { OursStretch(s, false, false); });
    reg("pixman_box/smooth_shrink_800x600_to_200x150", [&p, scaled](benchmark::State& s) {
        PixmanComposite(s, scaled(p.largePremultiplied, 800, 200, 150, PIXMAN_FILTER_NEAREST, true));
    });
    reg("ours/alpha_fill", OursAlphaFill);
    reg("sdl/alpha_fill", SdlAlphaFill);
    reg("pixman/alpha_fill", PixmanAlphaFill);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Register();
    // CPU time: on a shared machine the wall clock also counts the time others hold the core.
    OrvelBench::RatioReporter reporter(OrvelBench::RatioReporter::Clock::Cpu, benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& entry : reporter.Times()) {
        const std::string& name = entry.first;
        const auto endsWith = [&](std::string_view tail) {
            return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        // Each case once: the repetitions' aggregates are looked up by PrintRatio.
        if (name.rfind("ours/", 0) != 0 || endsWith("_mean") || endsWith("_median") || endsWith("_stddev") ||
            endsWith("_cv")) {
            continue;
        }
        const std::string what = name.substr(5);
        for (const char* reference : {"sdl", "pixman", "pixman_box", "memcpy"}) {
            reporter.PrintRatio(what + "_vs_" + reference, name, std::string(reference) + "/" + what);
        }
        reporter.PrintNote(what + "_vs_pixman_premultiplying", name, "pixman_premultiplying/" + what);
    }
    benchmark::Shutdown();
    return 0;
}
