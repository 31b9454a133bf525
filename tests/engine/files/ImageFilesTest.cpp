/*
 * Writes small TGA, PNG, JPEG and GIF files whose pixels are known, reads them back and compares.
 * Some tests go straight to one reader or to cTGAImage, others through LoadImageFile, which picks
 * a file by extension and joins in alpha masks. Lossless formats are compared word for word, while
 * JPEG gets a tolerance or a check of its size. Malformed files must give null, archived ones must
 * be found under differently written paths, and a failed write must leave the old picture in
 * place.
 */
#include "ImageTestFiles.h"
#include "ResourceFixture.h"

#include "engine/files/ImageFiles.h"
#include "platform/Diagnostics.h"

#include "support/FileSizeLimit.h"

#include <png.h>

#include <random>

namespace Orvel::Test {
namespace {

// A small picture with distinct rows, columns and alpha.
std::vector<std::uint32_t> Picture(int width, int height) {
    // The pixel at x 2, y 1 is 0x50503217: alpha 0x40 + 16, red 80, green 50, blue 23. From x 7 on
    // red exceeds 255 and its upper bit is merged into alpha, so in wide pictures the fields are
    // no longer separate values.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(
                static_cast<std::uint32_t>((0x40 + y * 16) << 24 | (x * 40) << 16 | (y * 50) << 8 | (x * 10 + y * 3)));
    return pixels;
}

// Takes its argument by value, so the caller's picture keeps its alpha.
std::vector<std::uint32_t> Opaque(std::vector<std::uint32_t> pixels) {
    for (auto& p : pixels)
        p |= 0xFF000000u;
    return pixels;
}

class ImageFilesTest : public ResourceFolder {};

TEST_F(ImageFilesTest, TgaDepthsAndOrientations) {
    const int w = 5;
    const int h = 3;
    const auto picture = Picture(w, h);
    std::vector<std::uint32_t> indices;
    // The largest index is 14 * 17 = 238, which still fits the single byte of an 8-bit pixel.
    for (int i = 0; i < w * h; ++i)
        indices.push_back(static_cast<std::uint32_t>(i * 17));
    // Works out what the indices should decode to, and has to match the colour map that MakeTga
    // writes. Index 34 becomes 0xFF11DD22 through the map and 0xFF222222 as grey.
    const auto mapped = [&](bool colorMap) {
        std::vector<std::uint32_t> out;
        for (const std::uint32_t i : indices)
            out.push_back(colorMap ? 0xFF000000u | (i / 2) << 16 | (255 - i) << 8 | i : 0xFF000000u | i * 0x010101u);
        return out;
    };
    // 0x7FFF sets the five bits of each channel. Expanded to eight bits, 31 becomes 31 * 8 = 248,
    // as the low three bits stay 0.
    const std::vector<std::uint32_t> white16(static_cast<std::size_t>(w * h), 0x7FFF);
    // A layout begins with the TGA image type, 1 for colour-mapped, 2 for true colour and 3 for
    // greyscale, then the bits per pixel and whether the rows run top-down. Both row orders expect
    // the same pixels, so the reader has to turn bottom-up files over.
    const struct {
        const char* name;
        TgaLayout layout;
        const std::vector<std::uint32_t>& source;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"24 bottom-up", {2, 24, false}, picture, Opaque(picture)},
        {"24 top-down", {2, 24, true}, picture, Opaque(picture)},
        {"32 bottom-up keeps alpha", {2, 32, false}, picture, picture},
        {"32 top-down keeps alpha", {2, 32, true}, picture, picture},
        {"16-bit 0x7FFF is 248 grey", {2, 16, true}, white16, std::vector<std::uint32_t>(white16.size(), 0xFFF8F8F8u)},
        {"8-bit with colour map", {1, 8, false, "", true}, indices, mapped(true)},
        {"8-bit greyscale", {3, 8, true}, indices, mapped(false)},
        {"id field is skipped", {2, 24, false, "made by hand"}, picture, Opaque(picture)},
    };
    for (const auto& c : cases) {
        WriteFile("pic.tga", MakeTga(c.layout, w, h, c.source));
        EXPECT_EQ(PixelsOf(ReadTgaFile("pic.tga")), c.expected) << c.name;
    }
}

