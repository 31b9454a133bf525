#include "RasterTestHelpers.h"

#include "engine/graphics/TriangleStrip.h"
#include "engine/swtri/SpanRoutineTable.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace Orvel::Test {

namespace {

// Images can be drawn before the application's start-up has filled the table again.
TEST(SpanRoutineTable, LiveTablesHoldTheRoutinesWithoutStartUp) {
    EXPECT_EQ(Orvel::gSpanRoutines, Orvel::NormalSpanRoutines());
    EXPECT_EQ(Orvel::gAdditiveSpanRoutines, Orvel::AdditiveSpanRoutines());
}

TEST(SpanRoutineTable, EveryEntryIsFilledAndSharedAsLaidOut) {
    const Orvel::SpanRoutineTable& table = Orvel::NormalSpanRoutines();
    std::set<Orvel::SpanRoutine> distinct;
    for (std::size_t i = 0; i < table.size(); ++i) {
        ASSERT_NE(table[i], nullptr) << i;
        ASSERT_NE(Orvel::AdditiveSpanRoutines()[i], nullptr) << i;
        distinct.insert(table[i]);
    }
    // 35 for the 32-bit formats; per 16-bit format a Gouraud fill, a tinted one and sixteen
    // textured routines.
    EXPECT_EQ(distinct.size(), 35u + 2u * 18u);
    // Untextured without vertex colour: one routine that draws nothing, every 32-bit format.
    for (std::size_t i : {0u, 1u, 2u, 3u, 8u, 9u, 10u, 11u, 32u, 33u, 34u, 35u, 40u, 41u, 42u, 43u}) {
        EXPECT_EQ(table[i], &Orvel::SpanEmpty) << i;
    }
    // Flags a routine ignores share it.
    EXPECT_EQ(table[4], table[5]);
    EXPECT_EQ(table[4], table[12]);
    EXPECT_EQ(table[6], table[15]);
    EXPECT_EQ(table[36], table[45]);
    EXPECT_NE(table[4], table[6]);
    EXPECT_NE(table[4], table[36]);
    // RGB opaque unmodulated draws use the ARGB copy routines.
    EXPECT_EQ(table[48], table[16]);
    EXPECT_EQ(table[49], table[17]);
    for (std::size_t i = 50; i < 64; ++i) {
        EXPECT_NE(table[i], table[i - 32]) << i;
    }
    // 16-bit formats: the same routine draws nothing; blend and bilinear without a texture
    // share the Gouraud fills; every textured entry has its own routine, per format.
    for (std::size_t i : {64u, 67u, 72u, 75u, 96u, 99u, 104u, 107u}) {
        EXPECT_EQ(table[i], &Orvel::SpanEmpty) << i;
    }
    for (std::size_t base : {64u, 96u}) {
        EXPECT_EQ(table[base + 4], table[base + 5]);
        EXPECT_EQ(table[base + 4], table[base + 13]);
        EXPECT_EQ(table[base + 6], table[base + 15]);
        EXPECT_NE(table[base + 4], table[base + 6]);
        for (std::size_t i = base + 16; i < base + 32; ++i) {
            EXPECT_NE(table[i], table[i - 1]) << i;
        }
    }
    for (std::size_t i = 68; i < 96; ++i) {
        if (table[i] != &Orvel::SpanEmpty) {
            EXPECT_NE(table[i], table[i + 32]) << i;
        }
    }
    // No additive 16-bit routines: draw mode 1 draws as normal there.
    for (std::size_t i = 64; i < 128; ++i) {
        EXPECT_EQ(Orvel::AdditiveSpanRoutines()[i], table[i]) << i;
    }
}

TEST(SpanRoutineTable, IndexFromFormatAndFlags) {
    struct Case {
        bool textured, blend, vertexColor, tint;
        std::int32_t format;
        bool bilinear;
        std::size_t index;
    };
    for (const Case& c :
         {Case{false, false, false, false, 0x8888, false, 0}, Case{false, false, false, true, 0x8888, true, 3},
          Case{false, false, true, false, 0x8888, false, 4}, Case{false, false, true, true, 0x8888, false, 6},
          Case{true, false, false, false, 0x888, false, 48}, Case{true, true, false, false, 0x8888, true, 25},
          Case{true, true, true, true, 0x888, true, 63}, Case{true, false, false, true, 0x1234, false, 18},
          Case{false, false, true, false, 0x565, false, 68}, Case{true, true, true, true, 0x555, true, 127}}) {
        EXPECT_EQ(Orvel::SpanRoutineIndex(c.textured, c.blend, c.vertexColor, c.tint, c.format, c.bilinear), c.index);
    }
}

// Swaps a recording routine into every entry, draws through DrawTriangleStrip and reports
// which entries were called.
class SelectedEntry : public ::testing::Test {
protected:
    static inline std::vector<std::size_t> sCalls;
    static inline std::vector<std::array<Orvel::FixedVertex, 3>> sTriangles;

