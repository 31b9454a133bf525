/*
 * Builds GIF and JPEG 2000 files in memory, writes them to a test folder or an archive, reads them
 * back and compares the pixels with ones worked out separately. The GIF half covers colour tables,
 * row order, code widths and malformed data. The JPEG 2000 half depends on a codec that is loaded
 * and freed at run time, so its tests load it before they expect a picture and the fixture frees
 * it afterwards. For headers with huge tile counts, an allocation watcher also checks that a
 * refusal comes before large memory is asked for.
 */
#include "ImageTestFiles.h"
#include "ResourceFixture.h"

#include "engine/files/ImageFiles.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocation hooks (declared here: GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
#endif

namespace Orvel::Test {
namespace {

// The standard fixes the output of mt19937 for a given seed, so the same picture comes out on each
// run. The remainder keeps an index below colors, which must be at most 256 to fit a byte.
std::vector<std::uint8_t> Indices(int count, int colors, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
    for (auto& i : out)
        i = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colors));
    return out;
}

std::vector<std::uint32_t> Colors(const std::vector<std::uint8_t>& indices, std::uint32_t (*color)(int),
                                  int transparent = -1) {
    // A transparent pixel is expected as 0, with its colour cleared along with its alpha. The
    // default of -1 matches no byte, so then no index is transparent.
    std::vector<std::uint32_t> out;
    for (const std::uint8_t i : indices)
        out.push_back(i == transparent ? 0u : color(i));
    return out;
}

class GifTest : public ResourceFolder {
protected:
    std::unique_ptr<ImageLib::Image> Decode(const std::vector<std::uint8_t>& bytes) {
        // Each call overwrites the same file, so a test can decode many variants in turn; null
        // means that the reader refused the bytes.
        WriteFile("t.gif", bytes);
        return ReadGifFile("t.gif");
    }
};

TEST_F(GifTest, TablesTransparencyAndAnimation) {
    const auto indices = Indices(9 * 7, 16, 1);
    // A layout starts with the bits per index, 4 for the 16 colours used here. The local and
    // global colour functions differ, so a reader that took the wrong table would show it.
    const struct {
        const char* name;
        GifLayout layout;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"global table", {4}, Colors(indices, GifGlobalColor)},
        {"local table wins", {4, true}, Colors(indices, GifLocalColor)},
        {"transparent index 3", {4, false, false, 3}, Colors(indices, GifGlobalColor, 3)},
        {"first frame of an animation", {4, false, false, -1, true}, Colors(indices, GifGlobalColor)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelsOf(Decode(MakeGif(c.layout, 9, 7, indices))), c.expected) << c.name;
}

TEST_F(GifTest, InterlacedRowsLandWhereTheirPlainCopyHasThem) {
    // The heights sit around the steps of GIF's four passes, which start at rows 0, 4, 2 and 1. A
    // height of 5 stores its rows in the order 0, 4, 2, 1, 3; 9 and 17 each add one more row to
    // the first pass.
    for (const int height : {1, 2, 3, 5, 8, 9, 16, 17}) {
        const auto indices = Indices(4 * height, 256, static_cast<unsigned>(height));
        const auto plain = Decode(MakeGif({8}, 4, height, indices));
        const auto interlaced = Decode(MakeGif({8, false, true}, 4, height, indices));
        // The plain copy is checked against known colours first; comparing the two decodes alone
        // would miss an error that both share.
        EXPECT_EQ(PixelsOf(plain), Colors(indices, GifGlobalColor)) << height;
        EXPECT_EQ(PixelsOf(interlaced), PixelsOf(plain)) << height;
    }
}

TEST_F(GifTest, CodeWidthsGrowToTwelveBitsAndClearCodesRestart) {
    // Noise in 256 colours fills the 4096-entry table several times over.
    const auto indices = Indices(300 * 200, 256, 7);
    // With 256 colours, 258 codes are taken from the start and 3838 remain. Noise adds an entry
    // with nearly each code, so 60000 pixels use up the table again and again.
    EXPECT_EQ(PixelsOf(Decode(MakeGif({8}, 300, 200, indices))), Colors(indices, GifGlobalColor));
    // Two colours start at 3-bit codes.
    const auto twoColors = Indices(64 * 64, 2, 9);
    EXPECT_EQ(PixelsOf(Decode(MakeGif({1}, 64, 64, twoColors))), Colors(twoColors, GifGlobalColor));
}