TEST_F(ImageFilesTest, TgaRefusesCompressedShortAndArchivedFiles) {
    const auto picture = Picture(4, 4);
    // Type 10 is run-length true colour in the TGA format.
    auto rle = MakeTga({10, 24, false}, 4, 4, picture);
    auto truncated = MakeTga({2, 32, false}, 4, 4, picture);
    truncated.pop_back();
    auto idTooLong = MakeTga({2, 24, false, "id"}, 4, 4, picture);
    // The first byte of a TGA is the length of the id field. Claiming 200 where two bytes follow
    // would put the start of the pixels far beyond the 48 bytes that hold them.
    idTooLong[0] = 200;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"run-length type", rle},
        {"one byte short", truncated},
        {"id field runs into the pixels", idTooLong},
        {"header only", std::vector<std::uint8_t>(truncated.begin(), truncated.begin() + 18)},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        WriteFile("bad.tga", c.bytes);
        EXPECT_EQ(ReadTgaFile("bad.tga"), nullptr) << c.name;
    }

    PakBuilder builder;
    ASSERT_TRUE(builder.AddFile("packed.tga", MakeTga({2, 24, false}, 4, 4, picture)));
    ASSERT_TRUE(AddPak(builder));
    // The archived file is a valid TGA, so null here means that this reader does not look into
    // archives.
    EXPECT_EQ(ReadTgaFile("packed.tga"), nullptr);
    EXPECT_EQ(ReadTgaFile("notatarga.png"), nullptr);
}

TEST_F(ImageFilesTest, TgaRegionCopiesResampleAndMirror) {
    cTGAImage reader;
    ASSERT_EQ(reader.LoadFromMemory(MakeTga({2, 24, false}, 4, 2, Opaque(Picture(4, 2)))), 0);
    const auto source = Opaque(Picture(4, 2));
    // The 0xAA in the top byte marks bits that the copy must not touch.
    std::vector<std::uint32_t> out(2, 0xAA000000u);
    ImageRegion region;
    region.srcWidth = -4; // mirrored
    region.srcHeight = 1;
    region.dest = reinterpret_cast<std::uint8_t*>(out.data());
    region.destWidth = 2;
    region.destHeight = 1;
    region.destBytesPerRow = 8;
    // A channel is given as its bit count and its shift, so {8, 16} is eight bits starting at bit
    // 16. The result is 0 on success and -1 on refusal.
    ASSERT_EQ(reader.CopyColorRegion(region, {8, 16}, {8, 8}, {8, 0}, {8, 24}), 0);
    // Two source pixels average into each destination pixel; bits outside the channels stay.
    const auto average = [](std::uint32_t a, std::uint32_t b) {
        std::uint32_t r = 0xAA000000u;
        for (int s = 0; s < 24; s += 8)
            r |= (((a >> s & 0xFF) + (b >> s & 0xFF)) / 2) << s;
        return r;
    };
    // Mirroring makes the rightmost source pixels come first: four columns shrink to two, so
    // pixels 3 and 2 share the left one. Their reds, 120 and 80, average to 100.
    EXPECT_EQ(out[0], average(source[3], source[2]));
    EXPECT_EQ(out[1], average(source[1], source[0]));
    // Five columns do not fit a picture four wide, and the copy is refused rather than cut.
    region.srcWidth = 5;
    EXPECT_EQ(reader.CopyColorRegion(region, {8, 16}, {8, 8}, {8, 0}, {8, 24}), -1);
}

TEST_F(ImageFilesTest, TgaWordCopyTakesOnlyWholeThirtyTwoBitPictures) {
    const auto picture = Picture(3, 2);
    const struct {
        const char* name;
        TgaLayout layout;
        // The number of words offered for the copy; the picture needs exactly 3 * 2 = 6.
        std::size_t span;
        bool copies;
    } cases[] = {
        {"32 bottom-up", {2, 32, false}, 6, true},   {"32 top-down", {2, 32, true}, 6, true},
        {"24 bits", {2, 24, true}, 6, false},        {"8-bit greyscale", {3, 8, true}, 6, false},
        {"span one short", {2, 32, true}, 5, false}, {"span one long", {2, 32, true}, 7, false},
    };
    for (const auto& c : cases) {
        cTGAImage reader;
        ASSERT_EQ(reader.LoadFromMemory(MakeTga(c.layout, 3, 2, picture)), 0) << c.name;
        // The fill pattern shows that a refused copy leaves the destination as it was.
        std::vector<std::uint32_t> out(c.span, 0x5A5A5A5Au);
        EXPECT_EQ(reader.CopyArgbPixels(out), c.copies) << c.name;
        EXPECT_EQ(out, c.copies ? picture : std::vector<std::uint32_t>(c.span, 0x5A5A5A5Au)) << c.name;
    }
}

