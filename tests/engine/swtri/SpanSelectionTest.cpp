#include "RasterTestHelpers.h"

#include "engine/swtri/SpanRoutineTable.h"
#include "engine/swtri/TriangleStrip.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace OrvelTest;

namespace {

TEST(SpanRoutineTable, EveryEntryIsFilledAndSharedAsLaidOut) {
    const Orvel::SpanRoutineTable& table = Orvel::NormalSpanRoutines();
    std::set<Orvel::SpanRoutine> distinct;
    for (std::size_t i = 0; i < table.size(); ++i) {
        ASSERT_NE(table[i], nullptr) << i;
        ASSERT_NE(Orvel::AdditiveSpanRoutines()[i], nullptr) << i;
        distinct.insert(table[i]);
    }
    EXPECT_EQ(distinct.size(), 35u);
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
}

TEST(SpanRoutineTable, IndexFromFormatAndFlags) {
    struct Case { bool textured, blend, vertexColor, tint; int32_t format; bool bilinear; std::size_t index; };
    for (const Case& c : {Case{false, false, false, false, 0x8888, false, 0}, Case{false, false, false, true, 0x8888, true, 3},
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

    template <std::size_t kIndex>
    static void Record(const Orvel::FixedVertex*, void*, uint32_t, const Orvel::RasterTexture*,
                       const Orvel::RasterColor*) {
        sCalls.push_back(kIndex);
    }

    template <std::size_t... kIndices>
    static Orvel::SpanRoutineTable Recorders(std::index_sequence<kIndices...>) {
        return Orvel::SpanRoutineTable{&Record<kIndices>...};
    }

    void SetUp() override {
        mSaved = Orvel::gSpanRoutines;
        Orvel::gSpanRoutines = Recorders(std::make_index_sequence<Orvel::kSpanRoutineCount>{});
        sCalls.clear();
    }
    void TearDown() override { Orvel::gSpanRoutines = mSaved; }

    std::vector<std::size_t> Draw(const Orvel::RasterSource* texture, const Orvel::Color& color, int32_t format,
                                  bool bilinear, bool vertexColor) {
        Canvas canvas(8, 8);
        const std::vector<Orvel::RasterVertex> strip{{1, 1, 0, 0, 0xFFFFFFFF}, {6, 1, 1, 0, 0xFFFFFFFF},
                                                     {1, 6, 0, 1, 0xFFFFFFFF}};
        Orvel::RasterizeTriangleStrip(strip, texture, color, 0, Orvel::Rect(0, 0, 8, 8), canvas.pixels.data(),
                                 static_cast<int32_t>(canvas.Pitch()), format, bilinear, vertexColor);
        return sCalls;
    }

private:
    Orvel::SpanRoutineTable mSaved{};
};

TEST_F(SelectedEntry, FlagsAndFormatPickTheEntry) {
    const std::vector<uint32_t> opaque(4, 0xFF102030);
    const std::vector<uint32_t> translucent(4, 0x80102030);
    const Orvel::RasterSource plain{opaque.data(), 2, 2, false, false};
    const Orvel::RasterSource withAlpha{translucent.data(), 2, 2, true, false};
    const Orvel::RasterSource withTrans{opaque.data(), 2, 2, false, true};
    const Orvel::Color tinted(255, 255, 255, 254);
    struct Case { const Orvel::RasterSource* texture; Orvel::Color color; int32_t format; bool bilinear, vertexColor; std::size_t entry; };
    for (const Case& c : {Case{nullptr, Orvel::gWhiteColor, 0x8888, false, false, 0},
                          Case{nullptr, tinted, 0x8888, true, false, 3},
                          Case{nullptr, Orvel::gWhiteColor, 0x8888, false, true, 4},
                          Case{nullptr, tinted, 0x8888, false, true, 6},
                          Case{&plain, Orvel::gWhiteColor, 0x8888, false, false, 16},
                          Case{&plain, Orvel::gWhiteColor, 0x8888, true, false, 25},
                          Case{&plain, Orvel::gWhiteColor, 0x888, false, false, 48},
                          Case{&withAlpha, Orvel::gWhiteColor, 0x8888, false, false, 24},
                          Case{&withTrans, tinted, 0x888, false, true, 62},
                          Case{&plain, tinted, 0x1234, false, false, 18}}) {
        sCalls.clear();
        EXPECT_EQ(Draw(c.texture, c.color, c.format, c.bilinear, c.vertexColor), std::vector<std::size_t>{c.entry})
            << "expected entry " << c.entry;
    }
}

TEST_F(SelectedEntry, SixteenBitTargetsDrawNothingUntilTheirRoutinesExist) {
    for (int32_t format : {0x565, 0x555}) {
        sCalls.clear();
        Canvas canvas(8, 8, 0x12345678);
        const std::vector<Orvel::RasterVertex> strip{{1, 1, 0, 0, 0xFFFFFFFF}, {6, 1, 1, 0, 0xFFFFFFFF},
                                                     {1, 6, 0, 1, 0xFFFFFFFF}};
        Orvel::InitSpanRoutineTable();
        Orvel::RasterizeTriangleStrip(strip, nullptr, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, 8, 8),
                                 canvas.pixels.data(), 32, format, false, true);
        EXPECT_EQ(canvas.pixels, std::vector<uint32_t>(64, 0x12345678)) << std::hex << format;
    }
}

} // namespace
