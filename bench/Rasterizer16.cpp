// Textured quads and Gouraud triangles onto an 800 x 600 RGB565 frame: the 16-bit fill
// routines of the software triangle rasterizer against SDL2's surface blitter (ARGB8888 to
// RGB565, copy and blend) and pixman's OVER of a8r8g8b8 onto r5g6b5 (nearest and
// bilinear), on the same texels and the same frame; and 100,000 small Gouraud triangles
// onto RGB565 against the same triangles onto a 32-bit frame.
#include "engine/graphics/TriangleStrip.h"
#include "engine/swtri/SpanRoutineTable.h"

#include "bench/support/AlternatingRounds.h"
#include "bench/support/PixmanOver.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kWidth = 800;
constexpr std::int32_t kHeight = 600;
constexpr double kScale = 0.7; // the bilinear case draws the image at this size
constexpr std::int32_t kScaledWidth = static_cast<std::int32_t>(kWidth * kScale);
constexpr std::int32_t kScaledHeight = static_cast<std::int32_t>(kHeight * kScale);
constexpr std::int32_t kTriangleCount = 100000;

struct Frame {
    std::vector<std::uint16_t> dest = std::vector<std::uint16_t>(static_cast<std::size_t>(kWidth * kHeight), 0x3333);
    std::vector<std::uint32_t> dest32 =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth * kHeight), 0xFF336699u);
    std::vector<std::uint32_t> opaque = std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth * kHeight));
    std::vector<std::uint32_t> half = std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth * kHeight));
    std::vector<Orvel::RasterVertex> triangles;

    Frame() {
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const std::uint32_t rgb = (static_cast<std::uint32_t>(x * 7) & 0xFF) << 16 |
                                          (static_cast<std::uint32_t>(y * 5) & 0xFF) << 8 |
                                          (static_cast<std::uint32_t>(x + y) & 0xFF);
                const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
                opaque[i] = 0xFF000000u | rgb;
                half[i] = 0x80000000u | rgb;
            }
        // Small triangles, about 8 pixels a side, scattered over the frame; one corner of
        // each is half transparent, so both the straight store and the blend run.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> position(0.0f, static_cast<float>(kWidth - 10));
        std::uniform_real_distribution<float> row(0.0f, static_cast<float>(kHeight - 10));
        std::uniform_real_distribution<float> offset(1.0f, 9.0f);
        for (std::int32_t i = 0; i < kTriangleCount; ++i) {
            const float x = position(rng), y = row(rng);
            triangles.push_back({x, y, 0, 0, 0xFFFF8020u});
            triangles.push_back({x + offset(rng), y + offset(rng) * 0.3f, 0, 0, 0xFF20FF80u});
            triangles.push_back({x + offset(rng) * 0.3f, y + offset(rng), 0, 0, 0x802080FFu});
        }
    }
};

Frame& TheFrame() {
    static Frame frame;
    return frame;
}

std::array<Orvel::RasterVertex, 4> Quad(float width, float height) {
    return {Orvel::RasterVertex{0, 0, 0, 0, 0}, Orvel::RasterVertex{width, 0, 1, 0, 0},
            Orvel::RasterVertex{0, height, 0, 1, 0}, Orvel::RasterVertex{width, height, 1, 1, 0}};
}

using OrvelBench::AlternatingRounds;

AlternatingRounds::Side Ours(const char* name, const std::vector<std::uint32_t>& texels, bool hasAlpha, bool bilinear,
                             float width, float height) {
    Orvel::InitSpanRoutineTable();
    const Orvel::RasterSource source{texels.data(), kWidth, kHeight, hasAlpha, false};
    return {name, [source, bilinear, quad = Quad(width, height)] {
                Orvel::RasterizeTriangleStrip(quad, &source, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, kWidth, kHeight),
                                              Orvel::Rect(0, 0, kWidth, kHeight), TheFrame().dest.data(), kWidth * 2,
                                              0x565, bilinear, false);
                benchmark::ClobberMemory();
            }};
}

