/*
 * Builds image fonts from descriptor text held in memory and checks their measuring, layer choice,
 * scaling and drawing. Most tests take a common face, append commands to it, and compare draw
 * calls recorded as text; some use real pixel images instead. A change of scale or point size only
 * marks the active layers as out of date, and measuring, drawing or EnsureActiveLayers builds them
 * again, so the order of calls in a test matters. Text is placed by its baseline: a glyph's top is
 * y less the ascent, plus any offsets.
 */
#include "engine/fonts/ImageFont.h"
#include "engine/common/Matrix3x3.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"

#include "FontTestHost.h"
#include "support/GlyphSheet.h"
#include "support/RecordingImage.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Orvel::Test {
namespace {

// Glyphs A, V and B side by side in a 64 x 16 image.
const std::u16string kFace = uR"(
CreateLayer Face; LayerSetImage Face 'a.png';
LayerSetAscent Face 10; LayerSetHeight Face 14; LayerSetAscentPadding Face 2; LayerSetLineSpacingOffset Face 1;
LayerSetCharWidths Face ('A' 'V' 'B') (8 7 6);
LayerSetImageMap Face ('A' 'V' 'B') ((0 0 8 12) (8 0 7 12) (15 0 6 12));
)";

// Holds the host and target shared by the tests. Fonts keep to locals in the test bodies, so they
// are destroyed before the host whose address they were given.
class ImageFontTest : public ::testing::Test {
protected:
    Orvel::Test::FontTestHost mHost;
    Orvel::Test::RecordingImage mTarget{200, 100};

    ImageFontTest() {
        // The host is asked for "fonts/a.png" although descriptors say 'a.png': names are resolved
        // against the folder of the descriptor "fonts/font.txt".
        mHost.mPictures["fonts/a.png"] = {64, 16, {}};
        mHost.mPictures["fonts/b.png"] = {64, 32, {}};
    }

    // For descriptors that must load without errors. The host's list is not cleared here, so an
    // earlier error would fail a later call too; tests of broken descriptors construct their font
    // directly.
    std::unique_ptr<ImageFont> Make(const std::u16string& descriptor) {
        auto font = std::make_unique<ImageFont>(&mHost, "fonts/font.txt", Utf16LeBytes(descriptor));
        EXPECT_TRUE(mHost.mErrors.empty()) << mHost.mErrors.front();
        return font;
    }

    // The draw calls, each as "image x,y (source) colour mode".
    std::vector<std::string> Draw(ImageFont& font, const std::u16string& text, std::int32_t x, std::int32_t y,
                                  const Color& color, std::int32_t* advance = nullptr) {
        // Calls from an earlier Draw are dropped, so the result covers this string alone.
        mTarget.mCalls.clear();
        Graphics g(&mTarget);
        font.DrawStringWithRects(g, x, y, text, color, g.mClipRect, nullptr, advance);
        std::vector<std::string> calls;
        for (const auto& call : mTarget.mCalls)
            calls.push_back(call.substr(std::string("DrawImage ").size()));
        return calls;
    }
};

// Kerning and spacing belong to the pair, so the first character takes neither. V after A adds 7 -
// 2 + 1 = 6, which makes 14 in all and puts V at x 20 + 6 + 2 - 1 = 27 when A is 8 wide. Both tops
// are at 30 - 10 = 20.
TEST_F(ImageFontTest, KerningAndSpacingBetweenCharacters) {
    auto font = Make(kFace + u"LayerSetKerningPairs Face ('AV') (-2); LayerSetSpacing Face 1;");
    EXPECT_EQ(font->GetStringWidth(u"AV"), 8 + 7 - 2 + 1);
    EXPECT_EQ(font->GetCharWidth(u'A'), 8);
    EXPECT_EQ(font->GetCharWidthAfter(u'V', u'A'), 7 - 2 + 1);
    EXPECT_EQ(font->GetCharWidthAfter(u'B', u'A'), 6 + 1);
    std::int32_t advance = 0;
    const auto calls = Draw(*font, u"AV", 20, 30, Color(255, 255, 255, 255), &advance);
    EXPECT_EQ(advance, 14);
    EXPECT_EQ(calls, (std::vector<std::string>{"fonts/a.png 20,20 (0,0,8,12) ffffffff 0",
                                               "fonts/a.png 27,20 (8,0,7,12) ffffffff 0"}));
}

