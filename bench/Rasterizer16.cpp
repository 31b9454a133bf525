// Textured quads and Gouraud triangles onto an 800 x 600 RGB565 frame: the 16-bit fill
// routines of the software triangle rasterizer against SDL2's surface blitter (ARGB8888 to
// RGB565, copy and blend) and pixman's OVER of a8r8g8b8 onto r5g6b5 (nearest and
// bilinear), on the same texels and the same frame; and 100,000 small Gouraud triangles
// onto RGB565 against the same triangles onto a 32-bit frame.
#include "engine/graphics/TriangleStrip.h"
#include "engine/swtri/SpanRoutineTable.h"

#include "bench/support/RatioReporter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <array>
#include <cstdint>
#include <cstdio>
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

void Ours(benchmark::State& state, const std::vector<std::uint32_t>& texels, bool hasAlpha, bool bilinear, float width,
          float height) {
    Orvel::InitSpanRoutineTable();
    Frame& frame = TheFrame();
    const Orvel::RasterSource source{texels.data(), kWidth, kHeight, hasAlpha, false};
    const auto quad = Quad(width, height);
    for (auto _ : state) {
        Orvel::RasterizeTriangleStrip(quad, &source, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, kWidth, kHeight),
                                      frame.dest.data(), kWidth * 2, 0x565, bilinear, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(width * height));
}

void BM_Ours_Copy565(benchmark::State& state) {
    Ours(state, TheFrame().opaque, false, false, kWidth, kHeight);
}
void BM_Ours_HalfAlpha565(benchmark::State& state) {
    Ours(state, TheFrame().half, true, false, kWidth, kHeight);
}
void BM_Ours_Bilinear565(benchmark::State& state) {
    Ours(state, TheFrame().half, true, true, kScaledWidth, kScaledHeight);
}

// SDL2's surface blit, the blitter an SDL program uses for a 32-bit image onto a 16-bit
// surface: straight conversion, or per-pixel alpha blending.
void Sdl(benchmark::State& state, const std::vector<std::uint32_t>& texels, SDL_BlendMode mode) {
    Frame& frame = TheFrame();
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(texels.data()), kWidth, kHeight,
                                                             32, kWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dest =
        SDL_CreateRGBSurfaceWithFormatFrom(frame.dest.data(), kWidth, kHeight, 16, kWidth * 2, SDL_PIXELFORMAT_RGB565);
    if (source == nullptr || dest == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetSurfaceBlendMode(source, mode);
    for (auto _ : state) {
        SDL_BlitSurface(source, nullptr, dest, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(dest);
    SDL_FreeSurface(source);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}

void BM_Sdl_BlitCopy565(benchmark::State& state) {
    Sdl(state, TheFrame().opaque, SDL_BLENDMODE_NONE);
}
void BM_Sdl_BlitBlend565(benchmark::State& state) {
    Sdl(state, TheFrame().half, SDL_BLENDMODE_BLEND);
}

// pixman OVER onto r5g6b5: untransformed with the nearest filter (its plain fast path),
// and scaled by 0.7 with the bilinear filter.
void Pixman(benchmark::State& state, pixman_filter_t filter, std::int32_t width, std::int32_t height) {
    Frame& frame = TheFrame();
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, TheFrame().half.data(), kWidth * 4);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                                    reinterpret_cast<std::uint32_t*>(frame.dest.data()), kWidth * 2);
    if (width != kWidth) {
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(1.0 / kScale),
                                    pixman_double_to_fixed(1.0 / kScale));
        pixman_image_set_transform(source, &transform);
    }
    pixman_image_set_filter(source, filter, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, dest, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dest);
    pixman_image_unref(source);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * width * height);
}

void BM_Pixman_OverNearest565(benchmark::State& state) {
    Pixman(state, PIXMAN_FILTER_NEAREST, kWidth, kHeight);
}
void BM_Pixman_OverBilinear565(benchmark::State& state) {
    Pixman(state, PIXMAN_FILTER_BILINEAR, kScaledWidth, kScaledHeight);
}

// The same 100,000 Gouraud triangles, each a strip of three, onto RGB565 and onto ARGB.
void Gouraud(benchmark::State& state, void* pixels, std::int32_t pitch, std::int32_t format) {
    Orvel::InitSpanRoutineTable();
    const std::span<const Orvel::RasterVertex> all(TheFrame().triangles);
    for (auto _ : state) {
        for (std::size_t i = 0; i < all.size(); i += 3) {
            Orvel::RasterizeTriangleStrip(all.subspan(i, 3), nullptr, Orvel::gWhiteColor, 0,
                                          Orvel::Rect(0, 0, kWidth, kHeight), pixels, pitch, format, false, true);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTriangleCount);
}

void BM_Ours_Gouraud565(benchmark::State& state) {
    Gouraud(state, TheFrame().dest.data(), kWidth * 2, 0x565);
}
void BM_Ours_Gouraud8888(benchmark::State& state) {
    Gouraud(state, TheFrame().dest32.data(), kWidth * 4, 0x8888);
}

BENCHMARK(BM_Ours_Copy565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sdl_BlitCopy565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_HalfAlpha565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_OverNearest565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sdl_BlitBlend565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Bilinear565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_OverBilinear565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Gouraud565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Gouraud8888)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // CPU time: on a shared machine the wall clock also counts the time others hold the core.
    OrvelBench::RatioReporter reporter(OrvelBench::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Case {
        const char* name;
        const char* ours;
        const char* reference;
    };
    // RATIO is our time over the reference's time for the same work: below 1 is faster.
    for (const Case& c : {Case{"Copy565_vs_sdl_blit", "BM_Ours_Copy565", "BM_Sdl_BlitCopy565"},
                          Case{"HalfAlpha565_vs_pixman_nearest", "BM_Ours_HalfAlpha565", "BM_Pixman_OverNearest565"},
                          Case{"HalfAlpha565_vs_sdl_blit_blend", "BM_Ours_HalfAlpha565", "BM_Sdl_BlitBlend565"},
                          Case{"Bilinear565_vs_pixman_bilinear", "BM_Ours_Bilinear565", "BM_Pixman_OverBilinear565"},
                          Case{"Gouraud565_vs_gouraud8888", "BM_Ours_Gouraud565", "BM_Ours_Gouraud8888"}}) {
        reporter.PrintRatio(c.name, c.ours, c.reference);
    }
    benchmark::Shutdown();
    return 0;
}
