// Large triangles onto a 1024 x 768 32-bit image: the software triangle rasterizer against
// pixman's affine composite (OVER, nearest and bilinear) and SDL2's software geometry
// renderer, on the same frame and the same rotated, scaled texture mapping. Every case
// covers all 786432 pixels of the frame once per iteration; a memcpy of the frame gives
// the memory-speed ceiling.
#include "engine/graphics/TriangleStrip.h"
#include "engine/swtri/SpanRoutineTable.h"

#include "bench/support/RatioReporter.h"
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
constexpr std::int32_t kTextureSize = 512; // SDL2's software geometry fails on 1024-texel textures
constexpr double kAngle = 0.17;
constexpr double kScale = 0.375; // texels per destination pixel

// Destination (x, y) to texel coordinates: a turn and a scale about the frame's centre,
// which keeps every pixel of the frame inside the texture.
void MapToTexture(double x, double y, double& u, double& v) {
    const double dx = x - kWidth / 2.0, dy = y - kHeight / 2.0;
    u = kScale * (std::cos(kAngle) * dx - std::sin(kAngle) * dy) + kTextureSize / 2.0;
    v = kScale * (std::sin(kAngle) * dx + std::cos(kAngle) * dy) + kTextureSize / 2.0;
}

struct Frame {
    std::vector<std::uint32_t> dest =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth * kHeight), 0xFF336699u);
    std::vector<std::uint32_t> opaque =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kTextureSize * kTextureSize));
    std::vector<std::uint32_t> translucent =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kTextureSize * kTextureSize));

    Frame() {
        for (std::int32_t y = 0; y < kTextureSize; ++y)
            for (std::int32_t x = 0; x < kTextureSize; ++x) {
                const std::uint32_t rgb = (static_cast<std::uint32_t>(x * 7) & 0xFF) << 16 |
                                          (static_cast<std::uint32_t>(y * 5) & 0xFF) << 8 |
                                          (static_cast<std::uint32_t>(x + y) & 0xFF);
                const std::size_t i = static_cast<std::size_t>(y * kTextureSize + x);
                opaque[i] = 0xFF000000u | rgb;
                translucent[i] = (static_cast<std::uint32_t>((x ^ y) & 0xFF) << 24) | rgb;
            }
    }

    std::array<Orvel::RasterVertex, 4> Strip(std::uint32_t c0 = 0, std::uint32_t c1 = 0, std::uint32_t c2 = 0,
                                             std::uint32_t c3 = 0) const {
        const std::array<std::array<float, 2>, 4> corners{{{0, 0}, {kWidth, 0}, {0, kHeight}, {kWidth, kHeight}}};
        const std::array<std::uint32_t, 4> colors{c0, c1, c2, c3};
        std::array<Orvel::RasterVertex, 4> strip{};
        for (std::size_t i = 0; i < 4; ++i) {
            double u = 0, v = 0;
            MapToTexture(corners[i][0], corners[i][1], u, v);
            strip[i] = {corners[i][0], corners[i][1], static_cast<float>(u / kTextureSize),
                        static_cast<float>(v / kTextureSize), colors[i]};
        }
        return strip;
    }
};

Frame& TheFrame() {
    static Frame frame;
    return frame;
}

void Finish(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}

void Ours(benchmark::State& state, const std::vector<std::uint32_t>& texels, bool hasAlpha, std::int32_t format,
          bool bilinear) {
    Orvel::InitSpanRoutineTable();
    Frame& frame = TheFrame();
    const Orvel::RasterSource source{texels.data(), kTextureSize, kTextureSize, hasAlpha, false};
    const auto strip = frame.Strip();
    for (auto _ : state) {
        Orvel::RasterizeTriangleStrip(strip, &source, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, kWidth, kHeight),
                                      frame.dest.data(), kWidth * 4, format, bilinear, false);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_Ours_NearestOpaqueCopy(benchmark::State& state) {
    Ours(state, TheFrame().opaque, false, 0x8888, false);
}
void BM_Ours_NearestArgbComposite(benchmark::State& state) {
    Ours(state, TheFrame().translucent, true, 0x8888, false);
}
void BM_Ours_NearestRgbMix(benchmark::State& state) {
    Ours(state, TheFrame().translucent, true, 0x888, false);
}
void BM_Ours_BilinearBlended(benchmark::State& state) {
    Ours(state, TheFrame().translucent, true, 0x8888, true);
}

void BM_Ours_Gouraud(benchmark::State& state) {
    Orvel::InitSpanRoutineTable();
    Frame& frame = TheFrame();
    const auto strip = frame.Strip(0xC8FF2040u, 0x6440FF80u, 0xA02040FFu, 0xE6FFFF00u);
    for (auto _ : state) {
        Orvel::RasterizeTriangleStrip(strip, nullptr, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, kWidth, kHeight),
                                      frame.dest.data(), kWidth * 4, 0x8888, false, true);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void Pixman(benchmark::State& state, const std::vector<std::uint32_t>& texels, pixman_format_code_t destFormat,
            pixman_filter_t filter) {
    Frame& frame = TheFrame();
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTextureSize, kTextureSize,
                                                      const_cast<std::uint32_t*>(texels.data()), kTextureSize * 4);
    pixman_image_t* dest = pixman_image_create_bits(destFormat, kWidth, kHeight, frame.dest.data(), kWidth * 4);
    // Destination to source, as the frame's mapping.
    double u0 = 0, v0 = 0, ux = 0, vx = 0, uy = 0, vy = 0;
    MapToTexture(0, 0, u0, v0);
    MapToTexture(1, 0, ux, vx);
    MapToTexture(0, 1, uy, vy);
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed(ux - u0);
    transform.matrix[0][1] = pixman_double_to_fixed(uy - u0);
    transform.matrix[0][2] = pixman_double_to_fixed(u0);
    transform.matrix[1][0] = pixman_double_to_fixed(vx - v0);
    transform.matrix[1][1] = pixman_double_to_fixed(vy - v0);
    transform.matrix[1][2] = pixman_double_to_fixed(v0);
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, filter, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dest);
    pixman_image_unref(source);
    Finish(state);
}