// Two values are derived: line spacing is height plus offset, 14 + 1 = 15, and descent is height
// less ascent, 14 - 10 = 4.
TEST_F(ImageFontTest, MetricsComeFromTheLayer) {
    auto font = Make(kFace);
    EXPECT_EQ(font->GetAscent(), 10);
    EXPECT_EQ(font->GetHeight(), 14);
    EXPECT_EQ(font->GetAscentPadding(), 2);
    EXPECT_EQ(font->GetLineSpacingOffset(), 1);
    EXPECT_EQ(font->GetLineSpacing(), 15);
    EXPECT_EQ(font->GetDescent(), 4);
}

TEST_F(ImageFontTest, LayerColourMultiplyAndAdd) {
    // The multiplier is read as alpha, red, green, blue. Red is 200 + 0.3922 * 255, about 300, and
    // stops at 255; green is 100 * 128 / 255, about 50; blue stays 50; alpha becomes 128.
    auto font = Make(kFace + u"LayerSetColorMult Face 0x80FF80FF; LayerSetColorAdd Face (0.3922 0 0 0);");
    const auto calls = Draw(*font, u"A", 0, 10, Color(200, 100, 50, 255));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0],
              "fonts/a.png 0,0 (0,0,8,12) " + Orvel::Test::RecordingImage::Text(Color(255, 50, 50, 128)) + " 0");
}

TEST_F(ImageFontTest, DrawOrderFollowsOrderBuckets) {
    struct Case {
        const char* name;
        std::u16string setup;
        std::vector<std::string> order; // layer image per draw, as "x:image"
    };
    const std::u16string twoLayers = kFace + u"CreateLayerFrom Shadow Face; LayerSetImage Shadow 'b.png';"
                                             u"LayerSetOffset Shadow (1 1);";
    // Layers of equal order alternate character by character, while a lower order draws its whole
    // string first. Orders beyond either end are pulled into the end bucket, so -129 and -200
    // count as equal, as do 500 and 128. In the last case V of Shadow has order 0 - 1 and goes
    // ahead of the other three glyphs.
    const Case cases[] = {
        {"ShadowFirst", twoLayers + u"LayerSetBaseOrder Shadow -1;", {"1:b", "9:b", "0:a", "8:a"}},
        {"SameOrderByCharacter", twoLayers, {"0:a", "1:b", "8:a", "9:b"}},
        {"LowOrdersShareTheFirstBucket",
         twoLayers + u"LayerSetBaseOrder Face -129; LayerSetBaseOrder Shadow -200;",
         {"0:a", "1:b", "8:a", "9:b"}},
        {"HighOrdersShareTheLastBucket",
         twoLayers + u"LayerSetBaseOrder Face 500; LayerSetBaseOrder Shadow 128;",
         {"0:a", "1:b", "8:a", "9:b"}},
        {"FirstBucketBeforeLast",
         twoLayers + u"LayerSetBaseOrder Face 500; LayerSetBaseOrder Shadow -200;",
         {"1:b", "9:b", "0:a", "8:a"}},
        {"GlyphOrderAddsToBase", twoLayers + u"LayerSetCharOrders Shadow ('V') (-1);", {"9:b", "0:a", "1:b", "8:a"}},
    };
    for (const auto& c : cases) {
        auto font = Make(c.setup);
        std::vector<std::string> order;
        for (const auto& call : Draw(*font, u"AV", 0, 10, Color(255, 255, 255, 255))) {
            // The x lies between the first space and the first comma. Index 6 is the letter right
            // after "fonts/", which tells the layers apart by their image.
            const auto x = call.substr(call.find(' ') + 1, call.find(',') - call.find(' ') - 1);
            order.push_back(x + ":" + call.substr(6, 1));
        }
        EXPECT_EQ(order, c.order) << c.name;
    }
}