TEST_F(GifTest, HeaderChecks) {
    auto gif = MakeGif({2}, 2, 2, {0, 1, 2, 3});
    const struct {
        const char* header;
        bool accepted;
    } cases[] = {{"GIF89a", true}, {"GIF87a", true}, {"GIF89b", true}, {"GIF88a", false}, {"GIFXXa", false}};
    for (const auto& c : cases) {
        // Just the six signature bytes change and the rest stays a valid GIF, so the outcome hangs
        // on them alone. GIF89b passes and GIF88a does not, so the version digits count but the
        // last letter does not.
        std::memcpy(gif.data(), c.header, 6);
        EXPECT_EQ(Decode(gif) != nullptr, c.accepted) << c.header;
    }
}

// A hand-made GIF: screen 2x2, optional global table of 2 entries, then one image whose data
// are the given bytes (minimum code size first, then sub-blocks).
std::vector<std::uint8_t> HandMade(bool globalTable, std::uint16_t width, std::uint16_t height,
                                   std::vector<std::uint8_t> data) {
    std::vector<std::uint8_t> gif = {
        'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, static_cast<std::uint8_t>(globalTable ? 0x80 : 0), 0, 0};
    // Flag 0x80 with size bits of 0 announces two entries of three bytes, so exactly six bytes
    // must follow here or the image block would be read from the wrong place.
    if (globalTable)
        gif.insert(gif.end(), {10, 20, 30, 40, 50, 60});
    // Width and height are stored low byte first and may disagree with the 2x2 screen, which lets
    // a test declare any size. The closing 0 means no local table and no interlacing.
    gif.insert(gif.end(), {',', 0, 0, 0, 0, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                           static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), 0});
    gif.insert(gif.end(), data.begin(), data.end());
    gif.push_back(';');
    return gif;
}

TEST_F(GifTest, HostileFilesAreRefusedOrClamped) {
    // Code size 2: clear 4, end 5. Codes start 3 bits wide and grow to 4 once entry 7 is made.
    const auto pack = [](std::vector<std::pair<int, int>> codes) {
        // Codes are packed from the lowest bit up, as GIF wants. The first three codes used below,
        // 4, 3 and 2 at 3 bits each, give 4 + (3 << 3) + (2 << 6) = 0x9C as the first byte, with
        // one bit left over for the next.
        std::vector<std::uint8_t> bytes;
        std::uint32_t bits = 0;
        int count = 0;
        for (const auto& [code, width] : codes) {
            bits |= static_cast<std::uint32_t>(code) << count;
            count += width;
            while (count >= 8) {
                bytes.push_back(static_cast<std::uint8_t>(bits));
                bits >>= 8;
                count -= 8;
            }
        }
        // The last bits go out in a byte padded with zeros at the top.
        if (count > 0)
            bytes.push_back(static_cast<std::uint8_t>(bits));
        return bytes;
    };
    // This is clear, the indices 3, 2, 1, 0, then end. Code 2 makes entry 6 and code 1 makes entry
    // 7, so from the fifth code on the width is 4.
    const auto data = pack({{4, 3}, {3, 3}, {2, 3}, {1, 3}, {0, 4}, {5, 4}});
    // The data are laid out as minimum code size, block length, the codes and a 0 that ends the
    // blocks. The length has to fit one byte.
    std::vector<std::uint8_t> image = {2, static_cast<std::uint8_t>(data.size())};
    image.insert(image.end(), data.begin(), data.end());
    image.push_back(0);

    // Index 3 and 2 lie beyond the two-entry table: opaque black.
    const auto clamped = Decode(HandMade(true, 2, 2, image));
    EXPECT_EQ(PixelsOf(clamped), (std::vector<std::uint32_t>{0xFF000000u, 0xFF000000u, 0xFF28323Cu, 0xFF0A141Eu}));
    EXPECT_NE(Decode(HandMade(false, 2, 2, image)), nullptr); // no table at all

    auto badCodeSize = image;
    // Sizes 0 and 1 lie below GIF's smallest, 2, and 12 would start with 13-bit codes, beyond the
    // format's limit of 12 bits.
    for (const std::uint8_t size : {0, 1, 12, 200}) {
        badCodeSize[0] = size;
        EXPECT_EQ(Decode(HandMade(true, 2, 2, badCodeSize)), nullptr) << int(size);
    }
    EXPECT_EQ(Decode(HandMade(true, 0, 2, image)), nullptr);
    EXPECT_EQ(Decode(HandMade(true, 65535, 65535, image)), nullptr);
    // This picture has a mere 32768 pixels, so it is the length of one side that gets it refused,
    // not the area.
    EXPECT_EQ(Decode(HandMade(true, 32768, 1, image)), nullptr);

    // Data that end early leave the rest of the picture untouched but still give the image.
    const auto early = Decode(HandMade(true, 2, 2, {2, 1, 0x1C, 0}));
    // The single data byte 0x1C holds the clear code and index 3 in its low six bits, so at most
    // one of the four pixels is given.
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetWidth(), 2);

    // No image before the trailer, or a cut stream: null.
    const std::vector<std::uint8_t> trailerOnly = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
    EXPECT_EQ(Decode(trailerOnly), nullptr);
    // Signature and screen header take 13 bytes, so 12 bytes end inside the header.
    EXPECT_EQ(Decode(std::vector<std::uint8_t>(trailerOnly.begin(), trailerOnly.begin() + 12)), nullptr);
}