void BM_Pixman_NearestOverOpaque(benchmark::State& state) {
    Pixman(state, TheFrame().opaque, PIXMAN_a8r8g8b8, PIXMAN_FILTER_NEAREST);
}
void BM_Pixman_NearestOver(benchmark::State& state) {
    Pixman(state, TheFrame().translucent, PIXMAN_a8r8g8b8, PIXMAN_FILTER_NEAREST);
}
void BM_Pixman_NearestOverRgb(benchmark::State& state) {
    Pixman(state, TheFrame().translucent, PIXMAN_x8r8g8b8, PIXMAN_FILTER_NEAREST);
}
void BM_Pixman_BilinearOver(benchmark::State& state) {
    Pixman(state, TheFrame().translucent, PIXMAN_a8r8g8b8, PIXMAN_FILTER_BILINEAR);
}

// SDL2's software renderer on a surface over the same frame.
void Sdl(benchmark::State& state, bool textured) {
    Frame& frame = TheFrame();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.dest.data(), kWidth, kHeight, 32, kWidth * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Texture* texture = nullptr;
    if (textured) {
        SDL_Surface* texels = SDL_CreateRGBSurfaceWithFormatFrom(
            TheFrame().translucent.data(), kTextureSize, kTextureSize, 32, kTextureSize * 4, SDL_PIXELFORMAT_ARGB8888);
        texture = SDL_CreateTextureFromSurface(renderer, texels);
        SDL_FreeSurface(texels);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const auto strip = frame.Strip(0xC8FF2040u, 0x6440FF80u, 0xA02040FFu, 0xE6FFFF00u);
    std::array<SDL_Vertex, 4> vertices{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t c = textured ? 0xFFFFFFFFu : strip[i].mColor;
        vertices[i].position = {strip[i].mX, strip[i].mY};
        vertices[i].color = {static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                             static_cast<Uint8>(c >> 24)};
        vertices[i].tex_coord = {strip[i].mU, strip[i].mV};
    }
    const std::array<int, 6> indices{0, 1, 2, 1, 3, 2};
    for (auto _ : state) {
        SDL_RenderGeometry(renderer, texture, vertices.data(), 4, indices.data(), 6);
        SDL_RenderFlush(renderer);
        benchmark::ClobberMemory();
    }
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    Finish(state);
}

void BM_Sdl_GeometryTextured(benchmark::State& state) {
    Sdl(state, true);
}
void BM_Sdl_GeometryColour(benchmark::State& state) {
    Sdl(state, false);
}

void BM_Memcpy_Frame(benchmark::State& state) {
    Frame& frame = TheFrame();
    std::vector<std::uint32_t> copy(frame.dest.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.dest.data(), copy.size() * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    Finish(state);
}

BENCHMARK(BM_Ours_NearestOpaqueCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_NearestArgbComposite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_NearestRgbMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_BilinearBlended)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Gouraud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_NearestOverOpaque)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_NearestOver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_NearestOverRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_BilinearOver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sdl_GeometryTextured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sdl_GeometryColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy_Frame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    OrvelBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double pixels = static_cast<double>(kWidth) * kHeight;
    const double memcpyTime = reporter.Time("BM_Memcpy_Frame");
    struct Case {
        const char* name;
        const char* ours;
        const char* reference;
    };
    // RATIO is our time over the reference's time for the same frame: below 1 is faster.
    for (const Case& c :
         {Case{"NearestOpaqueCopy_vs_pixman_nearest", "BM_Ours_NearestOpaqueCopy", "BM_Pixman_NearestOverOpaque"},
          Case{"NearestArgbComposite_vs_pixman_nearest", "BM_Ours_NearestArgbComposite", "BM_Pixman_NearestOver"},
          Case{"NearestRgbMix_vs_pixman_nearest", "BM_Ours_NearestRgbMix", "BM_Pixman_NearestOverRgb"},
          Case{"BilinearBlended_vs_pixman_bilinear", "BM_Ours_BilinearBlended", "BM_Pixman_BilinearOver"},
          Case{"NearestArgbComposite_vs_sdl_geometry", "BM_Ours_NearestArgbComposite", "BM_Sdl_GeometryTextured"},
          Case{"Gouraud_vs_sdl_geometry", "BM_Ours_Gouraud", "BM_Sdl_GeometryColour"}}) {
        reporter.PrintRatio(c.name, c.ours, c.reference);
    }
    for (const char* name : {"BM_Ours_NearestOpaqueCopy", "BM_Ours_NearestArgbComposite", "BM_Ours_NearestRgbMix",
                             "BM_Ours_BilinearBlended", "BM_Ours_Gouraud", "BM_Pixman_NearestOver",
                             "BM_Pixman_BilinearOver", "BM_Sdl_GeometryTextured", "BM_Sdl_GeometryColour"}) {
        const double t = reporter.Time(name); // milliseconds
        if (t > 0 && memcpyTime > 0) {
            std::printf("MPIXELS %s %.1f (%.3f of a memcpy of the frame)\n", name, pixels / (t * 1000.0),
                        memcpyTime / t);
        }
    }
    benchmark::Shutdown();
    return 0;
}
