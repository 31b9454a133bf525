#include "Raster16TestHelpers.h"
#include "RasterTestHelpers.h"

#include "engine/graphics/TriangleStrip.h"
#include "engine/swtri/SpanRoutineTable.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace Orvel::Test {

namespace {

constexpr std::uint32_t kGuard = 0x5A5A5A5A;
constexpr std::uint16_t kGuard16 = 0x5A5A;
constexpr std::int32_t kSize = 48;
const Orvel::Rect kClip(9, 7, 29, 31);

bool InsideClip(std::int32_t x, std::int32_t y) {
    return x >= kClip.mX && x < kClip.mX + kClip.mWidth && y >= kClip.mY && y < kClip.mY + kClip.mHeight;
}

// A guarded destination of either pixel size: the canvas and the guard value it was filled with.
template <class Destination, class Pixel>
void ExpectGuardIntact(Destination& canvas, Pixel guard, const std::string& what) {
    for (std::int32_t y = 0; y < kSize; ++y)
        for (std::int32_t x = 0; x < kSize; ++x)
            if (!InsideClip(x, y)) {
                ASSERT_EQ(canvas.At(x, y), guard) << what << " wrote outside the clip at " << x << "," << y;
            }
}

// Runs draw(pixels, pitch) on a guarded destination whose pixel size suits the format
// (entries 64 and up, and format codes 0x565 and 0x555, are 16-bit) and checks the guard.
template <class Draw>
void DrawGuarded(bool sixteenBit, const std::string& what, Draw&& draw) {
    if (sixteenBit) {
        Canvas16 canvas(kSize, kSize, kGuard16);
        draw(static_cast<void*>(canvas.pixels.data()), canvas.pitch);
        ExpectGuardIntact(canvas, kGuard16, what);
    } else {
        Canvas canvas(kSize, kSize, kGuard);
        draw(static_cast<void*>(canvas.pixels.data()), canvas.Pitch());
        ExpectGuardIntact(canvas, kGuard, what);
    }
}

std::vector<std::uint32_t> RandomTexels(std::mt19937& rng, std::size_t count) {
    std::vector<std::uint32_t> texels(count);
    for (std::uint32_t& t : texels)
        t = rng();
    return texels;
}

// Vertices anywhere in the clip box, many of them on a handful of fixed-point rows so that
// nearly flat edges (slopes far beyond 32768 pixels per row) come up often.
Orvel::FixedVertex RandomVertexInClip(std::mt19937& rng) {
    std::uniform_int_distribution<std::int32_t> xs(kClip.mX << 16, (kClip.mX + kClip.mWidth) << 16);
    std::uniform_int_distribution<std::int32_t> ys(kClip.mY << 16, (kClip.mY + kClip.mHeight) << 16);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    Orvel::FixedVertex v;
    v.x = xs(rng);
    v.y = (rng() % 3 == 0) ? ((kClip.mY + 5) << 16) + static_cast<std::int32_t>(rng() % 3) : ys(rng);
    v.a = static_cast<std::int32_t>(rng() % 0x1000000);
    v.r = static_cast<std::int32_t>(rng() % 0x1000000);
    v.g = static_cast<std::int32_t>(rng() % 0x1000000);
    v.b = static_cast<std::int32_t>(rng() % 0x1000000);
    v.u = (rng() % 4 == 0) ? any(rng) : static_cast<std::int32_t>(rng() % 0x80000) - 0x20000;
    v.v = (rng() % 4 == 0) ? any(rng) : static_cast<std::int32_t>(rng() % 0x80000) - 0x20000;
    return v;
}

// Every routine of both tables, called directly with triangles whose corners lie in the
// clip box, writes only inside it.
TEST(GuardBand, EveryEntryStaysInsideItsTriangleBox) {
    std::mt19937 rng(1234);
    const std::vector<std::uint32_t> texels = RandomTexels(rng, 15);
    const Orvel::RasterTexture texture = Texture(texels, 5);
    for (const Orvel::SpanRoutineTable* table : {&Orvel::NormalSpanRoutines(), &Orvel::AdditiveSpanRoutines()}) {
        for (std::size_t entry = 0; entry < table->size(); ++entry) {
            DrawGuarded(entry >= kFirst16BitSpanEntry, "entry " + std::to_string(entry),
                        [&](void* pixels, std::uint32_t pitch) {
                            for (int i = 0; i < 60; ++i) {
                                const std::array<Orvel::FixedVertex, 3> triangle{
                                    RandomVertexInClip(rng), RandomVertexInClip(rng), RandomVertexInClip(rng)};
                                const Orvel::RasterColor tint{
                                    static_cast<std::int32_t>(rng() % 256), static_cast<std::int32_t>(rng() % 256),
                                    static_cast<std::int32_t>(rng() % 256), static_cast<std::int32_t>(rng() % 256)};
                                (*table)[entry](triangle.data(), pixels, pitch, &texture, &tint, nullptr);
                            }
                        });
        }
    }
}

// Strips far larger than the clip, through every flag, format and mode that the strip
// entry can select, stay inside the clip.
TEST(GuardBand, ClippedStripsStayInsideTheClip) {
    Orvel::InitSpanRoutineTable();
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coordinate(-4000.0f, 4000.0f);
    std::uniform_real_distribution<float> near(-5.0f, 55.0f);
    std::uniform_real_distribution<float> texcoord(-2.0f, 3.0f);
    const std::vector<std::uint32_t> texels = RandomTexels(rng, 12);
    const Orvel::RasterSource source{texels.data(), 4, 3, true, true};
    const Orvel::RasterSource opaque{texels.data(), 4, 3, false, false};
    for (std::int32_t format : {0x8888, 0x888, 0x565, 0x555}) {
        for (int mask = 0; mask < 32; ++mask) {
            const bool textured = mask & 1, bilinear = mask & 2, vertexColor = mask & 4, tinted = mask & 8,
                       additive = mask & 16;
            const std::string what = "flags " + std::to_string(mask) + " format " + std::to_string(format);
            DrawGuarded(format == 0x565 || format == 0x555, what, [&](void* pixels, std::uint32_t pitch) {
                for (int i = 0; i < 40; ++i) {
                    std::vector<Orvel::RasterVertex> strip(5);
                    for (Orvel::RasterVertex& v : strip) {
                        const bool far = rng() % 2 == 0;
                        v = {far ? coordinate(rng) : near(rng), far ? coordinate(rng) : near(rng), texcoord(rng),
                             texcoord(rng), static_cast<std::uint32_t>(rng())};
                    }
                    const Orvel::Color color = tinted ? Orvel::Color(static_cast<std::int32_t>(rng() % 256), 90, 200,
                                                                     static_cast<std::int32_t>(rng() % 256))
                                                      : Orvel::gWhiteColor;
                    Orvel::RasterizeTriangleStrip(strip, textured ? (i % 2 ? &source : &opaque) : nullptr, color,
                                                  additive ? 1 : 0, kClip, Orvel::Rect(0, 0, kSize, kSize), pixels,
                                                  static_cast<std::int32_t>(pitch), format, bilinear, vertexColor);
                }
            });
        }
    }
}

} // namespace

} // namespace Orvel::Test