TEST_F(ImageFilesTest, DecodedBuffersAreHandedOverWithTheirSpareWord) {
    const auto picture = Picture(4, 3);
    const struct {
        const char* name;
        std::unique_ptr<ImageLib::Image> image;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"cleared", std::make_unique<ImageLib::Image>(4, 3), std::vector<std::uint32_t>(12, 0u)},
        {"copied", std::make_unique<ImageLib::Image>(4, 3, picture), picture},
        {"copied from a short span", std::make_unique<ImageLib::Image>(4, 3, std::span(picture).first(5)),
         [&] {
             std::vector<std::uint32_t> start(picture.begin(), picture.begin() + 5);
             start.resize(12, 0u);
             return start;
         }()},
        {"left for a reader", ImageLib::Image::ForOverwrite(4, 3), {}},
    };
    for (const auto& c : cases) {
        // The case is const, but a const unique_ptr still gives access to a changeable Image, so
        // its pixels can be taken.
        ImageLib::Image& image = *c.image;
        EXPECT_EQ(image.GetWidth(), 4) << c.name;
        EXPECT_EQ(image.GetHeight(), 3) << c.name;
        ASSERT_EQ(image.Pixels().size(), 12u) << c.name;
        // An image made for overwriting has no defined contents yet, so its pixels are not
        // compared.
        if (!c.pixels.empty()) {
            EXPECT_EQ(PixelsOf(c.image), c.pixels) << c.name;
        }
        const std::uint32_t* const bits = image.GetBits();
        std::unique_ptr<std::uint32_t[]> taken = image.TakePixels();
        // The same address before and after shows that the buffer itself changes hands and is not
        // copied. It holds 13 words, the 12 pixels and the spare one.
        EXPECT_EQ(taken.get(), bits) << c.name;
        // The word after the last pixel is the taker's to write.
        taken[12] = 0x4BEEFADEu;
        EXPECT_EQ(image.GetWidth(), 0) << c.name;
        EXPECT_EQ(image.GetHeight(), 0) << c.name;
        EXPECT_TRUE(image.Pixels().empty()) << c.name;
    }
    // What the readers give is whole and handed over alike.
    WriteFile("bottomup.tga", MakeTga({2, 32, false}, 4, 3, picture));
    WriteFile("rgba.png", MakePng({}, 4, 3, picture));
    for (const char* name : {"bottomup.tga", "rgba.png"}) {
        const std::unique_ptr<ImageLib::Image> read = LoadImageFile(name, false);
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(PixelsOf(read), picture) << name;
        EXPECT_NE(read->TakePixels(), nullptr) << name;
    }
}

TEST_F(ImageFilesTest, EightBitTgaMasksAndBlackPixels) {
    std::vector<std::uint32_t> indices = {0, 5, 0, 9};
    cTGAImage grey;
    ASSERT_EQ(grey.LoadFromMemory(MakeTga({3, 8, true}, 2, 2, indices)), 0);
    EXPECT_TRUE(grey.HasBlackPixel());
    std::vector<std::uint32_t> out(4, 0);
    // The destination size keeps its defaults here, and the copy comes out one to one.
    ImageRegion region;
    region.srcWidth = 2;
    region.srcHeight = 2;
    region.dest = reinterpret_cast<std::uint8_t*>(out.data());
    region.destBytesPerRow = 8;
    ASSERT_EQ(grey.CopyIndexedRegion(region, {8, 24}), 0);
    // Index 0 leaves the mask at 0 and other indices set its eight bits to 0xFF, whatever the
    // index: 5 and 9 give the same value.
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 0xFF000000u, 0, 0xFF000000u}));

    cTGAImage mapped; // colour-map entry 0 is (0, 255, 0): not black
    ASSERT_EQ(mapped.LoadFromMemory(MakeTga({1, 8, true, "", true}, 2, 2, indices)), 0);
    // The indices are those of the grey picture, so the answer must come from the colour that the
    // map gives and not from an index of 0.
    EXPECT_FALSE(mapped.HasBlackPixel());
}

