/*
 * Draws rectangles, lines and masked spans into a small in-memory image and compares the resulting
 * pixels with exact 32-bit values. A test first gives the image a uniform background or generated
 * pixels, makes a drawing call, then reads pixels back singly or as a map of those that differ
 * from the background. Expected values include the losses of integer blending, so a change in
 * rounding fails here even if the picture looks the same. Pixels are written as alpha, red, green,
 * blue from the high byte down.
 */
#include "engine/graphics/MemoryImage.h"

#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace Orvel::Test {
namespace {

using Test::TestImageHost;

// The host is declared before the image because members are built in declaration order and the
// image receives the host's address. Destruction runs in reverse, so the host outlives the image.
// GoogleTest builds a new fixture for each test, so no pixels carry over between tests.
class MemoryImageLinesTest : public ::testing::Test {
protected:
    TestImageHost mHost;
    MemoryImage mImage{&mHost};

    void Fill(std::int32_t width, std::int32_t height, std::uint32_t pixel) {
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), pixel);
        mImage.SetPixels(pixels.data(), width, height, true);
    }
    // Rows are stored one after another with a stride of mWidth. There is no bounds check, so
    // callers must pass coordinates inside the current image.
    std::uint32_t At(std::int32_t x, std::int32_t y) { return mImage.GetPixels()[y * mImage.mWidth + x]; }

    // Pixels that differ from the background, by position.
    std::map<std::pair<std::int32_t, std::int32_t>, std::uint32_t> Changed(std::uint32_t background) {
        // Comparing this map with an expected one checks position and colour together, and catches
        // stray pixels too. A pixel drawn in exactly the background value does not appear.
        std::map<std::pair<std::int32_t, std::int32_t>, std::uint32_t> changed;
        for (std::int32_t y = 0; y < mImage.mHeight; ++y) {
            for (std::int32_t x = 0; x < mImage.mWidth; ++x) {
                if (At(x, y) != background) {
                    changed[{x, y}] = At(x, y);
                }
            }
        }
        return changed;
    }
};

TEST_F(MemoryImageLinesTest, FillRectComposites) {
    struct Case {
        const char* name;
        std::uint32_t dest;
        Color color;
        std::uint32_t expected;
    };
    // In the transparent black case the result alpha is 128, so the source weight k is 128 * 255 /
    // 128 = 255. Red becomes 255 * 255 >> 8 = 254 and green 100 * 255 >> 8 = 99.
    const Case cases[] = {
        {"opaque ignores the destination", 0x80123456u, Color(1, 2, 3, 255), 0xFF010203u},
        {"half over transparent black", 0x00000000u, Color(255, 100, 0, 128),
         0x80000000u | (254u << 16) | (((255u * 100) >> 8) << 8)},
        // k = 128: 255 * 128 >> 8 = 127.
        {"half over opaque black", 0xFF000000u, Color(255, 255, 255, 128), 0xFF7F7F7Fu},
        {"transparent colour", 0x80123456u, Color(255, 255, 255, 0), 0x80123456u},
    };
    for (const Case& c : cases) {
        Fill(4, 3, c.dest);
        mImage.FillRect(Rect(1, 1, 2, 1), c.color, 0);
        EXPECT_EQ(At(1, 1), c.expected) << c.name;
        EXPECT_EQ(At(2, 1), c.expected) << c.name;
        EXPECT_EQ(Changed(c.dest).size(), c.expected == c.dest ? 0u : 2u) << c.name;
    }
    // Additive mode fills like the normal one.
    Fill(2, 1, 0xFF101010u);
    mImage.FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255, 128), 1);
    EXPECT_EQ(At(0, 0), 0xFF878787u); // (16 * 128 + 255 * 128) >> 8
}