// A point range of -1 leaves that end open, so sizes 10 and 12 pick Small while 16 and 20 pick
// Big. At its own point size a layer uses the loaded image directly; at other sizes it owns a
// scaled one.
TEST_F(ImageFontTest, PointSizeChoosesAndScalesLayers) {
    auto font = Make(uR"(
SetDefaultPointSize 10;
CreateLayer Small; LayerSetImage Small 'a.png'; LayerSetPointSize Small 10; LayerPointRange Small -1 15;
LayerSetAscent Small 10; LayerSetHeight Small 13; LayerSetCharWidths Small ('A') (10);
LayerSetImageMap Small ('A') ((0 0 10 12));
CreateLayer Big; LayerSetImage Big 'b.png'; LayerSetPointSize Big 20; LayerPointRange Big 16 -1;
LayerSetAscent Big 25; LayerSetHeight Big 30; LayerSetCharWidths Big ('A') (21);
LayerSetImageMap Big ('A') ((0 0 21 25));
)");
    struct Case {
        std::int32_t pointSize;
        std::int32_t width, ascent, height;
        Rect rect;
        bool owned;
    };
    // Scaled sizes lose their fraction: height 13 * 12 / 10 = 15.6 gives 15, and width 21 * 16 /
    // 20 = 16.8 gives 16.
    const Case cases[] = {
        {10, 10, 10, 13, Rect(0, 0, 10, 12), false},
        {12, 12, 12, 15, Rect(0, 0, 12, 14), true}, // 12/10 of the small layer
        {16, 16, 20, 24, Rect(0, 0, 16, 20), true}, // 16/20 of the big layer
        {20, 21, 25, 30, Rect(0, 0, 21, 25), false},
    };
    for (const auto& c : cases) {
        font->SetPointSize(c.pointSize);
        // The width has to be asked for first: measuring rebuilds the layers after SetPointSize,
        // whereas GetAscent and GetHeight would still report the previous size.
        EXPECT_EQ(font->GetCharWidth(u'A'), c.width) << c.pointSize;
        EXPECT_EQ(font->GetAscent(), c.ascent) << c.pointSize;
        EXPECT_EQ(font->GetHeight(), c.height) << c.pointSize;
        ASSERT_EQ(font->GetActiveLayers().size(), 1u);
        const ActiveFontLayer& active = font->GetActiveLayers()[0];
        const Rect r = active.GetGlyphRect(u'A');
        EXPECT_EQ((std::vector<std::int32_t>{r.mX, r.mY, r.mWidth, r.mHeight}),
                  (std::vector<std::int32_t>{c.rect.mX, c.rect.mY, c.rect.mWidth, c.rect.mHeight}));
        EXPECT_EQ(active.OwnsImage(), c.owned);
        if (c.owned) {
            // The scaled image is packed with the mapped glyphs, not a scaled copy of the 64 pixel
            // sheet, so with one glyph it is exactly as large as that glyph.
            EXPECT_EQ(active.mImage->GetWidth(), c.rect.mWidth);
            EXPECT_EQ(active.mImage->GetHeight(), c.rect.mHeight);
        }
    }
}

TEST_F(ImageFontTest, ScaleDoublesEverySize) {
    auto font = Make(kFace + u"LayerSetKerningPairs Face ('AV') (-2); LayerSetSpacing Face 1;"
                             u"LayerSetOffset Face (1 2); LayerSetCharOffsets Face ('V') ((3 -1));");
    // Kept to show that scaling makes a new image and leaves the loaded one at its 64 pixels.
    Image* original = font->GetActiveLayers()[0].mImage;
    font->SetScale(2.0);
    EXPECT_EQ(font->GetAscent(), 10); // unchanged until a rebuild
    // This call triggers the rebuild. The pair adjustment is scaled as a sum, 2 * (-2 + 1) = -2.
    EXPECT_EQ(font->GetStringWidth(u"AV"), 16 + 14 - 2);
    EXPECT_EQ(font->GetAscent(), 20);
    EXPECT_EQ(font->GetHeight(), 28);
    EXPECT_EQ(font->GetAscentPadding(), 4);
    EXPECT_EQ(font->GetLineSpacingOffset(), 2);
    const ActiveFontLayer& active = font->GetActiveLayers()[0];
    EXPECT_TRUE(active.OwnsImage());
    EXPECT_NE(active.mImage, original);
    EXPECT_EQ(original->GetWidth(), 64);
    const auto calls = Draw(*font, u"AV", 0, 40, Color(255, 255, 255, 255));
    ASSERT_EQ(calls.size(), 2u);
    // A at x 0 + 2*1, y 40 - 2*(10 - 2); V at 16 + 2*(-2 + 1) plus 2*(1 + 3), y 40 - 2*(10 - 2 + 1);
    // the scaled image holds the glyphs in character order A, B, V.
    EXPECT_NE(calls[0].find(" 2,24 (0,0,16,24)"), std::string::npos) << calls[0];
    // The source x of V is 28 because A takes 16 and B takes 12 pixels before it in the packed
    // image.
    EXPECT_NE(calls[1].find(" 22,22 (28,0,14,24)"), std::string::npos) << calls[1];
}