TEST_F(ImageFilesTest, ReduceColorDepthDiffusesTheError) {
    // A flat 100 reduced to 3 bits (steps of 32) must average back to about 100.
    const std::vector<std::uint32_t> flat(64, 0xFF646464u);
    cTGAImage reader;
    ASSERT_EQ(reader.LoadFromMemory(MakeTga({2, 24, true}, 8, 8, flat)), 0);
    // Three bits leave the steps 0, 32, 64, 96, 128 and so on, and 100 falls between two of them.
    // Rounded down to 96 each pixel loses 4; passed on to its neighbours, that error lifts about
    // one pixel in eight to 128, and (7 * 96 + 128) / 8 is 100 again.
    reader.ReduceColorDepth(3, 8, 8);
    std::vector<std::uint32_t> out(64, 0);
    ImageRegion region;
    region.srcWidth = 8;
    region.srcHeight = 8;
    region.dest = reinterpret_cast<std::uint8_t*>(out.data());
    region.destBytesPerRow = 32;
    ASSERT_EQ(reader.CopyColorRegion(region, {8, 16}, {8, 8}, {8, 0}, {8, 24}), 0);
    int sum = 0;
    for (const std::uint32_t p : out) {
        EXPECT_EQ(p & 0x1F, 0u);         // blue kept 3 bits
        EXPECT_EQ(p >> 8 & 0xFF, 0x64u); // green untouched
        sum += static_cast<int>(p & 0xFF);
    }
    EXPECT_NEAR(sum / 64.0, 100.0, 4.0);
}

TEST_F(ImageFilesTest, ReaderIsChosenByExtensionWithTgaAndJpegFirst) {
    const auto picture = Opaque(Picture(4, 4));
    const auto png = MakePng({}, 4, 4, picture);
    auto tga = MakeTga({2, 24, true}, 4, 4, picture);
    WriteFile("a/logo.png", png);
    WriteFile("b/logo.png", png);
    ASSERT_TRUE(WriteJpegFile((mRoot / "b/logo.jpg").string(), 4, 4, picture));
    WriteFile("c/logo.tga", tga);
    ASSERT_TRUE(WriteJpegFile((mRoot / "c/logo.jpg").string(), 4, 4, picture));
    WriteFile("d/logo.gif", MakeGif({}, 2, 1, {1, 2}));
    WriteFile("e/logo.png", png);
    WriteFile("e/logo.gif", MakeGif({}, 2, 1, {1, 2}));

    // PNG, TGA and JPEG files here are 4 wide and GIFs 2, so the width tells who answered, with 0
    // for nobody. JPEG is lossy, so those cases are not exact. The name b/logo.png gets the JPEG
    // beside it, while d/logo.png does not fall back to the GIF, which is found when its extension
    // or none is given.
    const struct {
        const char* request;
        int width; // tells which file answered
        bool exact;
    } cases[] = {
        {"a/logo.png", 4, true}, {"a/LOGO.PNG", 4, true},   {"b/logo.png", 4, false}, {"c/logo.png", 4, true},
        {"c/logo", 4, true},     {"d/logo", 2, true},       {"d/logo.png", 0, true},  {"e/logo", 4, true},
        {"e/logo.gif", 2, true}, {"b/logo.jpeg", 4, false}, {"a/logo.jpeg", 0, true}, {"a/logo.bmp", 0, true},
    };
    for (const auto& c : cases) {
        const auto image = LoadImageFile(c.request);
        EXPECT_EQ(image == nullptr ? 0 : image->GetWidth(), c.width) << c.request;
        if (image != nullptr && c.width == 4 && c.exact) {
            EXPECT_EQ(PixelsOf(image), picture) << c.request;
        }
    }
}

