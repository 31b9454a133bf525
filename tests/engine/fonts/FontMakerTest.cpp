/*
 * Makes fonts with FontMaker and checks that the engine reads them back as intended. Make turns
 * options into a picture and a descriptor; MakeAndLoad registers the picture with a test host and
 * loads the descriptor into FontData. Metrics are compared with DejaVu Sans opened directly as a
 * FontFace, so that font must be installed. Later tests go through ImageFont as well, once from
 * files on disk and once down to the drawn pixels.
 */
#include "engine/fonts/FontMaker.h"
#include "engine/files/ImageFiles.h"
#include "engine/fonts/FontData.h"
#include "engine/fonts/ImageFont.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/FontFace.h"

#include "FontTestHost.h"

#include <gtest/gtest.h>

#include <array>

#include <filesystem>
#include <fstream>

namespace Orvel::Test {
namespace {

// The font data is destroyed before the host because it is declared after it. The reference is
// opened at size 16, which has to agree with the metrics of a font made with the default options.
struct Made {
    Test::FontTestHost host; // outlives the font data
    FontData data;
    FontMaker::Output output;
    std::unique_ptr<Platform::FontFace> reference = Platform::FontFace::Open("DejaVu Sans", 16, false, false, false);
};

// The result of the load is not checked here, so callers test mLoaded before they use the layers.
// A failed Make is reported but does not stop the function.
std::unique_ptr<Made> MakeAndLoad(const FontMaker::Options& options) {
    auto made = std::make_unique<Made>();
    std::string error;
    EXPECT_TRUE(FontMaker::Make(options, made->output, error)) << error;
    // Image names are relative to the descriptor's folder: for fonts/made.txt the font asks for
    // "fonts/" plus the image name, so the picture has to be registered under that key.
    made->host.mPictures["fonts/" + options.imageName] = {made->output.width, made->output.height, made->output.pixels};
    made->data.LoadFromMemory(&made->host, "fonts/made.txt", FontMaker::DescriptorBytes(made->output.descriptor));
    return made;
}

TEST(FontMakerTest, QuotesEveryCharacterSoTheLanguageReadsItBack) {
    struct Case {
        std::u16string text;
        std::u16string quoted;
    };
    // Single quotes are the normal form, double quotes are used when the text holds a single
    // quote, and a backslash is doubled. Text with both kinds of quote fits neither form and gives
    // an empty result.
    const Case cases[] = {{u"a", u"'a'"}, {u"'", u"\"'\""}, {u"\"", u"'\"'"}, {u"\\", u"'\\\\'"},
                          {u"#", u"'#'"}, {u";", u"';'"},   {u"AV", u"'AV'"}, {u"'\"", u""}};
    for (const auto& c : cases)
        EXPECT_EQ(FontMaker::Quote(c.text), c.quoted);
}

TEST(FontMakerTest, DescriptorLoadsWithEveryCharacter) {
    FontMaker::Options options;
    options.effect = FontMaker::Effect::Outline;
    options.imageName = "general.png";
    auto made = MakeAndLoad(options);
    ASSERT_TRUE(made->host.mErrors.empty()) << made->host.mErrors.front();
    ASSERT_TRUE(made->data.mLoaded);
    EXPECT_EQ(made->data.mDefaultPointSize, 12);
    ASSERT_EQ(made->data.mLayers.size(), 2u);
    const FontLayerRecord& outline = *made->data.mLayerNames.at(u"OUTLINE");
    const FontLayerRecord& face = *made->data.mLayerNames.at(u"FACE");
    EXPECT_EQ(outline.mBaseOrder, -1);
    // The options leave the outline colour alone, so this also fixes the default: opaque black.
    EXPECT_EQ(outline.mColorMult, Color(0, 0, 0, 255));

    auto reference = Platform::FontFace::Open("DejaVu Sans", 16, false, false, false);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(face.mAscent, reference->GetAscent());
    EXPECT_EQ(face.mHeight, reference->GetHeight());
    // The range is 32 to 126, the printable ASCII characters. The widths must equal the face's own
    // advances, so an outline may make the picture larger but must not push the letters apart.
    for (char16_t ch = 32; ch < 127; ++ch) {
        EXPECT_EQ(made->data.MapChar(ch), ch);
        EXPECT_EQ(face.mGlyphs.at(ch).mWidth, reference->GetAdvance(ch)) << static_cast<char>(ch);
        const Rect r = face.mGlyphs.at(ch).mImageRect;
        EXPECT_LE(r.mX + r.mWidth, made->output.width);
        // The outline row lies under the face row, glyph for glyph.
        const Rect o = outline.mGlyphs.at(ch).mImageRect;
        // The picture is two rows of equal height, face above and outline below, so the outline's
        // rectangles start at exactly half.
        EXPECT_EQ(o.mY, made->output.height / 2);
        EXPECT_EQ(o.mX, r.mX);
        EXPECT_EQ(o.mWidth, r.mWidth);
        EXPECT_EQ(o.mHeight, r.mHeight);
    }
    EXPECT_EQ(face.mGlyphs.at(u'A').GetKerning(u'V'), reference->GetKerning(u'A', u'V'));
    // Without this the comparison above would also pass if both sides were 0, with no kerning
    // carried over at all.
    EXPECT_LT(face.mGlyphs.at(u'A').GetKerning(u'V'), 0);
}

TEST(FontMakerTest, ShadowLayerCopiesTheFace) {
    FontMaker::Options options;
    options.effect = FontMaker::Effect::Shadow;
    options.shadowX = 2;
    options.shadowY = 3;
    // The quotes and the backslash send the descriptor through the special forms of Quote, and the
    // accented letter lies outside ASCII.
    options.characters = u"Hi\u00e9'\"\\";
    auto made = MakeAndLoad(options);
    ASSERT_TRUE(made->data.mLoaded);
    const FontLayerRecord& face = *made->data.mLayerNames.at(u"FACE");
    const FontLayerRecord& shadow = *made->data.mLayerNames.at(u"SHADOW");
    EXPECT_EQ(shadow.mOffsetX, 2);
    EXPECT_EQ(shadow.mOffsetY, 3);
    EXPECT_EQ(shadow.mBaseOrder, -1);
    EXPECT_EQ(shadow.mColorMult, Color(0, 0, 0, 127));
    // The shadow has the face's glyphs; what differs is its offset, order and colour,
    // half-transparent black.
    EXPECT_EQ(shadow.mGlyphs.size(), face.mGlyphs.size());
    for (const char16_t ch : std::u16string(u"Hi\u00e9'\"\\"))
        EXPECT_EQ(made->data.MapChar(ch), ch);
    // 'a' is not among the characters asked for, so the font has no mapping for it.
    EXPECT_EQ(made->data.MapChar(u'a'), 0);
}

TEST(FontMakerTest, RejectsBadOptions) {
    struct Case {
        std::int32_t pointSize;
        std::int32_t radius;
        std::string fontFile;
    };
    // Each row spoils one value of the otherwise good set 12, 1 and no font file: a size of 0, a
    // radius of 0, a radius of 9, and a font file that does not exist.
    const Case cases[] = {{0, 1, ""}, {12, 0, ""}, {12, 9, ""}, {12, 1, "/nonexistent/face.ttf"}};
    for (const auto& c : cases) {
        FontMaker::Options options;
        options.pointSize = c.pointSize;
        options.outlineRadius = c.radius;
        options.fontFile = c.fontFile;
        FontMaker::Output output;
        std::string error;
        EXPECT_FALSE(FontMaker::Make(options, output, error));
        EXPECT_FALSE(error.empty());
    }
}

// The outline layer carries the asked colour through the descriptor, to the exact value.
TEST(FontMakerTest, OutlineColourComesBackFromTheDescriptor) {
    // Values such as 1, 128 and 254 would show a loss of one step on the way through the
    // descriptor, which 0 and 255 at the ends of the range could hide.
    const std::array<std::uint8_t, 3> colours[] = {{0, 0, 0}, {0x3A, 0x2A, 0x20}, {1, 128, 254}, {255, 255, 255}};
    for (const auto& colour : colours) {
        FontMaker::Options options;
        options.effect = FontMaker::Effect::Outline;
        options.outlineColour = colour;
        options.characters = u"Ab";
        auto made = MakeAndLoad(options);
        ASSERT_TRUE(made->data.mLoaded);
        EXPECT_EQ(made->data.mLayerNames.at(u"OUTLINE")->mColorMult, Color(colour[0], colour[1], colour[2], 255))
            << int(colour[0]) << " " << int(colour[1]) << " " << int(colour[2]);
    }
}

// A baked outline is one layer whose pictures hold both: the outline's colour at the rim of a
// glyph and white where the face covers it fully.
TEST(FontMakerTest, BakedOutlineIsOneLayerWithTheOutlineInIt) {
    FontMaker::Options options;
    options.effect = FontMaker::Effect::BakedOutline;
    options.outlineRadius = 2;
    options.outlineColour = {0x5C, 0x38, 0x20};
    options.pointSize = 24;
    options.characters = u"I";
    auto made = MakeAndLoad(options);
    ASSERT_TRUE(made->data.mLoaded);
    // No OUTLINE layer may exist, or the rim would be drawn a second time under the baked one.
    EXPECT_EQ(made->data.mLayerNames.size(), 1u);
    EXPECT_EQ(made->data.mLayerNames.count(u"OUTLINE"), 0u);
    const FontMaker::Output& out = made->output;
    // A radius of 2 takes up to 4 columns, two on either side, so a wider picture leaves room for
    // the stem.
    ASSERT_GT(out.width, 4);
    // Along the glyph's middle row: outside, then the outline's rim, then the white stem.
    const std::int32_t row = out.height / 2;
    std::uint32_t first = 0;
    std::uint32_t middle = 0;
    for (std::int32_t x = 0; x < out.width; ++x) {
        const std::uint32_t pixel = out.pixels[static_cast<size_t>(row * out.width + x)];
        // Zero stands for "not found yet". That works because an opaque pixel has 0xFF in its top
        // byte and so cannot be zero. Half-covered pixels at the edge are passed over, as their
        // alpha is lower.
        if ((pixel >> 24) == 0xFF && first == 0)
            first = pixel;
        if (x == out.width / 2)
            middle = pixel;
    }
    // The pixel is alpha, red, green, blue from the top byte down, so 5C, 38, 20 from the options
    // follow FF.
    EXPECT_EQ(first, 0xFF5C3820u) << "the first opaque pixel is the outline's colour";
    EXPECT_EQ(middle, 0xFFFFFFFFu) << "the stem is white";
}

// The files the tool writes load from disk: the descriptor through the file functions, its
// image through the image loaders, named relative to the descriptor's folder.
TEST(FontMakerTest, MadeFilesLoadFromDisk) {
    // The extra fonts level lies inside a folder of the test's own, so removing the parent at the
    // end clears everything written here.
    const auto folder = std::filesystem::temp_directory_path() / "orvel_fontmaker_test" / "fonts";
    std::filesystem::create_directories(folder);
    FontMaker::Options options;
    options.effect = FontMaker::Effect::Outline;
    options.imageName = "general.png";
    FontMaker::Output output;
    std::string error;
    ASSERT_TRUE(FontMaker::Make(options, output, error)) << error;
    // The file name must equal options.imageName and the file must lie beside the descriptor,
    // because that is where the font looks for it.
    ASSERT_TRUE(WritePngFile((folder / "general.png").string(), output.width, output.height, output.pixels));
    const std::vector<std::uint8_t> bytes = FontMaker::DescriptorBytes(output.descriptor);
    // Binary mode keeps the UTF-16 bytes from being changed on writing. The stream is a temporary,
    // so it is closed at the end of the statement, before the font opens the file.
    std::ofstream((folder / "general.txt").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    {
        // The host is declared before the font so that it is destroyed after it, and the block
        // ends both before the folder is removed.
        StandaloneFontHost host;
        ImageFont font(&host, (folder / "general.txt").string());
        EXPECT_TRUE(host.mErrors.empty());
        ASSERT_TRUE(font.IsLoaded());
        ASSERT_EQ(font.GetActiveLayers().size(), 2u);
        ASSERT_NE(font.GetActiveLayers()[0].mImage, nullptr);
        EXPECT_EQ(font.GetActiveLayers()[0].mImage->GetWidth(), output.width);
        auto reference = Platform::FontFace::Open("DejaVu Sans", 16, false, false, false);
        EXPECT_EQ(font.GetStringWidth(u"Hello"), reference->MeasureString(u"Hello"));
        EXPECT_EQ(font.GetAscent(), reference->GetAscent());
        EXPECT_EQ(font.GetHeight(), reference->GetHeight());
    }
    std::filesystem::remove_all(folder.parent_path());
}

// A made font drawn through the image font puts down the face's own coverage.
TEST(FontMakerTest, MadeFontDrawsReadableText) {
    struct Case {
        FontMaker::Effect effect;
        std::uint32_t background;
    };
    // Without an effect, white on black leaves a red value equal to the coverage, so it can be
    // compared directly. The other two use mid grey, on which both white letters and black
    // outlines or shadows can be seen.
    for (const Case& c : {Case{FontMaker::Effect::None, 0xFF000000u}, Case{FontMaker::Effect::Outline, 0xFF808080u},
                          Case{FontMaker::Effect::Shadow, 0xFF808080u}}) {
        auto made = std::make_unique<Made>();
        FontMaker::Options options;
        options.effect = c.effect;
        std::string error;
        ASSERT_TRUE(FontMaker::Make(options, made->output, error)) << error;
        made->host.mPictures["fonts/font.png"] = {made->output.width, made->output.height, made->output.pixels};
        ImageFont font(&made->host, "fonts/made.txt", FontMaker::DescriptorBytes(made->output.descriptor));
        ASSERT_TRUE(font.IsLoaded());

        const std::int32_t width = 120;
        const std::int32_t height = 30;
        MemoryImage canvas;
        canvas.InitEmpty(width, height);
        std::vector<std::uint32_t> fill(static_cast<size_t>(width) * height, c.background);
        canvas.SetPixels(fill.data(), width, height, true);
        Graphics g(&canvas);
        g.SetFont(&font);
        g.SetColor(Color(255, 255, 255, 255));
        // The position has to be the same as in the RenderString call below, or the two pictures
        // would not line up pixel for pixel.
        g.DrawString(u"Hello", 4, 20);
        EXPECT_EQ(font.GetStringWidth(u"Hello"), made->reference->MeasureString(u"Hello"));

        std::vector<std::uint8_t> coverage(fill.size(), 0);
        made->reference->RenderString(u"Hello", coverage, width, height, 4, 20);
        const std::uint32_t* pixels = canvas.GetPixels();
        std::int32_t ink = 0;
        std::int32_t dark = 0;
        for (size_t i = 0; i < coverage.size(); ++i) {
            // White, black and grey have equal channels, so red alone is enough to judge a pixel.
            const auto red = static_cast<std::int32_t>((pixels[i] >> 16) & 0xFF);
            const std::int32_t back = static_cast<std::int32_t>((c.background >> 16) & 0xFF);
            ink += coverage[i] == 255;
            // Pixels count as dark where the face has no coverage at all, so the soft edges of
            // letters are left out. On black nothing can be darker, so the count stays 0 without
            // an effect.
            dark += red < back && coverage[i] == 0;
            if (coverage[i] == 255) {
                // Blending may lose a step or two, so 253 is accepted for full white. Partly
                // covered pixels are compared for the plain font alone, since with an effect they
                // mix with the layer below.
                EXPECT_GE(red, 253) << "pixel " << i % width << "," << i / width;
            } else if (c.effect == FontMaker::Effect::None) {
                EXPECT_NEAR(red, coverage[i], 2) << "pixel " << i % width << "," << i / width;
            }
        }
        // Makes sure there were fully covered pixels to check; with none, the loop could pass
        // without testing any white.
        EXPECT_GT(ink, 30);
        // The outline and the shadow darken pixels the face leaves alone.
        EXPECT_EQ(dark > 0, c.effect != FontMaker::Effect::None);
    }
}

} // namespace
} // namespace Orvel::Test