// Face has no tag rule and stays active throughout; Shadow and Plain swap places as the tag comes
// and goes. Tags are compared without regard to case and kept in upper case, and AddTag and
// RemoveTag return false when they change nothing.
TEST_F(ImageFontTest, TagsChooseLayers) {
    auto font = Make(kFace + u"CreateLayerFrom Shadow Face; LayerRequireTags Shadow ('shadow');"
                             u"CreateLayerFrom Plain Face; LayerExcludeTags Plain ('Shadow');");
    EXPECT_EQ(font->GetActiveLayers().size(), 2u);
    EXPECT_TRUE(font->AddTag(u"shadow"));
    EXPECT_TRUE(font->HasTag(u"Shadow"));
    EXPECT_FALSE(font->AddTag(u"SHADOW"));
    EXPECT_EQ(font->GetTags(), (std::vector<std::u16string>{u"SHADOW"}));
    // GetActiveLayers does not rebuild by itself, so the layers have to be brought up to date
    // before they are read.
    font->EnsureActiveLayers();
    ASSERT_EQ(font->GetActiveLayers().size(), 2u);
    EXPECT_EQ(font->GetActiveLayers()[1].mLayer, font->GetFontData().mLayerNames.at(u"SHADOW"));
    EXPECT_TRUE(font->RemoveTag(u"shadow"));
    EXPECT_FALSE(font->RemoveTag(u"shadow"));
    EXPECT_FALSE(font->HasTag(u"SHADOW"));
    font->EnsureActiveLayers();
    EXPECT_EQ(font->GetActiveLayers()[1].mLayer, font->GetFontData().mLayerNames.at(u"PLAIN"));
}

TEST_F(ImageFontTest, GlyphTableLimitCutsLongStrings) {
    auto font = Make(kFace + u"CreateLayerFrom Shadow Face;");
    const std::u16string text(3000, u'B');
    std::int32_t advance = 0;
    std::vector<Rect> rects;
    Graphics g(&mTarget);
    font->DrawStringWithRects(g, 0, 10, text, Color(255, 255, 255, 255), g.mClipRect, &rects, &advance);
    // The draw table is filled per character and layer. Two layers use two entries for each B, so
    // 2048 of the 3000 characters fit, and the advance covers just those.
    EXPECT_EQ(advance, 2048 * 6);
    EXPECT_EQ(rects.size(), kGlyphDrawTableSize);
    // Drawn calls stop at the clip; measuring is not limited.
    EXPECT_EQ(font->GetStringWidth(text), 3000 * 6);
}

// The requested point size is visible at once, but the metrics come from the last built layers
// until something rebuilds them.
TEST_F(ImageFontTest, PendingLayoutKeepsOldMetrics) {
    auto font = Make(uR"(
SetDefaultPointSize 10;
CreateLayer L; LayerSetImage L 'a.png'; LayerSetPointSize L 10; LayerSetAscent L 10; LayerSetHeight L 12;
)");
    font->SetPointSize(20);
    EXPECT_EQ(font->GetPointSize(), 20);
    EXPECT_EQ(font->GetDefaultPointSize(), 10);
    EXPECT_FALSE(font->AreActiveLayersValid());
    EXPECT_EQ(font->GetAscent(), 10);
    EXPECT_EQ(font->GetHeight(), 12);
    // Called for its effect: measuring rebuilds the layers, even though x has no glyph. Ascent and
    // height then double with 20 / 10.
    font->GetStringWidth(u"x");
    EXPECT_EQ(font->GetAscent(), 20);
    EXPECT_EQ(font->GetHeight(), 24);
}

TEST_F(ImageFontTest, UnknownCharactersAdvanceOnlyBySpacing) {
    auto font = Make(kFace + u"LayerSetSpacing Face 2;");
    EXPECT_EQ(font->GetStringWidth(u"?"), 0);
    // Measured, ? after A takes the spacing and B after the unmapped ? none; drawn, A before
    // the unmapped ? takes none and ? before B the spacing: the same width either way.
    EXPECT_EQ(font->GetStringWidth(u"A?B"), 8 + 2 + 6);
    std::int32_t advance = 0;
    const auto calls = Draw(*font, u"A?B", 0, 10, Color(255, 255, 255, 255), &advance);
    EXPECT_EQ(advance, 8 + 2 + 6);
    ASSERT_EQ(calls.size(), 2u); // the empty source rectangle of ? draws nothing
    EXPECT_NE(calls[1].find(" 10,0 (15,0,6,12)"), std::string::npos) << calls[1];
}