TEST_F(MemoryImageLinesTest, WideTranslucentFillMatchesThePixelFormula) {
    // Rows long enough for the wide paths, over opaque and over translucent pixels.
    // Opaque rows, translucent rows, and rows that mix both.
    for (const int kind : {0, 1, 2}) {
        std::vector<std::uint32_t> pixels(13 * 3);
        // The fixed seed and wrapping unsigned arithmetic give the same pixels on every run, so a
        // failing index can be reproduced.
        std::uint32_t seed = 7;
        for (std::uint32_t& p : pixels) {
            seed = seed * 1103515245u + 12345u;
            const bool opaque = kind == 0 || (kind == 2 && (seed >> 20) % 3 != 0);
            p = ((seed >> 4) & 0x00FFFFFFu) | (opaque ? 0xFF000000u : 0x7F000000u);
        }
        mImage.SetPixels(pixels.data(), 13, 3, true);
        const Color color(200, 17, 99, 77);
        mImage.FillRect(Rect(0, 1, 13, 2), color, 0);
        for (std::int32_t i = 0; i < 13 * 3; ++i) {
            const std::uint32_t d = pixels[static_cast<std::size_t>(i)];
            std::uint32_t expected = d;
            // The rectangle starts at row 1, so the first 13 pixels must keep their original
            // values.
            if (i >= 13) {
                const std::uint32_t da = d >> 24;
                // With da = 127, na is 127 + 128 * 77 / 255 = 165 and k is 77 * 255 / 165 = 119.
                // Over an opaque pixel na stays 255 and k is simply 77. The division order matters
                // because each step truncates.
                const std::uint32_t na = da + (255 - da) * 77 / 255;
                const std::uint32_t k = 77 * 255 / na;
                auto channel = [&](int shift, std::uint32_t s) {
                    return ((((d >> shift) & 0xFF) * (256 - k) + s * k) >> 8) << shift;
                };
                expected = (na << 24) | channel(16, 200) | channel(8, 17) | channel(0, 99);
            }
            EXPECT_EQ(mImage.GetPixels()[i], expected) << i;
        }
    }
}

TEST_F(MemoryImageLinesTest, EraseRectClearsToTransparentBlack) {
    Fill(3, 3, 0xFFFFFFFFu);
    mImage.EraseRect(Rect(0, 1, 2, 2));
    EXPECT_EQ(Changed(0xFFFFFFFFu).size(), 4u);
    EXPECT_EQ(At(1, 2), 0u);
}

TEST_F(MemoryImageLinesTest, StraightLinesBecomeFills) {
    struct Case {
        double x1, y1, x2, y2;
        std::vector<std::pair<std::int32_t, std::int32_t>> pixels;
    };
    // Endpoints are truncated to whole pixels, may come in either order and are both included: 2.7
    // to 0.2 covers x = 0 to 2. Equal endpoints still give one pixel.
    const Case cases[] = {
        {2.7, 5, 0.2, 5, {{0, 5}, {1, 5}, {2, 5}}},
        {3, 1.5, 3, 3.9, {{3, 1}, {3, 2}, {3, 3}}},
        {4, 4, 4, 4, {{4, 4}}},
    };
    for (const Case& c : cases) {
        for (const bool antialiased : {false, true}) {
            Fill(8, 8, 0u);
            if (antialiased) {
                // Mode 1 separates the two paths: a sloped antialiased line draws nothing in this
                // mode, while a straight one must still appear. Red is also the full 255 here, not
                // the 254 of a sloped normal line.
                mImage.DrawLineAntialiased(c.x1, c.y1, c.x2, c.y2, Color(255, 0, 0), 1);
            } else {
                mImage.DrawLine(c.x1, c.y1, c.x2, c.y2, Color(255, 0, 0), 1);
            }
            std::map<std::pair<std::int32_t, std::int32_t>, std::uint32_t> expected;
            for (const auto& p : c.pixels) {
                expected[p] = 0xFFFF0000u;
            }
            EXPECT_EQ(Changed(0u), expected) << c.x1 << "," << c.y1 << " aa " << antialiased;
        }
    }
}

TEST_F(MemoryImageLinesTest, NormalLineWalk) {
    Fill(6, 4, 0u);
    mImage.DrawLine(0, 0, 4, 2, gWhiteColor, 0);
    // White comes out as 254 in each channel, fully opaque.
    const std::map<std::pair<std::int32_t, std::int32_t>, std::uint32_t> expected = {{{0, 0}, 0xFFFEFEFEu},
                                                                                     {{1, 0}, 0xFFFEFEFEu},
                                                                                     {{2, 1}, 0xFFFEFEFEu},
                                                                                     {{3, 1}, 0xFFFEFEFEu},
                                                                                     {{4, 2}, 0xFFFEFEFEu}};
    EXPECT_EQ(Changed(0u), expected);
    // The same line drawn backwards and steep lines walk along y.
    Fill(6, 4, 0u);
    mImage.DrawLine(4, 2, 0, 0, gWhiteColor, 0);
    EXPECT_EQ(Changed(0u), expected);
    Fill(4, 6, 0u);
    // Height exceeds width, so there is one pixel for each y from 0 to 4, five in all.
    mImage.DrawLine(0, 0, 2, 4, gWhiteColor, 0);
    EXPECT_EQ(Changed(0u).size(), 5u);
    EXPECT_EQ(At(1, 2), 0xFFFEFEFEu);
}