TEST_F(ImageFilesTest, AlphaMasksCombineWithPicturesOrStandAlone) {
    const auto picture = Opaque(Picture(3, 2));
    std::vector<std::uint32_t> mask;
    // The mask's value sits in the lowest byte, from 0 to 200, and that is the byte expected back
    // as alpha.
    for (int i = 0; i < 6; ++i)
        mask.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 40));
    WriteFile("data/img.png", MakePng({}, 3, 2, picture));
    WriteFile("data/_img.png", MakePng({}, 3, 2, mask));
    WriteFile("data/odd.png", MakePng({}, 3, 2, picture));
    // A mask of 2 x 2 does not fit a picture of 3 x 2, and the picture is expected back opaque, as
    // if it had no mask.
    WriteFile("data/_odd.png", MakePng({}, 2, 2, Opaque(Picture(2, 2))));
    WriteFile("data/_lone.png", MakePng({}, 3, 2, mask));

    std::vector<std::uint32_t> merged;
    std::vector<std::uint32_t> white;
    std::vector<std::uint32_t> red;
    for (int i = 0; i < 6; ++i) {
        const std::uint32_t alpha = static_cast<std::uint32_t>(i * 40) << 24;
        // The mask's value replaces the picture's alpha and the colour stays. With no picture to
        // join, the same alpha goes over a plain colour instead.
        merged.push_back((picture[static_cast<std::size_t>(i)] & 0xFFFFFFu) | alpha);
        white.push_back(alpha | 0xFFFFFFu);
        red.push_back(alpha | 0xFF0000u);
    }
    EXPECT_EQ(PixelsOf(LoadImageFile("data/img.png")), merged);
    EXPECT_EQ(PixelsOf(LoadImageFile("data/img.png", false)), picture);
    EXPECT_EQ(PixelsOf(LoadImageFile("data/odd.png")), picture);
    EXPECT_EQ(PixelsOf(LoadImageFile("data/lone.png")), white);
    // The colour for a lone mask is a global, so it is set back below for the tests that follow.
    gAlphaMaskColor = 0xFF0000u;
    EXPECT_EQ(PixelsOf(LoadImageFile("data\\lone.png")), red);
    gAlphaMaskColor = 0xFFFFFFu;
    EXPECT_EQ(LoadImageFile("data/none.png"), nullptr);
}

TEST_F(ImageFilesTest, PngWrittenAndReadBackKeepsEveryPixel) {
    const auto picture = Picture(7, 5);
    ASSERT_TRUE(WritePngFile("shot.png", 7, 5, picture));
    EXPECT_EQ(PixelsOf(ReadPngFile("shot.png")), picture);
    const ImageLib::Image image(7, 5, picture);
    ASSERT_TRUE(WritePngFile("second.png", image));
    EXPECT_EQ(PixelsOf(ReadPngFile("second.png")), picture);
    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(WritePngFile("no/such/folder/x.png", image));
}

TEST_F(ImageFilesTest, PngLayoutsDecodeToEightBitArgb) {
    // Neither side is a multiple of 8, so interlacing, which works in blocks of 8 x 8, meets
    // incomplete blocks at both edges.
    const int w = 13;
    const int h = 11;
    const auto picture = Picture(w, h);
    // The expected grey is the green channel of the picture repeated three times, with the alpha
    // kept.
    std::vector<std::uint32_t> grey;
    for (const std::uint32_t p : picture)
        grey.push_back((p & 0xFF000000u) | (p >> 8 & 0xFF) * 0x010101u);
    const struct {
        const char* name;
        PngLayout layout;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"rgba 8", {8, PNG_COLOR_TYPE_RGB_ALPHA, false}, picture},
        {"rgba 16", {16, PNG_COLOR_TYPE_RGB_ALPHA, false}, picture},
        {"rgba 8 interlaced", {8, PNG_COLOR_TYPE_RGB_ALPHA, true}, picture},
        {"rgba 16 interlaced", {16, PNG_COLOR_TYPE_RGB_ALPHA, true}, picture},
        {"rgb 16", {16, PNG_COLOR_TYPE_RGB, false}, Opaque(picture)},
        {"grey 8", {8, PNG_COLOR_TYPE_GRAY, false}, Opaque(grey)},
        {"grey alpha 16 interlaced", {16, PNG_COLOR_TYPE_GRAY_ALPHA, true}, grey},
    };
    for (const auto& c : cases) {
        WriteFile("layout.png", MakePng(c.layout, w, h, picture));
        EXPECT_EQ(PixelsOf(ReadPngFile("layout.png")), c.expected) << c.name;
    }
}