TEST_F(ImageFontTest, UnloadedFontMeasuresAndDrawsNothing) {
    // The unknown command makes loading fail and reports an error, so Make, which expects none,
    // cannot be used.
    auto font = std::make_unique<ImageFont>(&mHost, "fonts/font.txt", Utf16LeBytes(u"CreateLayer L; Bogus;"));
    EXPECT_FALSE(font->IsLoaded());
    EXPECT_EQ(font->GetStringWidth(u"AAA"), 0);
    EXPECT_EQ(font->GetHeight(), 0);
    // Starts at a value other than 0 to show that the advance is written even when nothing is
    // drawn.
    std::int32_t advance = 7;
    EXPECT_TRUE(Draw(*font, u"AAA", 0, 0, Color(), &advance).empty());
    EXPECT_EQ(advance, 0);
}

// Covers copies of both kinds: one taken while the layers are up to date, which gets scaled layers
// with images of its own, and one taken while a rebuild is pending, which starts without layers.
// Both use the same parsed descriptor.
TEST_F(ImageFontTest, CopiesShareTheDescriptor) {
    auto font = Make(kFace);
    font->SetScale(2.0);
    font->EnsureActiveLayers();
    auto clone = font->Clone();
    auto& copy = dynamic_cast<ImageFont&>(*clone);
    EXPECT_EQ(&copy.GetFontData(), &font->GetFontData());
    ASSERT_EQ(copy.GetActiveLayers().size(), 1u);
    EXPECT_TRUE(copy.GetActiveLayers()[0].OwnsImage());
    EXPECT_NE(copy.GetActiveLayers()[0].mImage, font->GetActiveLayers()[0].mImage);
    EXPECT_EQ(copy.GetHeight(), 28);

    // Going back to scale 1 without measuring leaves the layers out of date, the state that the
    // next copy is meant to take over.
    font->SetScale(1.0);
    ImageFont pending(*font);
    EXPECT_FALSE(pending.AreActiveLayersValid());
    EXPECT_TRUE(pending.GetActiveLayers().empty());
    // The first measurement builds the copy's layers at the new scale, hence 8 and not 16.
    EXPECT_EQ(pending.GetStringWidth(u"A"), 8);
    font.reset();
    EXPECT_EQ(pending.GetStringWidth(u"AB"), 14); // the descriptor outlives the first font
}

TEST_F(ImageFontTest, DefinesAreGoneAfterLoading) {
    auto font = Make(u"Define X (1 2); CreateLayer L;");
    // X was defined while loading, yet afterwards it reads just like Y, which never was.
    EXPECT_EQ(font->GetDefineText(u"X"), u"");
    EXPECT_EQ(font->GetDefineText(u"Y"), u"");
}

TEST_F(ImageFontTest, RectanglesOfEveryGlyphDrawn) {
    auto font = Make(kFace);
    // The entry put in beforehand must disappear: the list is replaced, not appended to, so two
    // glyphs leave two rectangles. B then lies at 5 + 8 = 13, with its top at 15 - 10 = 5.
    std::vector<Rect> rects{Rect(1, 1, 1, 1)};
    Graphics g(&mTarget);
    font->DrawStringWithRects(g, 5, 15, u"AB", Color(), g.mClipRect, &rects, nullptr);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ((std::vector<std::int32_t>{rects[1].mX, rects[1].mY, rects[1].mWidth, rects[1].mHeight}),
              (std::vector<std::int32_t>{13, 5, 6, 12}));
}

