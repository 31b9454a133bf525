/*
 * Checks how MemoryImage carries one picture through its forms: 32-bit words in mBits, palette
 * indices with a colour table, and the native table that remains after a release. A test makes an
 * image on mHost, converts or changes it, and reads the colours back with Pixels, which itself
 * expands a palettized or released image. Checks on mBits or IsPalettized therefore have to stand
 * before that read. Alongside the pixels, the tests watch the state derived from them: run tables,
 * alpha flags, the change count and the host's list of images.
 */
#include "engine/graphics/MemoryImage.h"

#include "support/MemoryImageFixture.h"
#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace Orvel::Test {
namespace {

using Test::TestImageHost;

constexpr std::uint32_t T = 0x00000000u; // transparent
constexpr std::uint32_t O = 0xFF808080u; // opaque
// The same grey as O, so only the alpha byte tells the two apart.
constexpr std::uint32_t P = 0x80808080u; // partial

class MemoryImageTest : public Test::MemoryImageFixture {
protected:
    // Distinct opaque colours 0xFF000000 + i.
    static std::vector<std::uint32_t> DistinctColors(std::int32_t count) {
        // The value at index 256 is 0xFF000100: the count carries into green, so a 257th colour is
        // still opaque and distinct.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count));
        std::iota(pixels.begin(), pixels.end(), 0xFF000000u);
        return pixels;
    }
};

// A table has one byte per pixel, holding how many pixels of the same class (transparent, opaque,
// partial) are left in the row, itself included. T, T, O, O, O, P gives 2, 1, 3, 2, 1, 1.
TEST_F(MemoryImageTest, RunTablesCountToTheEndOfEachRun) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> pixels;
        std::int32_t width;
        std::vector<std::uint8_t> expected;
    };
    // A byte holds at most 255, so longer rests are capped: pixel 0 has 300 left and stores 255,
    // where a plain cast would give 44.
    std::vector<std::uint8_t> long300(300);
    for (int i = 0; i < 300; ++i) {
        long300[i] = static_cast<std::uint8_t>(std::min(300 - i, 255));
    }
    const Case cases[] = {
        {"mixed row", {T, T, O, O, O, P}, 6, {2, 1, 3, 2, 1, 1}},
        {"runs stop at the row end", {O, O, O, O}, 2, {2, 1, 2, 1}},
        {"one pixel wide", {T, T, O, P}, 1, {1, 1, 1, 1}},
        {"300 opaque", std::vector<std::uint32_t>(300, O), 300, long300},
    };
    for (const Case& c : cases) {
        auto image = Make(c.pixels, c.width);
        const std::uint8_t* runs = image->GetRLAlpha();
        EXPECT_EQ(std::vector<std::uint8_t>(runs, runs + c.pixels.size()), c.expected) << c.name;
        // The palette form classes its pixels alike.
        image->mRLAlpha.reset();
        // The stored table was dropped first, so the next GetRLAlpha has to work from the palette
        // form instead of handing back the earlier result.
        ASSERT_TRUE(image->ConvertToPalette()) << c.name;
        runs = image->GetRLAlpha();
        EXPECT_EQ(std::vector<std::uint8_t>(runs, runs + c.pixels.size()), c.expected) << c.name;
    }
    // The cap ends at pixel 45, which has 300 - 45 = 255 left; pixel 46 is the first to count
    // down.
    EXPECT_EQ(long300[45], 255);
    EXPECT_EQ(long300[46], 254);
}

// Only two classes count here, zero colour and any other. The two blacks form one run although
// their alphas, 255 and 128, would split them in the alpha table.
TEST_F(MemoryImageTest, AdditiveRunsSplitOnZeroColour) {
    auto image = Make({0xFF000000u, 0x80000000u, 0xFF010000u, 0x00FFFFFFu, 0x10FFFFFFu}, 5);
    const std::uint8_t* runs = image->GetRLAdditive(mHost.GetDisplayFormat());
    // The transparent white premultiplies to nothing; alpha 16 white keeps a colour.
    EXPECT_EQ(std::vector<std::uint8_t>(runs, runs + 5), (std::vector<std::uint8_t>{2, 1, 1, 1, 1}));
}