TEST_F(MemoryImageLinesTest, TranslucentNormalLineIsOpaque) {
    Fill(5, 5, 0xFF204060u);
    mImage.DrawLine(0, 0, 4, 4, Color(255, 255, 255, 128), 0);
    const auto changed = Changed(0xFF204060u);
    // Stops the test on a wrong count, since the loop below would pass on an empty map.
    ASSERT_EQ(changed.size(), 5u);
    // d * 128 + 127 >> 8, plus 255 premultiplied by 128 (128) and converted (127).
    const std::uint32_t expected = 0xFF000000u | ((0x10u + 127) << 16) | ((0x20u + 127) << 8) | (0x30u + 127);
    for (const auto& [at, pixel] : changed) {
        EXPECT_EQ(pixel, expected);
    }
}

TEST_F(MemoryImageLinesTest, AdditiveLineSaturates) {
    // Red starts at 100, and adding 200 gives 300, which must clamp to 255 rather than wrap. Alpha
    // goes from 0 to 255.
    Fill(4, 4, 0x00640000u);
    mImage.DrawLine(0, 0, 3, 3, Color(200, 0, 0, 255), 1);
    EXPECT_EQ(At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(At(3, 3), 0xFFFF0000u);
    // Other modes draw nothing but still count as a change.
    Fill(4, 4, 0u);
    // Read after the refill so that only the line call can account for the difference.
    const std::int32_t changes = mImage.mChangeCount;
    mImage.DrawLine(0, 0, 3, 3, gWhiteColor, 2);
    EXPECT_TRUE(Changed(0u).empty());
    EXPECT_EQ(mImage.mChangeCount, changes + 1);
}

TEST_F(MemoryImageLinesTest, AntialiasedLineSplitsWeightBetweenNeighbours) {
    Fill(8, 8, 0u);
    mImage.DrawLineAntialiased(1.0, 1.0, 5.0, 3.0, gWhiteColor, 0);
    // Over transparent black k is 255, so white comes out as 254.
    const std::map<std::pair<std::int32_t, std::int32_t>, std::uint32_t> expected = {
        {{1, 1}, 0xFFFEFEFEu}, {{2, 1}, 0x7FFEFEFEu}, {{2, 2}, 0x80FEFEFEu}, {{3, 2}, 0xFFFEFEFEu},
        {{4, 2}, 0x7FFEFEFEu}, {{4, 3}, 0x80FEFEFEu}, {{5, 3}, 0x7FFEFEFEu}};
    EXPECT_EQ(Changed(0u), expected);
    // The additive antialiased line draws nothing.
    Fill(8, 8, 0u);
    mImage.DrawLineAntialiased(1.0, 1.0, 5.0, 3.0, gWhiteColor, 1);
    EXPECT_TRUE(Changed(0u).empty());
    // A neighbour below the last row is never written.
    Fill(8, 2, 0u);
    // At x = 7 the line reaches y = 1.5, between row 1 and a row 2 that this image of height 2
    // does not have.
    mImage.DrawLineAntialiased(0.0, 0.0, 7.0, 1.5, gWhiteColor, 0);
    EXPECT_FALSE(Changed(0u).empty());
}

TEST_F(MemoryImageLinesTest, SpansThroughMask) {
    Fill(4, 2, 0xFF000000u);
    const std::uint8_t mask[] = {0, 255, 128, 7, 9, 9, 9, 9};
    // A span gives y, then the starting x, then the width.
    const ScanSpan spans[] = {{0, 0, 4}};
    mImage.FillSpansThroughMask(spans, Color(255, 255, 255, 255), 0, mask, 0, 0, 4);
    EXPECT_EQ(At(0, 0), 0xFF000000u); // coverage 0: weight 0
    EXPECT_EQ(At(1, 0), 0xFFFEFEFEu); // coverage 255: weight 255, 255 * 255 >> 8
    // Two truncating steps: the weight of 128 is then applied to white, 128 * 255 >> 8 = 127, or
    // 0x7F. Likewise a weight of 7 ends as 6 below.
    EXPECT_EQ(At(2, 0), 0xFF7F7F7Fu); // weight 129 * 255 >> 8 = 128
    EXPECT_EQ(At(3, 0), 0xFF060606u); // weight 8 * 255 >> 8 = 7
    // A mask origin away from the image shifts the lookup.
    Fill(4, 2, 0xFF000000u);
    const ScanSpan second[] = {{1, 2, 2}};
    // The mask's second row holds 9 throughout, so both pixels get weight 9 and end as 9 * 255 >>
    // 8 = 8.
    mImage.FillSpansThroughMask(second, Color(255, 255, 255, 255), 0, mask, 1, 0, 4);
    EXPECT_EQ(At(2, 1), 0xFF080808u); // weight 10 * 255 >> 8 = 9
    EXPECT_EQ(At(3, 1), 0xFF080808u);
    // The pixel just left of the span keeps the background.
    EXPECT_EQ(At(1, 1), 0xFF000000u);
}

} // namespace
} // namespace Orvel::Test