// A string over a real picture gives the pixels of its glyphs drawn one by one where the
// layout put them, shadow layer first (kerned glyphs overlap); when the picture changes, the
// glyphs' ink is measured again and ink in the old margins is drawn.
TEST_F(ImageFontTest, StringPixelsAreThoseOfItsGlyphsDrawnOneByOne) {
    // Glyph cells whose rows have transparent margins of different widths.
    std::vector<std::uint32_t> sheet = RandomGlyphSheet(11, 64 * 16);
    // Clears the alpha at both sides of each group of seven columns by an amount that depends on
    // the row. In row 1 the columns 0 to 2 and 6 go, so 3 to 5 keep their value.
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 64; ++x)
            if (x % 7 < (y * 3) % 4 || x % 7 > 6 - y % 3)
                sheet[static_cast<std::size_t>(y * 64 + x)] &= 0x00FFFFFFu;
    mHost.mPictures["fonts/c.png"] = {64, 16, sheet};
    // The second LayerSetImage replaces 'a.png'. Shadow is created after that and after the
    // kerning, so it inherits both, and its order of -1 draws it below Face.
    auto font = Make(kFace + u"LayerSetImage Face 'c.png'; LayerSetKerningPairs Face ('AV') (-2);"
                             u"CreateLayerFrom Shadow Face; LayerSetOffset Shadow (1 1);"
                             u"LayerSetColorMult Shadow (0 0 0 0.5); LayerSetBaseOrder Shadow -1;");
    const std::u16string text = u"AVBAVA";
    const Color color(250, 240, 230, 255);
    // Fills both outputs from equal backgrounds: once through the font's string drawing, once by
    // drawing each reported rectangle. A fatal assertion in here leaves the lambda and not the
    // test.
    const auto drawBothWays = [&](std::vector<std::uint32_t>& whole, std::vector<std::uint32_t>& oneByOne) {
        const std::vector<std::uint32_t> background(60 * 30, 0xFF204060u);
        MemoryImage string;
        MemoryImage glyphs;
        string.SetPixels(background.data(), 60, 30, true);
        glyphs.SetPixels(background.data(), 60, 30, true);
        std::vector<Rect> rects;
        Graphics g(&string);
        font->DrawStringWithRects(g, 3, 14, text, color, g.mClipRect, &rects, nullptr);
        const auto& layers = font->GetActiveLayers();
        ASSERT_EQ(layers.size(), 2u);
        // Rectangles come by character and then by layer, so entry i belongs to character i / 2,
        // with even entries for Face and odd ones for Shadow.
        ASSERT_EQ(rects.size(), text.size() * 2);
        Graphics each(&glyphs);
        // Without colorizing, the mixed layer colour set below would not be applied to the glyphs.
        each.SetColorizeImages(true);
        // Layer 1 goes first because all of its glyphs lie below those of layer 0; the starting
        // index and the step of 2 pick one layer's entries.
        for (const size_t layer : {size_t{1}, size_t{0}}) {
            each.SetColor(layers[layer].mLayer->MixColor(color));
            for (size_t i = layer; i < rects.size(); i += 2)
                each.DrawImageRegion(layers[layer].mImage, rects[i].mX, rects[i].mY,
                                     layers[layer].GetGlyphRect(text[i / 2]));
        }
        whole.assign(string.GetPixels(), string.GetPixels() + string.PixelCount());
        oneByOne.assign(glyphs.GetPixels(), glyphs.GetPixels() + glyphs.PixelCount());
        // Guards against two images that agree merely because nothing was drawn.
        EXPECT_NE(whole, background);
    };
    std::vector<std::uint32_t> whole;
    std::vector<std::uint32_t> oneByOne;
    drawBothWays(whole, oneByOne);
    EXPECT_EQ(whole, oneByOne);

    // Opaque words in the cleared left margins of rows 1 and 2 of 'A' (its cell from x 0).
    auto* picture = dynamic_cast<MemoryImage*>(font->GetActiveLayers()[0].mImage);
    ASSERT_NE(picture, nullptr);
    std::vector<std::uint32_t> changed(picture->GetPixels(), picture->GetPixels() + picture->PixelCount());
    changed[1 * 64 + 0] = 0xFFFF0000u;
    changed[1 * 64 + 2] = 0xFF00FF00u;
    changed[2 * 64 + 1] = 0xFF0000FFu;
    picture->SetPixels(changed.data(), 64, 16, true);
    const std::vector<std::uint32_t> before = whole;
    drawBothWays(whole, oneByOne);
    EXPECT_EQ(whole, oneByOne);
    // Had the spans measured for the old picture been kept, the new pixels would fall outside them
    // and the string would look as before.
    EXPECT_NE(whole, before);
}