// mHasTrans means some pixel has alpha 0, mHasAlpha that some pixel has alpha 1 to 254. Alpha 1
// and 254 are the edge cases, and the colour bits of a transparent pixel have no say.
TEST_F(MemoryImageTest, AlphaFlags) {
    struct Case {
        std::vector<std::uint32_t> pixels;
        bool hasTrans;
        bool hasAlpha;
    };
    const Case cases[] = {
        {{O, O}, false, false},          {{O, T}, true, false},        {{0x00FFFFFFu, O}, true, false},
        {{0x01000000u, O}, false, true}, {{0xFEFFFFFFu}, false, true}, {{T, P, O}, true, true},
    };
    for (const Case& c : cases) {
        auto image = Make(c.pixels, 1);
        EXPECT_EQ(image->mHasTrans, c.hasTrans);
        EXPECT_EQ(image->mHasAlpha, c.hasAlpha);
        // The palette form scans its table only, and unused entries repeat a used one.
        ASSERT_TRUE(image->ConvertToPalette());
        // Marks the pixels so that the flags are worked out again from the palette form rather
        // than left from the first scan.
        image->MarkPixelsChanged();
        image->UpdateAlphaFlags();
        EXPECT_EQ(image->mHasTrans, c.hasTrans);
        EXPECT_EQ(image->mHasAlpha, c.hasAlpha);
    }
}

// The pixels T and P would set both flags. Once forced, the flags stay false through an erase and
// an update, and mPixelsChanged stays set because the update takes no new scan.
TEST_F(MemoryImageTest, ForcedFlagsSurviveChanges) {
    auto image = Make({T, P}, 2);
    image->ForceAlphaFlags(false, false);
    image->EraseRect(Rect(0, 0, 1, 1));
    image->UpdateAlphaFlags();
    EXPECT_FALSE(image->mHasTrans);
    EXPECT_FALSE(image->mHasAlpha);
    EXPECT_TRUE(image->mPixelsChanged);
}

TEST_F(MemoryImageTest, PaletteWith256And257Colours) {
    struct Case {
        std::int32_t colors;
        bool converts;
    };
    for (const Case c : {Case{256, true}, Case{257, false}, Case{1, true}}) {
        std::vector<std::uint32_t> pixels = DistinctColors(c.colors);
        // Repeats and out-of-order values exercise the sorted lookup.
        pixels.push_back(pixels[c.colors / 2]);
        // With 256 colours the picture now starts 0xFF000080 (the repeat), 0xFF0000FF, 0xFF0000FE,
        // so table order and numeric order differ.
        std::reverse(pixels.begin(), pixels.end());
        auto image = Make(pixels, static_cast<std::int32_t>(pixels.size()));
        EXPECT_EQ(image->ConvertToPalette(), c.converts) << c.colors;
        // A refused conversion leaves no request behind, so the image is not tried again when
        // modes are reapplied.
        EXPECT_EQ(image->mPaletteRequested, c.converts);
        if (c.converts) {
            EXPECT_TRUE(image->IsPalettized());
            EXPECT_EQ(image->mBits, nullptr);
            // Table in order of first appearance.
            EXPECT_EQ(image->mPalette[0], pixels[0]);
            // With a single colour, entry 1 is unused and repeats entry 0.
            EXPECT_EQ(image->mPalette[1], c.colors > 1 ? pixels[1] : pixels[0]);
            EXPECT_EQ(image->mPaletteIndices[0], 0);
        } else {
            EXPECT_FALSE(image->IsPalettized());
            EXPECT_EQ(image->mPalette, nullptr);
        }
        // Reading the pixels expands the image, which is why the checks on the palette form come
        // first.
        EXPECT_EQ(Pixels(*image), pixels) << c.colors;
        EXPECT_FALSE(image->IsPalettized());
    }
}

// Expansion drops the palette form but keeps mPaletteRequested, and the host uses that wish to
// convert the image again later.
TEST_F(MemoryImageTest, StorageModesAreReappliedAfterExpansion) {
    auto image = Make({O, P, T, O}, 2);
    ASSERT_TRUE(image->ConvertToPalette());
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{O, P, T, O}));
    EXPECT_FALSE(image->IsPalettized());
    EXPECT_TRUE(image->mPaletteRequested);
    mHost.ReapplyAllImageModes();
    EXPECT_TRUE(image->IsPalettized());
}

// The buffer passed in is the one the image owns, so the call must neither free it nor count a
// change.
TEST_F(MemoryImageTest, SetPixelsWithOwnBufferChangesNothing) {
    auto image = Make({O, T}, 2);
    const std::int32_t changes = image->mChangeCount;
    image->SetPixels(image->mBits.get(), 2, 1, true);
    EXPECT_EQ(image->mChangeCount, changes);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{O, T}));
}