    template <std::size_t kIndex>
    static void Record(const Orvel::FixedVertex* triangle, void*, std::uint32_t, const Orvel::RasterTexture*,
                       const Orvel::RasterColor*, const Orvel::FillWindow*) {
        sCalls.push_back(kIndex);
        sTriangles.push_back({triangle[0], triangle[1], triangle[2]});
    }

    // Additive entries record as 1000 + index.
    template <std::size_t kOffset, std::size_t... kIndices>
    static Orvel::SpanRoutineTable Recorders(std::index_sequence<kIndices...>) {
        return Orvel::SpanRoutineTable{&Record<kOffset + kIndices>...};
    }

    void SetUp() override {
        mSaved = Orvel::gSpanRoutines;
        mSavedAdditive = Orvel::gAdditiveSpanRoutines;
        Orvel::gSpanRoutines = Recorders<0>(std::make_index_sequence<Orvel::kSpanRoutineCount>{});
        Orvel::gAdditiveSpanRoutines = Recorders<1000>(std::make_index_sequence<Orvel::kSpanRoutineCount>{});
        sCalls.clear();
        sTriangles.clear();
    }
    void TearDown() override {
        Orvel::gSpanRoutines = mSaved;
        Orvel::gAdditiveSpanRoutines = mSavedAdditive;
    }

    std::vector<std::size_t> Draw(const Orvel::RasterSource* texture, const Orvel::Color& color, std::int32_t format,
                                  bool bilinear, bool vertexColor, std::int32_t drawMode = 0) {
        Canvas canvas(8, 8);
        const std::vector<Orvel::RasterVertex> strip{
            {1, 1, 0, 0, 0xFFFFFFFF}, {6, 1, 1, 0, 0xFFFFFFFF}, {1, 6, 0, 1, 0xFFFFFFFF}};
        Orvel::RasterizeTriangleStrip(strip, texture, color, drawMode, Orvel::Rect(0, 0, 8, 8), Orvel::Rect(0, 0, 8, 8),
                                      canvas.pixels.data(), static_cast<std::int32_t>(canvas.Pitch()), format, bilinear,
                                      vertexColor);
        return sCalls;
    }

private:
    Orvel::SpanRoutineTable mSaved{};
    Orvel::SpanRoutineTable mSavedAdditive{};
};

TEST_F(SelectedEntry, FlagsAndFormatPickTheEntry) {
    const std::vector<std::uint32_t> opaque(4, 0xFF102030);
    const std::vector<std::uint32_t> translucent(4, 0x80102030);
    const Orvel::RasterSource plain{opaque.data(), 2, 2, false, false};
    const Orvel::RasterSource withAlpha{translucent.data(), 2, 2, true, false};
    const Orvel::RasterSource withTrans{opaque.data(), 2, 2, false, true};
    const Orvel::Color tinted(255, 255, 255, 254);
    struct Case {
        const Orvel::RasterSource* texture;
        Orvel::Color color;
        std::int32_t format;
        bool bilinear, vertexColor;
        std::size_t entry;
    };
    for (const Case& c :
         {Case{nullptr, Orvel::gWhiteColor, 0x8888, false, false, 0}, Case{nullptr, tinted, 0x8888, true, false, 3},
          Case{nullptr, Orvel::gWhiteColor, 0x8888, false, true, 4}, Case{nullptr, tinted, 0x8888, false, true, 6},
          Case{&plain, Orvel::gWhiteColor, 0x8888, false, false, 16},
          Case{&plain, Orvel::gWhiteColor, 0x8888, true, false, 25},
          Case{&plain, Orvel::gWhiteColor, 0x888, false, false, 48},
          Case{&withAlpha, Orvel::gWhiteColor, 0x8888, false, false, 24},
          Case{&withTrans, tinted, 0x888, false, true, 62}, Case{&plain, tinted, 0x1234, false, false, 18}}) {
        sCalls.clear();
        EXPECT_EQ(Draw(c.texture, c.color, c.format, c.bilinear, c.vertexColor), std::vector<std::size_t>{c.entry})
            << "expected entry " << c.entry;
    }
}

// Every combination of format, texture alpha flags, sampling, vertex colour, tint and mode:
// blend is set for a textured draw whose texture has alpha or transparent pixels or that is
// bilinear, never without a texture; mode 1 goes to the additive table.
TEST_F(SelectedEntry, EveryFlagSetPicksItsEntry) {
    const std::vector<std::uint32_t> texels(4, 0xFF102030);
    for (std::int32_t format : {0x8888, 0x888, 0x4444}) {
        for (int textureKind = 0; textureKind < 4; ++textureKind) { // none, opaque, alpha, transparent
            const Orvel::RasterSource source{texels.data(), 2, 2, textureKind == 2, textureKind == 3};
            const bool textured = textureKind != 0;
            for (int mask = 0; mask < 16; ++mask) {
                const bool bilinear = mask & 1, vertexColor = mask & 2, tinted = mask & 4, additive = mask & 8;
                const bool blend = textured && (textureKind >= 2 || bilinear);
                const std::size_t expected = (additive ? 1000u : 0u) + (format == 0x888 ? 32u : 0u) +
                                             (textured ? 16u : 0u) + (blend ? 8u : 0u) + (vertexColor ? 4u : 0u) +
                                             (tinted ? 2u : 0u) + (bilinear ? 1u : 0u);
                sCalls.clear();
                EXPECT_EQ(Draw(textured ? &source : nullptr,
                               tinted ? Orvel::Color(255, 255, 255, 254) : Orvel::gWhiteColor, format, bilinear,
                               vertexColor, additive ? 1 : 0),
                          std::vector<std::size_t>{expected})
                    << "format " << format << " texture " << textureKind << " flags " << mask;
            }
        }
    }
}

// A triangle inside the clip reaches the routine as one fan triangle, only converted:
// coordinates truncated to 16.16, texel coordinates scaled by the texture size, colour
// channels in the integer part.
TEST_F(SelectedEntry, TriangleInsideTheClipIsOnlyConverted) {
    const std::vector<std::uint32_t> texels(8, 0xFF000000);
    const Orvel::RasterSource source{texels.data(), 4, 2, false, false};
    const std::vector<Orvel::RasterVertex> strip{
        {1.5f, 1.25f, 0.25f, 0.5f, 0x80FF4010}, {6.75f, 1.0f, 1.0f, 0.0f, 0}, {1.0f, 6.99999f, 0.0f, 1.0f, 0xFFFFFFFF}};
    Canvas canvas(8, 8);
    Orvel::RasterizeTriangleStrip(strip, &source, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, 8, 8),
                                  Orvel::Rect(0, 0, 8, 8), canvas.pixels.data(), 32, 0x8888, false, true);
    ASSERT_EQ(sTriangles.size(), 1u);
    const auto& t = sTriangles[0];
    EXPECT_EQ(t[0].x, 0x18000);
    EXPECT_EQ(t[0].y, 0x14000);
    EXPECT_EQ(t[0].u, 0x10000); // 0.25 of 4 texels
    EXPECT_EQ(t[0].v, 0x10000); // 0.5 of 2 texels
    EXPECT_EQ(t[0].a, 0x800000);
    EXPECT_EQ(t[0].r, 0xFF0000);
    EXPECT_EQ(t[0].g, 0x400000);
    EXPECT_EQ(t[0].b, 0x100000);
    EXPECT_EQ(t[1].x, 0x6C000);
    EXPECT_EQ(t[1].u, 0x40000);
    EXPECT_EQ(t[1].a, 0);
    EXPECT_EQ(t[2].y, static_cast<std::int32_t>(6.99999f * 65536.0f));
    EXPECT_EQ(t[2].v, 0x20000);
}