// A font's glyph ink is measured when its layers are made (on the loading thread), not by the
// first frame that draws it; its copies take the ink along. Each row's ink is where the sheet's
// opaque words are.
TEST_F(ImageFontTest, InkIsMeasuredWhenTheLayersAreMade) {
    std::vector<std::uint32_t> sheet(64 * 16, 0u);
    // 'A' (cell x 0..7, rows 0..11): ink from x 2 to 5 in row 3 only.
    for (std::int32_t x = 2; x <= 5; ++x)
        sheet[static_cast<std::size_t>(3 * 64 + x)] = 0xFF112233u;
    mHost.mPictures["fonts/c.png"] = {64, 16, sheet};
    // The scaled copy is drawn smoothly: its ink may spread a texel either way.
    struct Case {
        double scale;
        std::int32_t from;
        std::int32_t to;
        std::int32_t spread;
    };
    // The ranges are half open: columns 2 to 5 become 2 to 6, and 4 to 12 at double scale. With
    // the spread of 1 the scaled ink may start at 3 or 4 and end at 12 or 13.
    for (const Case& c : {Case{1.0, 2, 6, 0}, Case{2.0, 4, 12, 1}}) {
        auto font = Make(kFace + u"LayerSetImage Face 'c.png';");
        font->SetScale(c.scale);
        font->EnsureActiveLayers();
        auto clone = font->Clone();
        // Both pointers are cast to one type because the braced list needs a common element type.
        // The clone is looked at without having been drawn or measured.
        for (const ImageFont* made :
             {static_cast<const ImageFont*>(font.get()), dynamic_cast<const ImageFont*>(clone.get())}) {
            ASSERT_EQ(made->GetActiveLayers().size(), 1u);
            const InkSpan* ink = made->GetActiveLayers()[0].GlyphInk(u'A');
            ASSERT_NE(ink, nullptr) << c.scale;
            // The spans are indexed by row of the glyph, so source row 3 is row 6 in the doubled
            // one.
            const auto row = static_cast<std::size_t>(3 * c.scale);
            EXPECT_GE(ink[row].mFirst, c.from - c.spread) << c.scale;
            EXPECT_LE(ink[row].mFirst, c.from) << c.scale;
            EXPECT_GE(ink[row].mFirst + ink[row].mCount, c.to) << c.scale;
            EXPECT_LE(ink[row].mFirst + ink[row].mCount, c.to + c.spread) << c.scale;
            // Row 0 has no opaque pixel, and such a row is given as a span of length zero.
            EXPECT_EQ(ink[0].mCount, 0) << c.scale;
        }
    }
}

// The layer's draw mode and the text colour are set on the Graphics for the drawing, so the
// caller's three settings are given values that differ from them and must be back afterwards.
TEST_F(ImageFontTest, DrawRestoresGraphicsState) {
    auto font = Make(kFace + u"LayerSetDrawMode Face 1;");
    Graphics g(&mTarget);
    g.SetColor(Color(1, 2, 3, 4));
    g.SetDrawMode(0);
    g.SetColorizeImages(false);
    font->DrawString(g, 0, 10, u"A", Color(9, 9, 9, 255), g.mClipRect);
    ASSERT_EQ(mTarget.mCalls.size(), 1u);
    // With x at 0 and a colour text starting with ff, the draw mode at the end is the one place
    // where a space is followed by 1.
    EXPECT_NE(mTarget.mCalls[0].find(" 1"), std::string::npos);
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST_F(ImageFontTest, LegacyMetricsFont) {
    const auto path = std::filesystem::temp_directory_path() / "orvel_imagefont_metrics.txt";
    {
        // The inner scope closes the stream, so the text is on disk before the font reads it.
        std::ofstream out(path);
        out << "4 12\na 5\nb 6\n";
    }
    MemoryImage image;
    image.InitEmpty(11, 14);
    // The first line of the file gives the width of a space and the ascent, the others one width
    // each; the height of 14 is the image's. Capital B is not listed and takes the width of b, 6.
    ImageFont font(&image, path.string());
    // The file is gone before the first check, so the font must have read it completely in its
    // constructor.
    std::filesystem::remove(path);
    ASSERT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.GetStringWidth(u"ab B"), 5 + 6 + 4 + 6);
    EXPECT_EQ(font.GetAscent(), 12);
    EXPECT_EQ(font.GetHeight(), 14);
}

} // namespace
} // namespace Orvel::Test