// Buffers hold one word more than width times height, and that last word is the guard: index 3 for
// a 3 x 1 image, index 6 for 3 x 2.
TEST_F(MemoryImageTest, BuffersEndWithTheGuardWord) {
    auto image = Make({O, T, P}, 3);
    EXPECT_EQ(image->mBits[3], MemoryImage::kGuardWord);
    MemoryImage empty(&mHost);
    empty.InitEmpty(3, 2);
    EXPECT_TRUE(empty.mHasTrans);
    EXPECT_TRUE(empty.mHasAlpha);
    EXPECT_EQ(Pixels(empty), std::vector<std::uint32_t>(6, 0u));
    EXPECT_EQ(empty.mBits[6], MemoryImage::kGuardWord);
    // Conversion gives up mBits, so GetPixels has to allocate a new buffer, which needs its own
    // guard word.
    ASSERT_TRUE(image->ConvertToPalette());
    image->GetPixels();
    EXPECT_EQ(image->mBits[3], MemoryImage::kGuardWord);
}

// AdoptPixels takes ownership, so the caller must allocate count + 1 words: the image writes its
// guard into the last one.
TEST_F(MemoryImageTest, AdoptedPixelsAreTheBufferHandedOver) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> pixels;
        std::int32_t width;
        bool updateFlags;
        bool hasTrans;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"opaque row, flags taken", {O, O, O}, 3, true, false, false},
        {"clear and partial, flags taken", {T, P, O, O}, 2, true, true, true},
        {"flags left for later", {T, P}, 1, false, true, true},
    };
    for (const Case& c : cases) {
        // An image that held another picture in its palette form, with derived tables.
        auto image = Make({O, P, T, O, O, O}, 3);
        ASSERT_TRUE(image->ConvertToPalette()) << c.name;
        (void)image->GetRLAlpha();
        const std::int32_t changes = image->mChangeCount;

        const std::size_t count = c.pixels.size();
        auto buffer = std::make_unique<std::uint32_t[]>(count + 1);
        std::copy(c.pixels.begin(), c.pixels.end(), buffer.get());
        buffer[count] = 0x5A5A5A5Au;
        // The address is noted before the move, which leaves buffer null.
        const std::uint32_t* const handed = buffer.get();
        const auto height = static_cast<std::int32_t>(count) / c.width;
        image->AdoptPixels(std::move(buffer), c.width, height, c.updateFlags);

        EXPECT_EQ(image->mBits.get(), handed) << c.name; // taken over, not copied
        EXPECT_EQ(image->mBits[count], MemoryImage::kGuardWord) << c.name;
        EXPECT_EQ(image->mWidth, c.width) << c.name;
        EXPECT_EQ(image->mHeight, height) << c.name;
        EXPECT_FALSE(image->IsPalettized()) << c.name;
        EXPECT_EQ(image->mRLAlpha, nullptr) << c.name;
        EXPECT_EQ(image->mChangeCount, changes + 1) << c.name;
        EXPECT_EQ(image->mPixelsChanged, !c.updateFlags) << c.name;
        // For the case without updateFlags this is the first scan of the new pixels; until then
        // mPixelsChanged stays true.
        image->UpdateAlphaFlags();
        EXPECT_EQ(image->mHasTrans, c.hasTrans) << c.name;
        EXPECT_EQ(image->mHasAlpha, c.hasAlpha) << c.name;
        EXPECT_EQ(Pixels(*image), c.pixels) << c.name;
    }
}

