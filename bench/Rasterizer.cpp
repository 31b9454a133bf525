// Large triangles onto a 1024 x 768 32-bit image: the software triangle rasterizer against
// pixman's affine composite (OVER, nearest and bilinear) and SDL2's software geometry
// renderer, on the same frame and the same rotated, scaled texture mapping. Every case
// covers all 786432 pixels of the frame once per iteration; a memcpy of the frame gives
// the memory-speed ceiling.
#include "engine/graphics/TriangleStrip.h"
#include "engine/swtri/SpanRoutineTable.h"

#include "bench/support/AlternatingRounds.h"
#include "bench/support/PixmanOver.h"
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
constexpr std::int32_t kTextureSize = 512; // SDL2's software geometry fails on 1024-texel textures
constexpr double kAngle = 0.17;
// Half the frame's diagonal is 640 pixels, which is 240 texels at this scale and less than the 256
// from the texture's centre to its nearest edge. A larger scale has to be checked against that
// limit, whatever the angle.
constexpr double kScale = 0.375; // texels per destination pixel

// Destination (x, y) to texel coordinates: a turn and a scale about the frame's centre,
// which keeps every pixel of the frame inside the texture.
void MapToTexture(double x, double y, double& u, double& v) {
    // The frame's centre (512, 384) maps to texel (256, 256), and the corner (0, 0) to about
    // (91.1, 81.6).
    const double dx = x - kWidth / 2.0, dy = y - kHeight / 2.0;
    u = kScale * (std::cos(kAngle) * dx - std::sin(kAngle) * dy) + kTextureSize / 2.0;
    v = kScale * (std::sin(kAngle) * dx + std::cos(kAngle) * dy) + kTextureSize / 2.0;
}

// The pixels and textures that the sides share. The sides keep raw pointers into these vectors, so
// they must not be resized. Nothing resets dest between runs: each blend lands on what the
// previous one left there.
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
                // Alpha takes the values 0 to 255 across the texture, so a blend meets clear,
                // partial and solid texels. At x = 3, y = 5 the colour is 0x151908 and the alpha
                // 6, giving 0x06151908 here and 0xFF151908 in the opaque texture.
                translucent[i] = (static_cast<std::uint32_t>((x ^ y) & 0xFF) << 24) | rgb;
            }
    }

    // The frame as a strip of two triangles that share the edge from top right to bottom left. The
    // mapping is affine, so interpolating between the corners gives the right texel at each pixel
    // in between. The colours are packed as ARGB.
    std::array<Orvel::RasterVertex, 4> Strip(std::uint32_t c0 = 0, std::uint32_t c1 = 0, std::uint32_t c2 = 0,
                                             std::uint32_t c3 = 0) const {
        const std::array<std::array<float, 2>, 4> corners{{{0, 0}, {kWidth, 0}, {0, kHeight}, {kWidth, kHeight}}};
        const std::array<std::uint32_t, 4> colors{c0, c1, c2, c3};
        std::array<Orvel::RasterVertex, 4> strip{};
        for (std::size_t i = 0; i < 4; ++i) {
            double u = 0, v = 0;
            MapToTexture(corners[i][0], corners[i][1], u, v);
            // Texture coordinates are fractions of the texture's size: the corner (0, 0) gets
            // about (0.178, 0.159).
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

using OrvelBench::AlternatingRounds;

AlternatingRounds::Side Ours(const char* name, const std::vector<std::uint32_t>& texels, bool hasAlpha,
                             std::int32_t format, bool bilinear) {
    // Done while the side is being made, so the setup is not timed and does not depend on which
    // side is made first.
    Orvel::InitSpanRoutineTable();
    // Holds a pointer to the texels, not a copy, so the vector passed in has to outlive the side;
    // the callers pass those of the static frame.
    const Orvel::RasterSource source{texels.data(), kTextureSize, kTextureSize, hasAlpha, false};
    return {name, [source, format, bilinear, strip = TheFrame().Strip()] {
                // The strip was computed when the side was made, so a call times the rasterizing
                // alone. The row pitch is in bytes: 1024 pixels of 4 bytes.
                Orvel::RasterizeTriangleStrip(strip, &source, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, kWidth, kHeight),
                                              Orvel::Rect(0, 0, kWidth, kHeight), TheFrame().dest.data(), kWidth * 4,
                                              format, bilinear, false);
                // Makes the compiler treat the pixels as read, so that it cannot drop the writes.
                benchmark::ClobberMemory();
            }};
}

AlternatingRounds::Side OursGouraud(const char* name) {
    Orvel::InitSpanRoutineTable();
    // No texture here, just four translucent corner colours. SdlGeometry uses the same four, and
    // they have to stay equal for the two sides to draw the same picture.
    return {name, [strip = TheFrame().Strip(0xC8FF2040u, 0x6440FF80u, 0xA02040FFu, 0xE6FFFF00u)] {
                Orvel::RasterizeTriangleStrip(strip, nullptr, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, kWidth, kHeight),
                                              Orvel::Rect(0, 0, kWidth, kHeight), TheFrame().dest.data(), kWidth * 4,
                                              0x8888, false, true);
                benchmark::ClobberMemory();
            }};
}

