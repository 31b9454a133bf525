/*
 * Makes fonts in memory and loads them back through the engine's own reader, so the written
 * descriptor and the picture are judged by what FontData understands of them. MakeAndLoad is the
 * road for this: it runs the maker, registers the picture with the test host and then loads the
 * descriptor. The layers that come out are compared with a face opened directly from the platform,
 * or with the options that were given. Quoting and rejected options are checked on the maker
 * alone.
 */
#include "engine/graphics/FontData.h"
#include "engine/graphics/FontMaker.h"
#include "platform/FontFace.h"

#include "FontTestHost.h"

#include <gtest/gtest.h>

namespace Orvel {
namespace {

struct Made {
    Test::FontTestHost host; // outlives the font data
    FontData data;
    FontMaker::Output output;
};

// Everything sits in one heap object, so the host keeps its address when the pointer is returned.
// The check on Make is not fatal, since a fatal one needs a function that returns void.
std::unique_ptr<Made> MakeAndLoad(const FontMaker::Options& options) {
    auto made = std::make_unique<Made>();
    std::string error;
    EXPECT_TRUE(FontMaker::Make(options, made->output, error)) << error;
    // The picture must be registered before the load, under the path the loader will ask for.
    made->host.mPictures["fonts/" + options.imageName] = {made->output.width, made->output.height,
                                                          made->output.pixels};
    made->data.LoadFromMemory(&made->host, "fonts/made.txt", FontMaker::DescriptorBytes(made->output.descriptor));
    return made;
}

TEST(FontMakerTest, QuotesEveryCharacterSoTheLanguageReadsItBack) {
    struct Case {
        std::u16string text;
        std::u16string quoted;
    };
    // A text with both kinds of quote cannot be written as one quoted string and gives an empty
    // result.
    const Case cases[] = {{u"a", u"'a'"}, {u"'", u"\"'\""}, {u"\"", u"'\"'"}, {u"\\", u"'\\\\'"},
                          {u"#", u"'#'"}, {u";", u"';'"}, {u"AV", u"'AV'"}, {u"'\"", u""}};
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
    EXPECT_EQ(outline.mColorMult, Color(0, 0, 0, 255));

    // The options above leave the face and size at their defaults, so these arguments must change
    // along with them.
    auto reference = Platform::FontFace::Open("DejaVu Sans", 16, false, false, false);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(face.mAscent, reference->GetAscent());
    EXPECT_EQ(face.mHeight, reference->GetHeight());
    for (char16_t ch = 32; ch < 127; ++ch) {
        EXPECT_EQ(made->data.MapChar(ch), ch);
        EXPECT_EQ(face.mGlyphs.at(ch).mWidth, reference->GetAdvance(ch)) << static_cast<char>(ch);
        const Rect r = face.mGlyphs.at(ch).mImageRect;
        EXPECT_LE(r.mX + r.mWidth, made->output.width);
        // The outline's picture of a character lies directly below the face's in the image.
        EXPECT_EQ(outline.mGlyphs.at(ch).mImageRect.mY, r.mY + r.mHeight);
    }
    EXPECT_EQ(face.mGlyphs.at(u'A').GetKerning(u'V'), reference->GetKerning(u'A', u'V'));
    // Without this, two kernings of 0 would pass as equal.
    EXPECT_LT(face.mGlyphs.at(u'A').GetKerning(u'V'), 0);
}

TEST(FontMakerTest, ShadowLayerCopiesTheFace) {
    FontMaker::Options options;
    options.effect = FontMaker::Effect::Shadow;
    options.shadowX = 2;
    options.shadowY = 3;
    // Both quotes and the backslash are included, so the descriptor's quoting is tested by a real
    // load.
    options.characters = u"Hi\u00e9'\"\\";
    auto made = MakeAndLoad(options);
    ASSERT_TRUE(made->data.mLoaded);
    const FontLayerRecord& face = *made->data.mLayerNames.at(u"FACE");
    const FontLayerRecord& shadow = *made->data.mLayerNames.at(u"SHADOW");
    EXPECT_EQ(shadow.mOffsetX, 2);
    EXPECT_EQ(shadow.mOffsetY, 3);
    EXPECT_EQ(shadow.mBaseOrder, -1);
    EXPECT_EQ(shadow.mColorMult, Color(0, 0, 0, 127));
    EXPECT_EQ(shadow.mGlyphs.size(), face.mGlyphs.size());
    for (const char16_t ch : std::u16string(u"Hi\u00e9'\"\\"))
        EXPECT_EQ(made->data.MapChar(ch), ch);
    EXPECT_EQ(made->data.MapChar(u'a'), 0);
}

TEST(FontMakerTest, RejectsBadOptions) {
    struct Case {
        int32_t pointSize;
        int32_t radius;
        std::string fontFile;
    };
    // Each case breaks one option and keeps the others valid.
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

} // namespace
} // namespace Orvel