namespace Orvel::Test {
namespace {

// Keeps the translation part of every matrix draw.
class MatrixRecordingImage : public Orvel::Test::RecordingImage {
public:
    using RecordingImage::RecordingImage;
    std::vector<std::string> mPlaced;
    void DrawImageTransformed(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                              const Color& color, std::int32_t drawMode, const Rect& sourceRect, bool smooth) override {
        // The base class still records the call, so mCalls stays usable next to mPlaced.
        RecordingImage::DrawImageTransformed(source, x, y, matrix, clip, color, drawMode, sourceRect, smooth);
        char buffer[96];
        // The position is read from the matrix's third column, and %g writes 9 rather than
        // 9.000000, which keeps the expected texts short.
        std::snprintf(buffer, sizeof buffer, "%g,%g %s %s", matrix.m[0][2], matrix.m[1][2], Text(sourceRect).c_str(),
                      Text(color).c_str());
        mPlaced.push_back(buffer);
    }
};

TEST_F(ImageFontTest, MatrixTextPlacesGlyphCentres) {
    auto font = Make(kFace + u"LayerSetKerningPairs Face ('AV') (-2); LayerSetColorMult Face 0x80FFFFFF;");
    MatrixRecordingImage target(100, 100);
    Graphics g(&target);
    g.SetFont(font.get());
    g.SetColor(Color(255, 255, 255, 255));
    Matrix3x3 scale;
    scale.Scale(2.0f, 2.0f);
    g.DrawStringMatrix(u"AV", scale, 1.0f, 10.0f);
    // Centres (1 + 3.5, 0 + 5.5) and (1 + 6 + 3, 5.5), doubled by the matrix; the layer's alpha.
    EXPECT_EQ(target.mPlaced, (std::vector<std::string>{"9,11 (0,0,8,12) 80ffffff", "20,11 (8,0,7,12) 80ffffff"}));
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetColor(), Color(255, 255, 255, 255));

    target.mPlaced.clear();
    // The colour code splits the text into two runs, and kerning does not reach across them: V
    // starts at 8, not 6, and the width is 8 + 7 = 15. The code changes red, green and blue while
    // the layer's alpha of 80 stays.
    EXPECT_EQ(g.WriteStringMatrix(u"A^FF0000^V", Matrix3x3(), 0.0f, 10.0f, 0), 15);
    EXPECT_EQ(target.mPlaced, (std::vector<std::string>{"3.5,5.5 (0,0,8,12) 80ffffff", "11,5.5 (8,0,7,12) 80ff0000"}));

    target.mPlaced.clear();
    // Each word is 8 + 7 - 2 = 13 wide, so two do not fit in 16 and the text takes two lines. The
    // first counts the height of 14 less the ascent padding of 2, the second adds a line spacing
    // of 15.
    EXPECT_EQ(g.WriteWordWrappedMatrix(u"AV AV", Matrix3x3(), 0.0f, 0.0f, 16), 14 - 2 + 15);
    EXPECT_EQ(target.mPlaced.size(), 4u);
}

TEST_F(ImageFontTest, MatrixTextNeedsALoadedImageFont) {
    // Constructed directly because this descriptor is meant to fail, which Make would report.
    auto unloaded = std::make_unique<ImageFont>(&mHost, "fonts/font.txt", Utf16LeBytes(u"Bogus;"));
    MatrixRecordingImage target(100, 100);
    Graphics g(&target);
    g.SetFont(unloaded.get());
    g.DrawStringMatrix(u"AV", Matrix3x3(), 0.0f, 0.0f);
    EXPECT_TRUE(target.mCalls.empty());
}

} // namespace
} // namespace Orvel::Test

namespace Orvel::Test {
namespace {

// A rectangle of negative width passes the descriptor's bounds test; scaled layers give it
// no room in their image and draw nothing for it.
TEST_F(ImageFontTest, NegativeGlyphRectanglesScaleToNothing) {
    // Replaces the rectangle of V alone; its character width of 7 stays, which is why the string
    // still measures 16 + 14.
    auto font = Make(kFace + u"LayerSetImageMap Face ('V') ((12 0 -3 4));");
    font->SetScale(2.0);
    EXPECT_EQ(font->GetStringWidth(u"AV"), 16 + 14);
    const ActiveFontLayer& active = font->GetActiveLayers()[0];
    EXPECT_EQ(active.GetGlyphRect(u'V').mWidth, 0);
    // Room is left for A and B, 16 + 12, and none for V; a negative width added in would have made
    // the image narrower.
    EXPECT_EQ(active.mImage->GetWidth(), 16 + 12);
    const auto calls = Draw(*font, u"AV", 0, 30, Color(255, 255, 255, 255));
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace
} // namespace Orvel::Test
