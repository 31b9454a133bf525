/*
 * Checks PaletteBuilder::Build, which turns a picture into one byte index per pixel and a table of
 * 256 colours in order of first appearance, or refuses when there are more colours than that.
 * Small hand-made pictures fix the exact output, and pictures around the limit fix the refusal.
 * Random pictures are then run through both Build and a slower search written here, and the two
 * results must be identical. BuildPalette and SortedSearchPalette return the same type, so results
 * can be compared field by field.
 */
#include "engine/graphics/PaletteBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace Orvel {
namespace {

// When built is false, the indices and the table carry no meaning and are not compared.
struct PaletteResult {
    bool built = false;
    std::vector<std::uint8_t> indices;
    std::array<std::uint32_t, 256> table{};
};

// The table as first built here: a sorted array searched for each pixel. Kept as the reference
// the faster table must agree with, index for index.
PaletteResult SortedSearchPalette(const std::vector<std::uint32_t>& pixels) {
    PaletteResult result;
    result.indices.assign(pixels.size(), 0);
    // Entries are sorted by colour while indices follow first appearance, so each colour has to
    // carry its index along.
    struct Known {
        std::uint32_t color;
        std::uint8_t index;
    };
    // For 7, 7, 3, 7, 3, 9 this ends as 3 (index 1), 7 (index 0), 9 (index 2), and the indices
    // come out as 0, 0, 1, 0, 1, 2.
    std::vector<Known> sorted;
    std::size_t count = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), pixels[i],
                                         [](const Known& k, std::uint32_t c) { return k.color < c; });
        if (at != sorted.end() && at->color == pixels[i]) {
            result.indices[i] = at->index;
            continue;
        }
        // Checked before the new colour is stored, so count is at most 255 in the casts below and
        // fits a byte.
        if (count == 256)
            return result;
        // Inserting where lower_bound stopped keeps the array sorted for the next search.
        sorted.insert(at, Known{pixels[i], static_cast<std::uint8_t>(count)});
        result.table[count] = pixels[i];
        result.indices[i] = static_cast<std::uint8_t>(count);
        ++count;
    }
    // Unused entries repeat the first colour, or are 0 for an empty picture; with 256 colours the
    // range is empty.
    std::fill(result.table.begin() + static_cast<std::ptrdiff_t>(count), result.table.end(),
              count > 0 ? result.table[0] : 0u);
    result.built = true;
    return result;
}

// Indices and table start out with filler values, so an entry that Build fails to write shows up
// as a difference. The indices are sized beforehand to one per pixel.
PaletteResult BuildPalette(const std::vector<std::uint32_t>& pixels) {
    PaletteResult result;
    result.indices.assign(pixels.size(), 0xEE);
    result.table.fill(0xDEADBEEFu);
    result.built = PaletteBuilder::Build(pixels, result.indices, result.table);
    return result;
}

// A picture of `colors` distinct colours drawn from a pool, in runs of 1..maxRun pixels; the
// pool's colours are `stride` apart, or random words when it is 0.
std::vector<std::uint32_t> RunsPicture(std::mt19937& random, std::size_t size, std::size_t colors, std::size_t maxRun,
                                       std::uint32_t stride) {
    std::vector<std::uint32_t> pool;
    // Runs until the pool is full, so the stride must offer enough distinct words before i *
    // stride wraps: 0x01000000 gives exactly 256, 1 << 22 gives 1024. Asking for more would never
    // end.
    for (std::uint32_t i = 0; pool.size() < colors; ++i) {
        const std::uint32_t color = stride != 0 ? i * stride : static_cast<std::uint32_t>(random());
        if (std::find(pool.begin(), pool.end(), color) == pool.end())
            pool.push_back(color);
    }
    std::vector<std::uint32_t> pixels;
    while (pixels.size() < size) {
        const std::uint32_t color = pool[random() % pool.size()];
        const std::size_t run = 1 + random() % maxRun;
        for (std::size_t i = 0; i < run && pixels.size() < size; ++i)
            pixels.push_back(color);
    }
    // Every colour of the pool occurs.
    for (std::size_t i = 0; i < pool.size() && i < pixels.size(); ++i)
        pixels[(i * 7919) % pixels.size()] = pool[i];
    // 7919 shares no factor with 4000, the size used here, so the places written above are all
    // different and no pool colour overwrites another.
    return pixels;
}