TEST_F(ImageFilesTest, BrokenPngsGiveNull) {
    auto png = MakePng({}, 8, 8, Picture(8, 8));
    auto truncated = png;
    truncated.resize(truncated.size() / 2);
    auto corrupt = png;
    // Signature and header chunk fill the first 33 bytes and the next chunk's length four more, so
    // byte 40 is the last letter of that chunk's type.
    corrupt[40] ^= 0xFF;
    for (const auto& bytes : {truncated, corrupt, Bytes("not a png at all")}) {
        WriteFile("broken.png", bytes);
        EXPECT_EQ(ReadPngFile("broken.png"), nullptr);
    }
    EXPECT_EQ(ReadPngFile("missing.png"), nullptr);
}

// All the characters of a literal, zeros included.
template <std::size_t N>
std::string Raw(const char (&text)[N]) {
    // N counts the literal's closing zero, hence N - 1. Giving the length keeps the text from
    // ending at its first inner zero.
    return std::string(text, N - 1);
}

// The PNG with one more chunk right after its header; the length field may claim more than
// the data holds.
std::vector<std::uint8_t> WithChunk(std::vector<std::uint8_t> png, std::string_view type, std::string_view data,
                                    std::uint32_t claimedLength) {
    // A PNG chunk is length, type, data and checksum, with numbers stored high byte first.
    std::vector<std::uint8_t> chunk;
    for (const int shift : {24, 16, 8, 0})
        chunk.push_back(static_cast<std::uint8_t>(claimedLength >> shift));
    chunk.insert(chunk.end(), type.begin(), type.end());
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length, so it starts at byte 4 and is the same
    // whatever length is claimed.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 4; i < chunk.size(); ++i) {
        crc ^= chunk[i];
        // Subtracting the lowest bit from 0 gives a mask of all ones or all zeros, so the
        // polynomial is applied exactly when that bit is set.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (const int shift : {24, 16, 8, 0})
        chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
    // The sum is 33: signature 8, then the header chunk's length 4, type 4, data 13 and checksum
    // 4. PNG wants the header chunk first, so this is the earliest place for another.
    constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
    return png;
}

TEST_F(ImageFilesTest, PngTextAndCalibrationChunksAreSkipped) {
    const auto picture = Picture(5, 3);
    const auto png = MakePng({}, 5, 3, picture);
    // Some literals are split because an escape takes in the digits after it: \0 followed by 1
    // would be read as one octal character.
    const struct {
        const char* type;
        std::string data;
    } chunks[] = {
        {"tEXt", Raw("Comment\0made here")},
        {"iTXt", Raw("Title\0\0\0\0\0a title")},
        {"pCAL", Raw("x\0\0\0\0\0\0\0\0\0\x01\x01m\0"
                     "1")},
        {"sCAL", Raw("\x01"
                     "1.5\0"
                     "2.5")},
        {"eXIf", Raw("MM\0*\0\0\0\x08")},
    };
    for (const auto& c : chunks) {
        WriteFile("chunk.png", WithChunk(png, c.type, c.data, static_cast<std::uint32_t>(c.data.size())));
        EXPECT_EQ(PixelsOf(ReadPngFile("chunk.png")), picture) << c.type;
        // A length far beyond the file is not believed: the chunk is skipped, the file ends.
        WriteFile("claims.png", WithChunk(png, c.type, c.data, 0x76FFFFFFu));
        // 0x76FFFFFF is below the largest length that PNG permits, so the number itself is legal,
        // but skipping that far passes over the image data as well.
        EXPECT_EQ(ReadPngFile("claims.png"), nullptr) << c.type;
    }
}

// Noise that no codec squeezes below a few hundred kilobytes.
std::vector<std::uint32_t> Noise(int width, int height) {
    std::mt19937 random(7);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (auto& p : pixels)
        p = static_cast<std::uint32_t>(random());
    return pixels;
}

