// Strips, rotated and transformed image draws and textured triangles onto RGB565 and
// RGB555 pixel buffers, as a surface image hands its locked 16-bit surface to them.
#include "engine/common/Matrix3x3.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/TriangleStrip.h"
#include "engine/swtri/SpanRoutineTable.h"

#include "support/MemoryImageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Orvel {
namespace {

constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

struct Target16 {
    const char* name;
    std::int32_t format;
    std::uint16_t red;   // opaque red
    std::uint16_t white; // opaque white
};
constexpr Target16 kTargets[] = {{"Rgb565", 0x565, 0xF800, 0xFFFF}, {"Rgb555", 0x555, 0x7C00, 0x7FFF}};

constexpr std::int32_t kSize = 24;
constexpr std::uint16_t kBackground = 0x0842; // dark grey in both formats

class SixteenBitTarget : public Test::MemoryImageFixture {
protected:
    void SetUp() override { InitSpanRoutineTable(); }

    std::vector<std::uint16_t> mPixels = std::vector<std::uint16_t>(kSize * kSize, kBackground);

    std::uint16_t Pixel(std::int32_t x, std::int32_t y) const {
        return mPixels[static_cast<std::size_t>(y * kSize + x)];
    }
    std::int32_t CountChanged() const {
        std::int32_t n = 0;
        for (std::uint16_t p : mPixels)
            n += p != kBackground ? 1 : 0;
        return n;
    }
    void Reset() { std::fill(mPixels.begin(), mPixels.end(), kBackground); }
};

// A textured quad through the strip entry, opaque and translucent texture, onto both formats.
TEST_F(SixteenBitTarget, StripOfATexturedQuadDraws) {
    auto red = Make(std::vector<std::uint32_t>(16, Argb(255, 255, 0, 0)), 4);
    auto halfWhite = Make(std::vector<std::uint32_t>(16, Argb(128, 255, 255, 255)), 4);
    const std::vector<RasterVertex> quad{{4, 4, 0, 0, 0}, {12, 4, 1, 0, 0}, {4, 12, 0, 1, 0}, {12, 12, 1, 1, 0}};
    for (const Target16& target : kTargets) {
        Reset();
        DrawTriangleStrip(quad, red.get(), gWhiteColor, 0, Rect(0, 0, kSize, kSize), Rect(0, 0, kSize, kSize),
                          mPixels.data(), kSize * 2, target.format, false, false);
        EXPECT_EQ(CountChanged(), 64) << target.name;
        for (std::int32_t y = 4; y < 12; ++y)
            for (std::int32_t x = 4; x < 12; ++x)
                ASSERT_EQ(Pixel(x, y), target.red) << target.name << " " << x << "," << y;

        Reset();
        DrawTriangleStrip(quad, halfWhite.get(), gWhiteColor, 0, Rect(0, 0, kSize, kSize), Rect(0, 0, kSize, kSize),
                          mPixels.data(), kSize * 2, target.format, false, false);
        EXPECT_EQ(CountChanged(), 64) << target.name;
        // Half white over dark grey: 127 of each channel plus 15/32 of the grey's fields.
        const std::uint16_t expected = target.format == 0x565 ? 0x7BEF : 0x3DEF;
        EXPECT_EQ(Pixel(8, 8), expected) << target.name;
    }
}

// Untextured strips with vertex colours draw; without them they leave the buffer alone.
TEST_F(SixteenBitTarget, StripWithVertexColoursDraws) {
    const std::vector<RasterVertex> triangle{
        {2, 2, 0, 0, 0xFFFFFFFF}, {20, 2, 0, 0, 0xFFFFFFFF}, {2, 20, 0, 0, 0xFFFFFFFF}};
    for (const Target16& target : kTargets) {
        Reset();
        DrawTriangleStrip(triangle, nullptr, gWhiteColor, 0, Rect(0, 0, kSize, kSize), Rect(0, 0, kSize, kSize),
                          mPixels.data(), kSize * 2, target.format, false, false);
        EXPECT_EQ(CountChanged(), 0) << target.name;
        DrawTriangleStrip(triangle, nullptr, gWhiteColor, 0, Rect(0, 0, kSize, kSize), Rect(0, 0, kSize, kSize),
                          mPixels.data(), kSize * 2, target.format, false, true);
        EXPECT_EQ(CountChanged(), 18 * 19 / 2) << target.name;
        EXPECT_EQ(Pixel(3, 3), target.white) << target.name;
    }
}

// The matrix draw with identity, a quarter turn and a small turn: the source lands where the
// 32-bit draw puts it, in the target's format.
TEST_F(SixteenBitTarget, TransformedAndRotatedImageDraws) {
    std::vector<std::uint32_t> texels(16, Argb(255, 255, 0, 0));
    for (std::int32_t y = 0; y < 4; ++y)
        texels[static_cast<std::size_t>(y * 4 + 3)] = Argb(255, 255, 255, 255);
    auto source = Make(texels, 4);
    for (const Target16& target : kTargets) {
        Reset();
        MemoryImage::BltMatrixHelper(source.get(), 10.5f, 10.5f, Matrix3x3(), Rect(0, 0, kSize, kSize),
                                     Rect(0, 0, kSize, kSize), gWhiteColor, 0, Rect(0, 0, 4, 4), mPixels.data(),
                                     kSize * 2, target.format, false);
        EXPECT_EQ(CountChanged(), 16) << target.name;
        EXPECT_EQ(Pixel(8, 8), target.red) << target.name;
        EXPECT_EQ(Pixel(11, 8), target.white) << target.name;

        // A quarter turn moves the white column onto a row.
        Reset();
        Matrix3x3 quarter;
        quarter.Rotate(static_cast<float>(M_PI / 2));
        MemoryImage::BltMatrixHelper(source.get(), 10.5f, 10.5f, quarter, Rect(0, 0, kSize, kSize),
                                     Rect(0, 0, kSize, kSize), gWhiteColor, 0, Rect(0, 0, 4, 4), mPixels.data(),
                                     kSize * 2, target.format, false);
        EXPECT_EQ(CountChanged(), 16) << target.name;
        std::int32_t whiteRows = 0;
        for (std::int32_t y = 8; y < 12; ++y) {
            bool allWhite = true;
            for (std::int32_t x = 8; x < 12; ++x)
                allWhite = allWhite && Pixel(x, y) == target.white;
            whiteRows += allWhite ? 1 : 0;
        }
        EXPECT_EQ(whiteRows, 1) << target.name;

        // A small turn, smoothed: the middle is drawn, the box's corners are not.
        Reset();
        Matrix3x3 turn;
        turn.Rotate(0.4f);
        turn.Scale(3.0f, 3.0f);
        MemoryImage::BltMatrixHelper(source.get(), 12.0f, 12.0f, turn, Rect(0, 0, kSize, kSize),
                                     Rect(0, 0, kSize, kSize), gWhiteColor, 0, Rect(0, 0, 4, 4), mPixels.data(),
                                     kSize * 2, target.format, true);
        EXPECT_NE(Pixel(11, 11), kBackground) << target.name;
        EXPECT_EQ(Pixel(0, 0), kBackground) << target.name;
        EXPECT_EQ(Pixel(23, 23), kBackground) << target.name;
        EXPECT_GT(CountChanged(), 100) << target.name;
    }
}

// Textured triangles with vertex colours, moved by the offsets, through the clip.
TEST_F(SixteenBitTarget, TexturedTrianglesDraw) {
    auto source = Make(std::vector<std::uint32_t>(4, Argb(255, 255, 255, 255)), 2);
    std::vector<RasterVertex> triangle{{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}};
    for (const Target16& target : kTargets) {
        Reset();
        MemoryImage::BltTrianglesHelper(source.get(), triangle.data(), 1, Rect(0, 0, kSize, kSize),
                                        Rect(0, 0, kSize, kSize), gWhiteColor, 0, mPixels.data(), kSize * 2,
                                        target.format, 5, 6, false);
        EXPECT_EQ(CountChanged(), 36) << target.name;
        EXPECT_EQ(Pixel(5, 6), target.white) << target.name;

        std::vector<RasterVertex> coloured = triangle;
        for (RasterVertex& v : coloured)
            v.mColor = Argb(255, 255, 0, 0);
        Reset();
        MemoryImage::BltTrianglesHelper(source.get(), coloured.data(), 1, Rect(0, 0, 7, kSize),
                                        Rect(0, 0, kSize, kSize), gWhiteColor, 0, mPixels.data(), kSize * 2,
                                        target.format, 5, 6, false);
        EXPECT_EQ(Pixel(5, 6), target.red) << target.name;
        EXPECT_EQ(Pixel(7, 6), kBackground) << target.name;
    }
}

} // namespace
} // namespace Orvel