// A triangle over one corner of the clip becomes a five-corner polygon: three fan
// triangles, all around its first corner.
TEST_F(SelectedEntry, CornerCutDrawsAFanOfThree) {
    const std::vector<Orvel::RasterVertex> strip{
        {-4, -4, 0, 0, 0xFFFFFFFF}, {12, -4, 0, 0, 0xFFFFFFFF}, {-4, 12, 0, 0, 0xFFFFFFFF}};
    Canvas canvas(8, 8);
    Orvel::RasterizeTriangleStrip(strip, nullptr, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, 6, 6),
                                  Orvel::Rect(0, 0, 6, 6), canvas.pixels.data(), 32, 0x8888, false, true);
    ASSERT_EQ(sTriangles.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(sTriangles[i][0].x, sTriangles[0][0].x);
        EXPECT_EQ(sTriangles[i][0].y, sTriangles[0][0].y);
        EXPECT_EQ(sTriangles[i][1].x, sTriangles[i - 1][2].x);
        EXPECT_EQ(sTriangles[i][1].y, sTriangles[i - 1][2].y);
    }
    for (const auto& triangle : sTriangles)
        for (const Orvel::FixedVertex& v : triangle) {
            EXPECT_GE(v.x, 0);
            EXPECT_LE(v.x, 6 << 16);
            EXPECT_GE(v.y, 0);
            EXPECT_LE(v.y, 6 << 16);
        }
}

TEST_F(SelectedEntry, SixteenBitTargetsReachTheirEntries) {
    const std::vector<std::uint32_t> texels(4, 0x80102030);
    const Orvel::RasterSource translucent{texels.data(), 2, 2, true, false};
    EXPECT_EQ(Draw(nullptr, Orvel::gWhiteColor, 0x565, false, true), (std::vector<std::size_t>{68}));
    sCalls.clear();
    EXPECT_EQ(Draw(&translucent, Orvel::Color(255, 255, 255, 128), 0x555, true, true), (std::vector<std::size_t>{127}));
}

} // namespace

} // namespace Orvel::Test