// Destination to source, as the frame's mapping.
pixman_transform_t FrameTransform() {
    double u0 = 0, v0 = 0, ux = 0, vx = 0, uy = 0, vy = 0;
    // In an affine mapping, the change over one pixel step in x or y is a column of the matrix,
    // and the image of (0, 0) is the offset. The x column comes out at about (0.370, 0.063) and
    // the y column at about (-0.063, 0.370).
    MapToTexture(0, 0, u0, v0);
    MapToTexture(1, 0, ux, vx);
    MapToTexture(0, 1, uy, vy);
    pixman_transform_t transform;
    // Supplies the bottom row 0, 0, 1, which the assignments below leave alone.
    pixman_transform_init_identity(&transform);
    // Fixed point has 16 fraction bits, so a step is off by less than 1/65536, which adds up to
    // less than 1/64 of a texel over the 1024 columns.
    transform.matrix[0][0] = pixman_double_to_fixed(ux - u0);
    transform.matrix[0][1] = pixman_double_to_fixed(uy - u0);
    transform.matrix[0][2] = pixman_double_to_fixed(u0);
    transform.matrix[1][0] = pixman_double_to_fixed(vx - v0);
    transform.matrix[1][1] = pixman_double_to_fixed(vy - v0);
    transform.matrix[1][2] = pixman_double_to_fixed(v0);
    return transform;
}

AlternatingRounds::Side Pixman(const char* name, const std::vector<std::uint32_t>& texels,
                               pixman_format_code_t destFormat, pixman_filter_t filter,
                               pixman_format_code_t sourceFormat = PIXMAN_a8r8g8b8) {
    const pixman_transform_t transform = FrameTransform();
    // The cast is there because the same struct describes source and destination; the texture is
    // the source of the composite, which is just read.
    auto over = std::make_shared<OrvelBench::PixmanOver>(
        OrvelBench::PixmanBits{sourceFormat, kTextureSize, kTextureSize, const_cast<std::uint32_t*>(texels.data()),
                               kTextureSize * 4},
        OrvelBench::PixmanBits{destFormat, kWidth, kHeight, TheFrame().dest.data(), kWidth * 4}, &transform, filter,
        kWidth, kHeight);
    return {name, [over] { over->Run(); }};
}