// A write that fails halfway, as on a full disk or a killed run, keeps the previous picture.
TEST_F(ImageFilesTest, FailedWritesKeepThePreviousPicture) {
    const auto picture = Picture(4, 4);
    const auto noise = Noise(400, 400);
    // The declared type of write also picks the WritePngFile overload that takes a span, as
    // another one takes an Image.
    const struct {
        const char* name;
        bool (*write)(const std::string&, std::int32_t, std::int32_t, std::span<const std::uint32_t>);
        std::unique_ptr<ImageLib::Image> (*read)(const std::string&);
    } writers[] = {{"shot.png", WritePngFile, ReadPngFile}, {"shot.jpg", WriteJpegFile, ReadJpegFile}};
    // The writes below are meant to fail, so diagnostics are kept off stderr until the loop is
    // done.
    Platform::Diagnostics::SetEchoToStderr(false);
    for (const auto& w : writers) {
        ASSERT_TRUE(w.write(w.name, 4, 4, picture)) << w.name;
        // What the reader returns is kept, not the source picture, because JPEG does not give back
        // exact pixels.
        const auto before = PixelsOf(w.read(w.name));
        ASSERT_EQ(before.size(), picture.size()) << w.name;
        {
            // Noise of 400 x 400 needs far more than 64 KiB, so the write breaks off partway. The
            // limit ends with the block, before the old picture is read again.
            const FileSizeLimit limit(64 * 1024);
            EXPECT_FALSE(w.write(w.name, 400, 400, noise)) << w.name;
        }
        EXPECT_EQ(PixelsOf(w.read(w.name)), before) << w.name;
        // A failed write must also clear away its temporary file, named after the target with .tmp
        // added.
        EXPECT_FALSE(std::filesystem::exists(mRoot / (std::string(w.name) + ".tmp"))) << w.name;
    }
    Platform::Diagnostics::SetEchoToStderr(true);
}

TEST_F(ImageFilesTest, JpegWrittenAndReadBackDropsAlpha) {
    // A flat colour passes through JPEG nearly unchanged, so a tolerance of 3 is enough. The alpha
    // of 0x20 must come back as 0xFF.
    std::vector<std::uint32_t> flat(16 * 16, 0x20C08040u);
    ASSERT_TRUE(WriteJpegFile("flat.jpg", 16, 16, flat));
    const auto image = ReadJpegFile("flat.jpg");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 16);
    for (const std::uint32_t p : image->Pixels()) {
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), 0xC0, 3);
        EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), 0x80, 3);
        EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x40, 3);
    }
}

TEST_F(ImageFilesTest, TruncatedJpegStillDecodesAndEmptyOneDoesNot) {
    std::vector<std::uint32_t> picture(64 * 64);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    ASSERT_TRUE(WriteJpegFile("full.jpg", 64, 64, picture));
    auto bytes = ReadRealFile("full.jpg");
    // A JPEG's headers come at the front, so the cut takes picture data and leaves the size
    // readable. What fills the lost part is not checked.
    bytes.resize(bytes.size() * 2 / 3);
    WriteFile("cut.jpg", bytes);
    const auto image = ReadJpegFile("cut.jpg");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 64);
    WriteFile("empty.jpg", "");
    EXPECT_EQ(ReadJpegFile("empty.jpg"), nullptr);
    WriteFile("text.jpg", "hello");
    EXPECT_EQ(ReadJpegFile("text.jpg"), nullptr);
}

TEST_F(ImageFilesTest, ImagesReadFromTheArchive) {
    const auto picture = Picture(6, 4);
    PakBuilder builder;
    ASSERT_TRUE(builder.AddFile("data/images/p.png", MakePng({}, 6, 4, picture)));
    ASSERT_TRUE(builder.AddFile("data/images/g.gif", MakeGif({}, 3, 1, {1, 2, 3})));
    ASSERT_TRUE(AddPak(builder));
    EXPECT_EQ(PixelsOf(LoadImageFile("data/images/p.png")), picture);
    // The archived name is lower case with forward slashes, so finding it this way means that case
    // and the kind of slash are ignored.
    EXPECT_EQ(PixelsOf(LoadImageFile("Data\\Images\\G.gif")),
              (std::vector<std::uint32_t>{GifGlobalColor(1), GifGlobalColor(2), GifGlobalColor(3)}));
}

} // namespace
} // namespace Orvel::Test