// SDL2's surface blit, the blitter an SDL program uses for a 32-bit image onto a 16-bit
// surface: straight conversion, or per-pixel alpha blending.
class SdlBlit {
public:
    SdlBlit(const std::vector<std::uint32_t>& texels, SDL_BlendMode mode)
        : mSource(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(texels.data()), kWidth, kHeight, 32,
                                                     kWidth * 4, SDL_PIXELFORMAT_ARGB8888)),
          mDest(SDL_CreateRGBSurfaceWithFormatFrom(TheFrame().dest.data(), kWidth, kHeight, 16, kWidth * 2,
                                                   SDL_PIXELFORMAT_RGB565)) {
        if (mSource == nullptr || mDest == nullptr) {
            std::fprintf(stderr, "SDL surface: %s\n", SDL_GetError());
            std::exit(1);
        }
        SDL_SetSurfaceBlendMode(mSource, mode);
    }
    ~SdlBlit() {
        SDL_FreeSurface(mDest);
        SDL_FreeSurface(mSource);
    }
    SdlBlit(const SdlBlit&) = delete;
    SdlBlit& operator=(const SdlBlit&) = delete;

    void Run() {
        SDL_BlitSurface(mSource, nullptr, mDest, nullptr);
        benchmark::ClobberMemory();
    }

private:
    SDL_Surface* mSource;
    SDL_Surface* mDest;
};

AlternatingRounds::Side Sdl(const char* name, const std::vector<std::uint32_t>& texels, SDL_BlendMode mode) {
    auto blit = std::make_shared<SdlBlit>(texels, mode);
    return {name, [blit] { blit->Run(); }};
}

// pixman OVER onto r5g6b5: untransformed with the nearest filter (its plain fast path),
// and scaled by 0.7 with the bilinear filter.
AlternatingRounds::Side Pixman(const char* name, pixman_filter_t filter, std::int32_t width, std::int32_t height) {
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(1.0 / kScale), pixman_double_to_fixed(1.0 / kScale));
    auto over = std::make_shared<OrvelBench::PixmanOver>(
        OrvelBench::PixmanBits{PIXMAN_a8r8g8b8, kWidth, kHeight, TheFrame().half.data(), kWidth * 4},
        OrvelBench::PixmanBits{PIXMAN_r5g6b5, kWidth, kHeight, TheFrame().dest.data(), kWidth * 2},
        width != kWidth ? &scale : nullptr, filter, width, height);
    return {name, [over] { over->Run(); }};
}

// The same 100,000 Gouraud triangles, each a strip of three, onto RGB565 and onto ARGB.
AlternatingRounds::Side Gouraud(const char* name, void* pixels, std::int32_t pitch, std::int32_t format) {
    Orvel::InitSpanRoutineTable();
    return {name, [pixels, pitch, format] {
                const std::span<const Orvel::RasterVertex> all(TheFrame().triangles);
                for (std::size_t i = 0; i < all.size(); i += 3) {
                    Orvel::RasterizeTriangleStrip(
                        all.subspan(i, 3), nullptr, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, kWidth, kHeight),
                        Orvel::Rect(0, 0, kWidth, kHeight), pixels, pitch, format, false, true);
                }
                benchmark::ClobberMemory();
            }};
}

} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    Frame& frame = TheFrame();
    rounds.Compare("Copy565", {Ours("ours/copy565", frame.opaque, false, false, kWidth, kHeight),
                               Sdl("sdl/blit_copy565", frame.opaque, SDL_BLENDMODE_NONE)});
    rounds.Compare("HalfAlpha565", {Ours("ours/half_alpha565", frame.half, true, false, kWidth, kHeight),
                                    Pixman("pixman/over_nearest565", PIXMAN_FILTER_NEAREST, kWidth, kHeight),
                                    Sdl("sdl/blit_blend565", frame.half, SDL_BLENDMODE_BLEND)});
    rounds.Compare("Bilinear565",
                   {Ours("ours/bilinear565", frame.half, true, true, kScaledWidth, kScaledHeight),
                    Pixman("pixman/over_bilinear565", PIXMAN_FILTER_BILINEAR, kScaledWidth, kScaledHeight)});
    rounds.Compare("Gouraud565", {Gouraud("ours/gouraud565", frame.dest.data(), kWidth * 2, 0x565),
                                  Gouraud("ours/gouraud8888", frame.dest32.data(), kWidth * 4, 0x8888)});
    // RATIO is our time over the reference's time for the same work: below 1 is faster.
    rounds.PrintRatio("Copy565_vs_sdl_blit", "ours/copy565", "sdl/blit_copy565");
    rounds.PrintRatio("HalfAlpha565_vs_pixman_nearest", "ours/half_alpha565", "pixman/over_nearest565");
    rounds.PrintRatio("HalfAlpha565_vs_sdl_blit_blend", "ours/half_alpha565", "sdl/blit_blend565");
    rounds.PrintRatio("Bilinear565_vs_pixman_bilinear", "ours/bilinear565", "pixman/over_bilinear565");
    rounds.PrintRatio("Gouraud565_vs_gouraud8888", "ours/gouraud565", "ours/gouraud8888");
    return 0;
}