// SDL2's software renderer on a surface over the same frame.
class SdlGeometry {
public:
    explicit SdlGeometry(bool textured) {
        Frame& frame = TheFrame();
        // The surface uses the frame's pixels in place, so SDL draws into the same memory as the
        // other sides and the frame has to outlive it.
        mSurface = SDL_CreateRGBSurfaceWithFormatFrom(frame.dest.data(), kWidth, kHeight, 32, kWidth * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
        // A failed surface leaves the renderer null as well, so the one test below covers both
        // calls.
        mRenderer = mSurface != nullptr ? SDL_CreateSoftwareRenderer(mSurface) : nullptr;
        if (mRenderer == nullptr) {
            std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
            std::exit(1);
        }
        if (textured) {
            SDL_Surface* texels = SDL_CreateRGBSurfaceWithFormatFrom(
                frame.translucent.data(), kTextureSize, kTextureSize, 32, kTextureSize * 4, SDL_PIXELFORMAT_ARGB8888);
            // The texture takes its own copy of the pixels, so the temporary surface can go at
            // once.
            mTexture = SDL_CreateTextureFromSurface(mRenderer, texels);
            SDL_FreeSurface(texels);
            SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(mTexture, SDL_ScaleModeNearest);
        }
        // Used for the untextured case; geometry with a texture takes the texture's blend mode,
        // set above.
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
        const auto strip = frame.Strip(0xC8FF2040u, 0x6440FF80u, 0xA02040FFu, 0xE6FFFF00u);
        for (std::size_t i = 0; i < 4; ++i) {
            // White leaves the texels unchanged when SDL multiplies them by the vertex colour.
            const std::uint32_t c = textured ? 0xFFFFFFFFu : strip[i].mColor;
            mVertices[i].position = {strip[i].mX, strip[i].mY};
            // SDL_Color is in the order r, g, b, a, so 0xC8FF2040 is taken apart into 0xFF, 0x20,
            // 0x40 and 0xC8.
            mVertices[i].color = {static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                                  static_cast<Uint8>(c >> 24)};
            mVertices[i].tex_coord = {strip[i].mU, strip[i].mV};
        }
    }
    ~SdlGeometry() {
        // The texture belongs to the renderer and the renderer draws on the surface, so they go in
        // that order. Freeing the surface leaves the frame's pixels alone.
        if (mTexture != nullptr)
            SDL_DestroyTexture(mTexture);
        SDL_DestroyRenderer(mRenderer);
        SDL_FreeSurface(mSurface);
    }
    // The class owns raw SDL handles, and a copy would destroy them a second time.
    SdlGeometry(const SdlGeometry&) = delete;
    SdlGeometry& operator=(const SdlGeometry&) = delete;

    void Run() {
        // The strip's two triangles written out as a list, sharing the edge between corners 1 and
        // 2.
        static constexpr std::array<int, 6> kIndices{0, 1, 2, 1, 3, 2};
        SDL_RenderGeometry(mRenderer, mTexture, mVertices.data(), 4, kIndices.data(), 6);
        // SDL queues its draw commands; without the flush the drawing could fall outside the timed
        // call.
        SDL_RenderFlush(mRenderer);
        benchmark::ClobberMemory();
    }

private:
    SDL_Surface* mSurface = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    std::array<SDL_Vertex, 4> mVertices{};
};

AlternatingRounds::Side Sdl(const char* name, bool textured) {
    // Shared ownership lets the callable be copied although SdlGeometry cannot be.
    auto geometry = std::make_shared<SdlGeometry>(textured);
    return {name, [geometry] { geometry->Run(); }};
}

AlternatingRounds::Side MemcpyFrame(const char* name) {
    // The vector is zero-filled here, so its memory has been touched before the first timed copy.
    auto copy = std::make_shared<std::vector<std::uint32_t>>(TheFrame().dest.size());
    return {name, [copy] {
                std::memcpy(copy->data(), TheFrame().dest.data(), copy->size() * sizeof(std::uint32_t));
                benchmark::ClobberMemory();
            }};
}

} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    Frame& frame = TheFrame();
    // The opaque texture declared without alpha for pixman, so it copies instead of compositing.
    rounds.Compare("NearestOpaqueCopy", {Ours("ours/nearest_opaque_copy", frame.opaque, false, 0x8888, false),
                                         Pixman("pixman/nearest_over_opaque", frame.opaque, PIXMAN_a8r8g8b8,
                                                PIXMAN_FILTER_NEAREST, PIXMAN_x8r8g8b8),
                                         MemcpyFrame("memcpy/frame")});
    rounds.Compare("NearestArgbComposite",
                   {Ours("ours/nearest_argb_composite", frame.translucent, true, 0x8888, false),
                    Pixman("pixman/nearest_over", frame.translucent, PIXMAN_a8r8g8b8, PIXMAN_FILTER_NEAREST),
                    Sdl("sdl/geometry_textured", true)});
    // The destination has no alpha channel in this case: 0x888 on our side and x8r8g8b8 on
    // pixman's.
    rounds.Compare("NearestRgbMix",
                   {Ours("ours/nearest_rgb_mix", frame.translucent, true, 0x888, false),
                    Pixman("pixman/nearest_over_rgb", frame.translucent, PIXMAN_x8r8g8b8, PIXMAN_FILTER_NEAREST)});
    rounds.Compare("BilinearBlended",
                   {Ours("ours/bilinear_blended", frame.translucent, true, 0x8888, true),
                    Pixman("pixman/bilinear_over", frame.translucent, PIXMAN_a8r8g8b8, PIXMAN_FILTER_BILINEAR)});
    rounds.Compare("Gouraud", {OursGouraud("ours/gouraud"), Sdl("sdl/geometry_colour", false)});
    // RATIO is our time over the reference's time for the same frame: below 1 is faster.
    rounds.PrintRatio("NearestOpaqueCopy_vs_pixman_nearest", "ours/nearest_opaque_copy", "pixman/nearest_over_opaque");
    // The names must repeat those given to the sides above, since they pick the times to compare.
    rounds.PrintRatio("NearestArgbComposite_vs_pixman_nearest", "ours/nearest_argb_composite", "pixman/nearest_over");
    rounds.PrintRatio("NearestRgbMix_vs_pixman_nearest", "ours/nearest_rgb_mix", "pixman/nearest_over_rgb");
    rounds.PrintRatio("BilinearBlended_vs_pixman_bilinear", "ours/bilinear_blended", "pixman/bilinear_over");
    rounds.PrintRatio("NearestArgbComposite_vs_sdl_geometry", "ours/nearest_argb_composite", "sdl/geometry_textured");
    rounds.PrintRatio("Gouraud_vs_sdl_geometry", "ours/gouraud", "sdl/geometry_colour");
    const double pixels = static_cast<double>(kWidth) * kHeight;
    const double memcpyTime = rounds.Median("memcpy/frame");
    for (const char* name : {"ours/nearest_opaque_copy", "ours/nearest_argb_composite", "ours/nearest_rgb_mix",
                             "ours/bilinear_blended", "ours/gouraud", "pixman/nearest_over", "pixman/bilinear_over",
                             "sdl/geometry_textured", "sdl/geometry_colour"}) {
        const double t = rounds.Median(name); // seconds
        // Leaves out a case without a time, and avoids dividing by zero.
        if (t > 0 && memcpyTime > 0) {
            // A median of 0.001 s gives 786.4 million pixels a second, and with a memcpy of 0.0002
            // s the share is 0.200. Unlike RATIO, higher is faster here.
            std::printf("MPIXELS %s %.1f (%.3f of a memcpy of the frame)\n", name, pixels / (t * 1e6), memcpyTime / t);
        }
    }
    return 0;
}