// Releasing swaps mBits for mNativeAlpha, whose words carry alpha in the top byte and colour
// already multiplied by it. Restored pixels can therefore lose precision: half-transparent red
// 0xFF comes back as 0xFE, and a transparent pixel loses its colour.
TEST_F(MemoryImageTest, ReleasedPixelsComeBackFromTheNativeTable) {
    struct Case {
        const char* name;
        NativeDisplay format;
        std::uint32_t pixel;
        std::uint32_t native;
        std::uint32_t restored;
    };
    // In 565, white keeps 5, 6 and 5 bits, so it returns as 31 << 3 = 0xF8, 63 << 2 = 0xFC and
    // 0xF8.
    const Case cases[] = {
        {"32-bit opaque", ImageHost::GetSoftwareFormat(), 0xFF336699u, 0xFF336699u, 0xFF336699u},
        {"32-bit half", ImageHost::GetSoftwareFormat(), 0x80FF0000u, 0x80800000u, 0x80FE0000u},
        {"565 opaque", TestImageHost::Rgb565(), 0xFFFFFFFFu, 0xFF00FFFFu, 0xFFF8FCF8u},
        {"transparent", ImageHost::GetSoftwareFormat(), 0x00FFFFFFu, 0x00000000u, 0x00000000u},
    };
    for (const Case& c : cases) {
        mHost.mFormat = &c.format;
        auto image = Make({c.pixel, c.pixel}, 2);
        image->ReleaseSoftwarePixels();
        EXPECT_EQ(image->mBits, nullptr) << c.name;
        ASSERT_NE(image->mNativeAlpha, nullptr) << c.name;
        EXPECT_EQ(image->mNativeAlpha[0], c.native) << c.name;

        // A copy gets its own 32-bit pixels; the source stays released.
        MemoryImage copy(*image);
        EXPECT_NE(copy.mBits, nullptr) << c.name;
        EXPECT_EQ(copy.mBits[0], c.restored) << c.name;
        EXPECT_EQ(copy.mBits[2], MemoryImage::kGuardWord);
        EXPECT_EQ(image->mBits, nullptr) << c.name;

        EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{c.restored, c.restored})) << c.name;
        // Restoring the 32-bit pixels gives up neither the native table nor the release request.
        EXPECT_NE(image->mNativeAlpha, nullptr) << c.name;
        EXPECT_TRUE(image->mReleaseRequested);
    }
    // mFormat points into the local cases array, so it must not outlive this function.
    mHost.mFormat = nullptr;
}

// In 3D mode the request is only noted: with no native table made, mBits has to stay.
TEST_F(MemoryImageTest, ReleaseIn3DModeKeepsPixelsWithoutTextures) {
    mHost.m3DMode = true;
    auto image = Make({O}, 1);
    image->ReleaseSoftwarePixels();
    EXPECT_TRUE(image->mReleaseRequested);
    EXPECT_NE(image->mBits, nullptr);
    EXPECT_EQ(image->mNativeAlpha, nullptr);
}

// Goes through three strengths of dropping: a pixel change clears the three tables, a display
// format change spares the alpha runs, and the full drop clears those too and has the host remove
// textures.
TEST_F(MemoryImageTest, MarkPixelsChangedDropsDerivedTables) {
    auto image = Make({O, P}, 2);
    image->GetRLAlpha();
    image->GetRLAdditive(mHost.GetDisplayFormat());
    const std::int32_t changes = image->mChangeCount;
    image->MarkPixelsChanged();
    EXPECT_EQ(image->mChangeCount, changes + 1);
    EXPECT_EQ(image->mRLAlpha, nullptr);
    EXPECT_EQ(image->mRLAdditive, nullptr);
    EXPECT_EQ(image->mNativeAlpha, nullptr);

    image->GetRLAlpha();
    image->GetRLAdditive(mHost.GetDisplayFormat());
    // Alpha runs depend on the pixels alone, so they outlast a change of display format.
    image->DropDisplayFormatTables();
    EXPECT_NE(image->mRLAlpha, nullptr);
    EXPECT_EQ(image->mRLAdditive, nullptr);
    EXPECT_EQ(image->mNativeAlpha, nullptr);
    image->DropAllDerivedData();
    EXPECT_EQ(image->mRLAlpha, nullptr);
    EXPECT_EQ(mHost.mTexturesRemoved.back(), image.get());
}

// Reading the pixels between the two counts adds nothing to mChangeCount, so the one step comes
// from ClearPixels.
TEST_F(MemoryImageTest, ClearPixelsZeroesAndMarks) {
    auto image = Make({O, P}, 2);
    const std::int32_t changes = image->mChangeCount;
    image->ClearPixels();
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0u, 0u}));
    EXPECT_EQ(image->mChangeCount, changes + 1);
}

// Both ways of construction used here, Make and the copy constructor, enter the image at the host,
// and destruction takes it out and removes its textures.
TEST_F(MemoryImageTest, ImagesAreRegisteredForTheirWholeLife) {
    const std::size_t before = mHost.CountRegisteredImages();
    auto image = Make({O}, 1);
    EXPECT_TRUE(mHost.IsRegistered(image.get()));
    {
        const MemoryImage copy(*image);
        EXPECT_TRUE(mHost.IsRegistered(&copy));
        EXPECT_EQ(mHost.CountRegisteredImages(), before + 2);
    }
    // Kept for comparison only; after the reset it must not be dereferenced.
    const MemoryImage* const address = image.get();
    image.reset();
    EXPECT_FALSE(mHost.IsRegistered(address));
    EXPECT_EQ(mHost.CountRegisteredImages(), before);
    EXPECT_EQ(mHost.mTexturesRemoved.back(), address);
}

} // namespace
} // namespace Orvel::Test