class Jpeg2000Test : public ResourceFolder {
protected:
    // The codec outlives a single test, so it is freed here even when an ASSERT has ended the test
    // early.
    void TearDown() override { FreeJpeg2000Codec(); }
};

TEST_F(Jpeg2000Test, DecodesThroughTheCodecOnlyWhileItIsLoaded) {
    std::vector<std::uint32_t> picture;
    // With i below 108 the alpha, i * 2, stops at 214 and never equals the 255 that the reader
    // puts in, so alpha carried over from the file would show.
    for (int i = 0; i < 12 * 9; ++i)
        picture.push_back(
            static_cast<std::uint32_t>((i * 2) << 24 | (i * 3 % 256) << 16 | (255 - i) << 8 | (i * 5 % 256)));
    std::vector<std::uint32_t> opaque = picture;
    for (auto& p : opaque)
        p |= 0xFF000000u;
    WriteFile("pic.jp2", MakeJpeg2000(true, 12, 9, picture, true));
    PakBuilder builder;
    ASSERT_TRUE(builder.AddFile("data/pic.j2k", MakeJpeg2000(false, 12, 9, picture, false)));
    ASSERT_TRUE(AddPak(builder));

    // Starting from no codec shows that null comes from its absence: the same file decodes once it
    // is loaded.
    FreeJpeg2000Codec();
    EXPECT_EQ(ReadJpeg2000File("pic.jp2"), nullptr);
    EXPECT_EQ(LoadImageFile("pic.jp2"), nullptr);

    ASSERT_TRUE(LoadJpeg2000Codec());
    EXPECT_EQ(PixelsOf(ReadJpeg2000File("pic.jp2")), opaque);   // transparency is dropped
    EXPECT_EQ(PixelsOf(LoadImageFile("data/pic.j2k")), opaque); // from the archive
    EXPECT_EQ(PixelsOf(LoadImageFile("data/pic")), opaque);
    WriteFile("junk.jp2", "not a jpeg 2000 file");
    EXPECT_EQ(ReadJpeg2000File("junk.jp2"), nullptr);
    auto cut = MakeJpeg2000(true, 12, 9, picture, false);
    cut.resize(cut.size() / 2);
    WriteFile("cut.jp2", cut);
    // Whether half a file gives a picture or null is left open; the call just has to return.
    EXPECT_NO_FATAL_FAILURE(ReadJpeg2000File("cut.jp2"));

    // The result is 1 when a codec was really let go and 0 when there was none to free.
    EXPECT_EQ(FreeJpeg2000Codec(), 1);
    EXPECT_EQ(FreeJpeg2000Codec(), 0);
    EXPECT_EQ(ReadJpeg2000File("pic.jp2"), nullptr);
}