// Each expected table start reaches past the colours in use, so the fill is seen too: 7, 3, 9 is
// followed by 7 again. Whole 32-bit words are compared, which makes two pixels that differ only in
// alpha two colours.
TEST(PaletteBuilderTest, HandMadeTablesInOrderOfFirstAppearance) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> pixels;
        std::vector<std::uint8_t> indices;
        std::vector<std::uint32_t> tableStart;
    } cases[] = {
        {"empty picture", {}, {}, {0u, 0u}},
        {"one colour", {0x00000000u, 0x00000000u, 0x00000000u}, {0, 0, 0}, {0u, 0u}},
        {"runs and returns", {7u, 7u, 3u, 7u, 3u, 9u}, {0, 0, 1, 0, 1, 2}, {7u, 3u, 9u, 7u}},
        {"equal colour words, other alpha",
         {0xFF102030u, 0x00102030u, 0xFF102030u},
         {0, 1, 0},
         {0xFF102030u, 0x00102030u, 0xFF102030u}},
    };
    for (const auto& c : cases) {
        const PaletteResult result = BuildPalette(c.pixels);
        ASSERT_TRUE(result.built) << c.name;
        EXPECT_EQ(result.indices, c.indices) << c.name;
        EXPECT_TRUE(std::equal(c.tableStart.begin(), c.tableStart.end(), result.table.begin())) << c.name;
        // The rest of the table repeats entry 0.
        EXPECT_EQ(result.table[255], c.pixels.empty() ? 0u : c.pixels[0]) << c.name;
    }
}

TEST(PaletteBuilderTest, The257thColourRefusesTheTableWhereverItComes) {
    // The 256 opaque greys, all different; the extra word 0x12345678 has another alpha and so
    // matches none of them.
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 256; ++i)
        pixels.push_back(0xFF000000u | i * 0x010101u);
    const struct {
        const char* name;
        std::size_t at;
        bool builds;
    } cases[] = {{"256 colours", 0, true},
                 {"257th first", 0, false},
                 {"257th in the middle", 128, false},
                 {"257th last", 256, false}};
    // Placed first, the extra word takes entry 0 and the last grey is the one left over; placed
    // last, at the end of the picture, it is left over itself.
    for (const auto& c : cases) {
        std::vector<std::uint32_t> picture = pixels;
        if (!c.builds)
            picture.insert(picture.begin() + static_cast<std::ptrdiff_t>(c.at), 0x12345678u);
        const PaletteResult result = BuildPalette(picture);
        EXPECT_EQ(result.built, c.builds) << c.name;
        if (c.builds) {
            EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), result.table.begin())) << c.name;
        }
    }
}

// One generator with a fixed seed feeds all cases in turn, so a case added or changed in the
// middle gives the later ones other pictures.
TEST(PaletteBuilderTest, AgreesWithTheSortedSearchOnRandomPictures) {
    std::mt19937 random(20261216);
    const struct {
        const char* name;
        std::size_t colors;
        std::size_t maxRun;
        std::uint32_t stride;
    } cases[] = {
        {"few colours, long runs", 5, 200, 0},
        {"256 colours, single pixels", 256, 1, 0},
        {"256 colours, short runs", 256, 4, 0},
        {"257 colours", 257, 3, 0},
        {"1000 colours", 1000, 2, 0},
        {"100 colours, runs of 50", 100, 50, 0},
        {"256 neighbouring words", 256, 2, 1},
        {"256 alphas of one colour", 256, 2, 0x01000000u},
        {"256 colours 1 << 22 apart", 256, 2, 1u << 22},
        {"300 colours 1 << 20 apart", 300, 2, 1u << 20},
    };
    // Each case gets 20 pictures of 4000 pixels, with new runs each time and, for stride 0, new
    // colours as well.
    for (const auto& c : cases) {
        for (int round = 0; round < 20; ++round) {
            const std::vector<std::uint32_t> pixels = RunsPicture(random, 4000, c.colors, c.maxRun, c.stride);
            const PaletteResult expected = SortedSearchPalette(pixels);
            const PaletteResult result = BuildPalette(pixels);
            ASSERT_EQ(result.built, expected.built) << c.name << " round " << round;
            // After a refusal the two results still hold different start values, so only the
            // refusal itself is compared.
            if (!expected.built)
                continue;
            ASSERT_EQ(result.indices, expected.indices) << c.name << " round " << round;
            ASSERT_EQ(result.table, expected.table) << c.name << " round " << round;
        }
    }
}

} // namespace
} // namespace Orvel
