/*
 * Tests the region copies in three ways: the one-to-one copy against the resampling copy on
 * generated bytes, the size check that tells the two apart, and hand-computed pixels through the
 * dispatching copy. For the first, each case in the table goes through the same helper twice, once
 * per copy. Source, palette and destination are rebuilt from fixed seeds on each run, so both
 * copies start from identical memory and a difference in the returned bytes comes from the copy
 * itself.
 */
#include "engine/files/RegionConverter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Orvel;
namespace RC = Orvel::RegionConverter;

// Bytes of a fixed pseudo-random sequence: every channel value shows up.
std::vector<std::uint8_t> RegionTestBytes(std::size_t count, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes) {
        // The arithmetic wraps modulo 2^32, and the top byte is taken because the low bits of such
        // a generator repeat after short periods. Seed 5 becomes 1022226848, whose top byte is
        // 0x3C.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

struct RegionCase {
    std::string name;
    int sourceBytes;    // 1 paletted, 2 (5-5-5), 3 or 4
    bool topFirst;      // file rows top first
    ImageRegion region; // dest, row and pixel sizes filled in by the test
    int destBytes;      // 2, 3 or 4
    bool alphaOnly;     // the alpha copy instead of the colour copy
};

// Regions in the case table have to fit these 13 by 7 pixels. For example, start column 2 with
// width 9 ends at column 10.
constexpr std::int32_t kSourceW = 13;
constexpr std::int32_t kSourceH = 7;

// A negative width or height asks for mirroring. The destination size stays at its default, which
// the size test below expects to count as one-to-one.
ImageRegion Region(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t destX = 0,
                   std::int32_t destY = 0) {
    ImageRegion r;
    r.srcX = x;
    r.srcY = y;
    r.srcWidth = w;
    r.srcHeight = h;
    r.destX = destX;
    r.destY = destY;
    return r;
}

// Runs one of the two copies over a destination pre-filled with a pattern (bits outside the
// stored channels must stay) and returns the destination bytes.
template <bool oneToOne>
std::vector<std::uint8_t> RunRegionCopy(const RegionCase& c) {
    // Rows are packed without padding, so a 3-byte source takes 13 * 7 * 3 = 273 bytes. The seed
    // depends on the pixel size, giving each format its own picture.
    const std::vector<std::uint8_t> pixels = RegionTestBytes(
        static_cast<std::size_t>(kSourceW * kSourceH * c.sourceBytes), 7u + static_cast<std::uint32_t>(c.sourceBytes));
    // All 256 entries are filled because a paletted source byte can be any index from 0 to 255.
    const std::vector<std::uint8_t> paletteBytes = RegionTestBytes(256 * 3, 99u);
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {paletteBytes[i * 3], paletteBytes[i * 3 + 1], paletteBytes[i * 3 + 2]};
    const RC::SourcePixels source{pixels, kSourceW, kSourceH, c.sourceBytes, c.topFirst};

    // Larger than the source, so placed regions fit with untouched pixels around them. A region's
    // destination offset plus its size must stay within 20 by 12.
    constexpr std::int32_t kDestW = 20;
    constexpr std::int32_t kDestH = 12;
    std::vector<std::uint8_t> dest = RegionTestBytes(static_cast<std::size_t>(kDestW * kDestH * c.destBytes), 5u);
    // The case is const and shared by both runs, so the destination pointer and strides go into a
    // copy.
    ImageRegion r = c.region;
    r.dest = dest.data();
    r.destBytesPerPixel = c.destBytes;
    r.destBytesPerRow = kDestW * c.destBytes;

    const auto convert = [&r](const auto& from, const auto& to) {
        // Chosen at compile time, so one generic lambda serves every pairing of source reader and
        // destination writer below.
        if constexpr (oneToOne)
            RC::ConvertOneToOne(from, r, to);
        else
            RC::ConvertResampled(from, r, to);
    };
    // Destination channels as the display formats have them.
    const std::array<PixelChannel, 3> colour = c.destBytes == 2
                                                   ? std::array<PixelChannel, 3>{{{5, 11}, {6, 5}, {5, 0}}}
                                                   : std::array<PixelChannel, 3>{{{8, 16}, {8, 8}, {8, 0}}};
    // Channels are given as bit count and shift. The modulo keeps the shift inside the pixel: 24 %
    // 32 = 24 for four bytes, but 24 % 24 = 0 for three.
    const PixelChannel alpha = c.destBytes == 2 ? PixelChannel{4, 12} : PixelChannel{8, 24 % (8 * c.destBytes)};
    if (c.alphaOnly) {
        // A palette yields three values per pixel. The first two go to channels 0 bits wide, which
        // leaves the third for the alpha bits.
        if (c.sourceBytes == 1)
            convert(RC::PalettedColors{source, palette},
                    RC::StoreChannels<3>{{PixelChannel{0, 0}, PixelChannel{0, 0}, alpha}});
        else
            convert(RC::DirectChannels<1>{source, {c.sourceBytes == 4 ? PixelChannel{8, 24} : PixelChannel{8, 0}}},
                    RC::StoreChannels<1>{{alpha}});
    } else if (c.sourceBytes == 1) {
        convert(RC::PalettedColors{source, palette}, RC::StoreChannels<3>{colour});
    } else if (c.sourceBytes == 2) {
        // The three channels cover bits 0 to 14, so bit 15 of the generated source belongs to none
        // of them.
        convert(RC::DirectChannels<3>{source, {PixelChannel{5, 10}, PixelChannel{5, 5}, PixelChannel{5, 0}}},
                RC::StoreChannels<3>{colour});
    } else {
        convert(RC::DirectChannels<3>{source, {PixelChannel{8, 16}, PixelChannel{8, 8}, PixelChannel{8, 0}}},
                RC::StoreChannels<3>{colour});
    }
    // The whole buffer is returned, not just the region, so a stray write made by only one of the
    // copies also shows up as a difference.
    return dest;
}

// The copy at the region's own size gives the bytes of the resampling copy, for every source
// and destination format, file row order, mirroring and placement.
TEST(RegionConverterTest, OneToOneCopyMatchesTheResamplingCopy) {
    // The last case takes the final source pixel (12, 6) to the final destination pixel (19, 11),
    // the far corner of both buffers.
    const std::vector<RegionCase> cases = {
        {"24-bit whole picture into 32-bit", 3, false, Region(0, 0, kSourceW, kSourceH), 4, false},
        {"32-bit top-first part, placed", 4, true, Region(2, 1, 9, 5, 3, 4), 4, false},
        {"16-bit into 16-bit 5-6-5", 2, false, Region(1, 0, 12, 7), 2, false},
        {"paletted into 24-bit", 1, true, Region(0, 2, 13, 4, 1, 1), 3, false},
        {"24-bit mirrored both ways", 3, true, Region(1, 1, -11, -6, 2, 2), 4, false},
        {"32-bit mirrored across", 4, false, Region(0, 0, -kSourceW, kSourceH), 4, false},
        {"32-bit alpha into 32-bit", 4, false, Region(0, 0, kSourceW, kSourceH), 4, true},
        {"8-bit grey alpha, mirrored", 3, true, Region(3, 2, 7, -5, 0, 6), 4, true},
        {"paletted alpha into 16-bit", 1, false, Region(0, 0, kSourceW, kSourceH), 2, true},
        {"one pixel", 4, true, Region(12, 6, 1, 1, 19, 11), 4, false},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Equal output is only expected when no scaling is involved, so a region that fails this
        // ends the test before the copies run.
        ASSERT_TRUE(RC::IsOneToOne(c.region));
        EXPECT_EQ(RunRegionCopy<true>(c), RunRegionCopy<false>(c));
    }
}

TEST(RegionConverterTest, OnlyEqualSizesAreOneToOne) {
    struct SizeCase {
        ImageRegion region;
        bool oneToOne;
    };
    ImageRegion sameGiven = Region(0, 0, 8, 4);
    sameGiven.destWidth = 8;
    sameGiven.destHeight = 4;
    // The sign only marks mirroring: -8 against a destination width of 8 is still the same size.
    ImageRegion mirroredGiven = Region(0, 0, -8, -4);
    mirroredGiven.destWidth = 8;
    mirroredGiven.destHeight = 4;
    // This region and the next change one axis and leave the other at its default, so a difference
    // in either axis alone must be enough to refuse.
    ImageRegion halfWidth = Region(0, 0, 8, 4);
    halfWidth.destWidth = 4;
    ImageRegion doubleHeight = Region(0, 0, 8, 4);
    doubleHeight.destHeight = 8;
    const SizeCase cases[] = {{Region(0, 0, 8, 4), true},
                              {sameGiven, true},
                              {mirroredGiven, true},
                              {halfWidth, false},
                              {doubleHeight, false}};
    for (const SizeCase& c : cases)
        EXPECT_EQ(RC::IsOneToOne(c.region), c.oneToOne);
}

// Known values through the dispatching copy: 24-bit blue-green-red bytes become 0x..RRGGBB with
// the destination's alpha byte kept, and 5-5-5 white widens to 248 per channel.
TEST(RegionConverterTest, CopyStoresTheSourceChannelsAndKeepsOtherBits) {
    // The first pixel is blue 0x10, green 0x20, red 0x30, which reads as 0x302010 once red sits at
    // bit 16.
    const std::vector<std::uint8_t> bgr = {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0};
    const RC::SourcePixels wide{bgr, 2, 1, 3, true};
    // The two top bytes differ, so the checks show that each pixel keeps its own.
    std::vector<std::uint32_t> out = {0x7F000000u, 0x01000000u};
    ImageRegion r = Region(0, 0, 2, 1);
    r.dest = reinterpret_cast<std::uint8_t*>(out.data());
    r.destBytesPerRow = 8;
    RC::Convert(RC::DirectChannels<3>{wide, {PixelChannel{8, 16}, PixelChannel{8, 8}, PixelChannel{8, 0}}}, r,
                RC::StoreChannels<3>{{PixelChannel{8, 16}, PixelChannel{8, 8}, PixelChannel{8, 0}}});
    EXPECT_EQ(out[0], 0x7F302010u);
    EXPECT_EQ(out[1], 0x01C0B0A0u);

    // Read low byte first this is 0x7FFF, all fifteen colour bits set. Each channel is 31, and 31
    // << 3 = 248 = 0xF8, so the low three bits are not filled up to 255.
    const std::vector<std::uint8_t> white555 = {0xFF, 0x7F};
    const RC::SourcePixels narrow{white555, 1, 1, 2, true};
    std::uint32_t pixel = 0xFF000000u;
    ImageRegion one = Region(0, 0, 1, 1);
    one.dest = reinterpret_cast<std::uint8_t*>(&pixel);
    one.destBytesPerRow = 4;
    RC::Convert(RC::DirectChannels<3>{narrow, {PixelChannel{5, 10}, PixelChannel{5, 5}, PixelChannel{5, 0}}}, one,
                RC::StoreChannels<3>{{PixelChannel{8, 16}, PixelChannel{8, 8}, PixelChannel{8, 0}}});
    EXPECT_EQ(pixel, 0xFFF8F8F8u);
}

} // namespace