// The largest single allocation made while it is alive (under AddressSanitizer; 0 elsewhere).
// Hooks cannot be taken out again, so one is put in once and only records while watched.
class LargestAllocation {
public:
    LargestAllocation() {
#if defined(__SANITIZE_ADDRESS__)
        // A static local is initialised once, so later objects reuse the hook put in by the first.
        [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(&Record, &Ignore);
#endif
        // The old maximum is cleared before watching starts, so nothing recorded for this object
        // is wiped.
        sLargest = 0;
        sWatching = true;
    }
    ~LargestAllocation() {
        sWatching = false;
    }
    static std::size_t Bytes() {
        return sLargest.load();
    }

private:
    static void Record(const volatile void*, std::size_t size) {
        // This runs inside allocations and so must not allocate itself. When the exchange fails,
        // seen is reloaded with the current maximum, and the loop ends once another thread has
        // stored a value at least as large.
        std::size_t seen = sLargest.load();
        while (sWatching && size > seen && !sLargest.compare_exchange_weak(seen, size)) {
        }
    }
    static void Ignore(const volatile void*) {}
    // Static, because the hooks are plain function pointers that carry no object.
    static inline std::atomic<bool> sWatching{false};
    static inline std::atomic<std::size_t> sLargest{0};
};

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    // The highest byte goes first: 0x1234 in 2 bytes is written as 12, 34.
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

struct Geometry {
    std::uint32_t width, height, tileSide;
    int components;
};

// A code stream's start marker and size marker, then an empty coding style: all the decoder
// needs to lay out its tile tables.
std::vector<std::uint8_t> SizeMarker(const Geometry& g) {
    std::vector<std::uint8_t> out = {0xFF, 0x4F, 0xFF, 0x51};
    // The length counts itself but not the marker: 2 + 2 + 32 + 2 bytes of fixed fields and 3 for
    // each component, so 47 for three.
    PutBigEndian(out, static_cast<std::uint32_t>(38 + 3 * g.components), 2);
    PutBigEndian(out, 0, 2);
    // The order is picture size, picture offset, tile size, tile offset, with both offsets at 0.
    for (const std::uint32_t v : {g.width, g.height, 0u, 0u, g.tileSide, g.tileSide, 0u, 0u})
        PutBigEndian(out, v, 4);
    PutBigEndian(out, static_cast<std::uint32_t>(g.components), 2);
    // A component is stored as its bit depth less one, so 7 for 8 bits, and a sampling step of 1
    // each way.
    for (int c = 0; c < g.components; ++c)
        out.insert(out.end(), {7, 1, 1});
    out.insert(out.end(), {0xFF, 0x52, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x04, 0x04, 0x00, 0x01});
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// The same code stream inside the boxes of a real ".jp2" file of that size, in place of its own.
std::vector<std::uint8_t> InJp2Boxes(const Geometry& g) {
    const std::vector<std::uint8_t> stream = SizeMarker(g);
    const int width = static_cast<int>(g.width);
    const int height = static_cast<int>(g.height);
    // Building a real file of the same size first makes the boxes before the code stream agree
    // with the size it declares.
    std::vector<std::uint8_t> file =
        MakeJpeg2000(true, width, height, std::vector<std::uint32_t>(g.width * g.height), g.components == 4);
    const std::uint8_t type[] = {'j', 'p', '2', 'c'};
    // A box begins with its four-byte length, so it starts 4 bytes before the type found here. The
    // search must succeed, or the iterator arithmetic has no meaning.
    const auto box = std::search(file.begin(), file.end(), std::begin(type), std::end(type)) - 4;
    file.erase(box, file.end());
    // A box's length includes its own 8 bytes of length and type.
    PutBigEndian(file, static_cast<std::uint32_t>(stream.size() + 8), 4);
    file.insert(file.end(), std::begin(type), std::end(type));
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

// Headers that declare pictures, sample planes or tile grids far beyond any game picture are
// refused before the decoder allocates for them.
TEST_F(Jpeg2000Test, ForgedSizesAreRefusedBeforeTheDecoderAllocates) {
    const std::vector<std::uint8_t> tallStripOfTinyTiles = {
        0xFF, 0x4F, 0xFF, 0x51, 0x00, 0x2F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x07, 0x01, 0x01, 0x07, 0x01, 0x01, 0x07, 0x01, 0x01, 0xFF, 0x52, 0x00,
        0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x04, 0x04, 0x00, 0x01, 0xFF, 0x5C, 0x00, 0x07, 0x40, 0x40, 0x48,
        0x48, 0x50, 0xFF, 0x64, 0x00, 0x25, 0x00, 0x01, 0x43, 0x72, 0x65, 0x61, 0x74, 0x65, 0x64, 0x20, 0x62, 0x79,
        0x20, 0x4F, 0x70, 0x65, 0x6E, 0x4A, 0x50, 0x45, 0x47, 0x20, 0x76, 0x65, 0x72, 0x73, 0x69, 0x6F, 0x6E, 0x20,
        0x32, 0x2E, 0x35, 0x2E, 0x30, 0xFF, 0x90, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x77, 0x00, 0x01, 0x48,
        0x48, 0x50, 0xFF, 0x64, 0x00, 0x25, 0x00, 0xEA, 0x05, 0x00, 0x3C, 0xA7, 0xFF, 0xD9,
    };
    // With 1 x 1 tiles, 128 x 64 makes 8192 tiles. The last case has 4096, a count that an
    // ordinary picture may have, so it is refused for its five components.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"8 x 393216 picture in 8 x 7 tiles", tallStripOfTinyTiles},
        {"8192 tiles", SizeMarker({128, 64, 1, 1})},
        {"8192 tiles in a jp2 file", InJp2Boxes({128, 64, 1, 3})},
        {"4096 tiles of 5 components", SizeMarker({64, 64, 1, 5})},
    };
    // Without the codec the reader gives null for any file, and the checks below would prove
    // nothing.
    ASSERT_TRUE(LoadJpeg2000Codec());
    for (const auto& c : cases) {
        WriteFile("forged.j2k", c.bytes);
        // Made after the file is written, so the test's own buffers are not counted.
        const LargestAllocation largest;
        EXPECT_EQ(ReadJpeg2000File("forged.j2k"), nullptr) << c.name;
        // The limit is 1 MiB. Without AddressSanitizer the figure stays 0, and the null result is
        // then the one real check.
        EXPECT_LT(LargestAllocation::Bytes(), std::size_t{1} << 20) << c.name;
    }
}

// A picture of exactly as many tiles as allowed still decodes.
TEST_F(Jpeg2000Test, PicturesAtTheTileLimitDecode) {
    std::vector<std::uint32_t> picture;
    // For large i the product runs past 24 bits, but the excess lands in the alpha byte, which is
    // all ones anyway.
    for (std::uint32_t i = 0; i < 64 * 64; ++i)
        picture.push_back(0xFF000000u | i * 0x010307u);
    ASSERT_TRUE(LoadJpeg2000Codec());
    WriteFile("tiles.j2k", MakeJpeg2000(false, 64, 64, picture, false, 1));
    EXPECT_EQ(PixelsOf(ReadJpeg2000File("tiles.j2k")), picture);
}

TEST(Jpeg2000CodecTest, OnlyCodecsFromVersionTwoServe) {
    // 10.1 has to pass, so the major version is compared as a number; as text it would sort before
    // 2. A string with no leading number does not serve.
    const struct {
        const char* version;
        bool usable;
    } cases[] = {{"2.5.0", true}, {"2.0.0", true}, {"10.1", true}, {"1.5.2", false},
                 {"1", false},    {"", false},     {"v2", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Jpeg2000CodecVersionUsable(c.version), c.usable) << c.version;
}

} // namespace
} // namespace Orvel::Test
