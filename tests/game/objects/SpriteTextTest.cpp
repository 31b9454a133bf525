/*
 * Builds sprites, game sprites and texts from string properties, as game data would describe them,
 * and checks what Init makes of them. Each test registers its images under keys, fills in the
 * properties, calls Init and then reads the node's fields, or the calls that a recording image or
 * logging font received from Draw. Sprites take hold of table images, so each test ends by
 * releasing them. The text tests build on the sprite fixture and add a font lookup and a one-entry
 * text table.
 */
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObjGameSprite.h"
#include "game/objects/sObjSprite.h"
#include "game/objects/sObjText.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "support/RecordingImage.h"
#include "tests/game/objects/ObjectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Orvel {
namespace {

class SpriteTest : public Orvel::Test::ObjectFixture {
protected:
    // A sprite on a strip of columns x rows cels stepping once per tick.
    std::unique_ptr<sObjSprite> Sprite(int columns, int rows, int velocity, const char* type) {
        // The key holds only the strip's shape, so the three 4x1 cases below share "k4x1". That
        // works because the table is cleared after each case.
        const std::string key = "k" + std::to_string(columns) + "x" + std::to_string(rows);
        // The path spells the size in pixels at 4 per cel: 4 columns by 1 row gives img\16x4.png.
        // One cel then matches the 4x4 quad set below.
        AddResource(key, "img\\" + std::to_string(columns * 4) + "x" + std::to_string(rows * 4) + ".png", false,
                    columns, rows);
        auto sprite = std::make_unique<sObjSprite>();
        sprite->mQuad = FloatQuad{{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}};
        // The cel timer lasts cels / rate, so a rate of cels * 100 makes it 0.01 for a strip of
        // any shape: 4 / 400 = 0.01. That is one tick's step, so the timer runs out on each
        // update.
        sprite->mProperties = {{"_keyImg", key},
                               {"_fRateRenderAni", std::to_string(columns * rows * 100)},
                               {"_iVelRenderAni", std::to_string(velocity)},
                               {"_sTypeRenderAni", type},
                               {"_iPlayRenderAniYet", "1"}};
        sprite->Init();
        return sprite;
    }
};

// Writes the start position first and one more after each update, so n ticks give n + 1 pairs, row
// before column.
std::string Cels(sObjSprite& sprite, int ticks) {
    std::string out = std::to_string(sprite.mCelRow) + "," + std::to_string(sprite.mCelColumn);
    for (int i = 0; i < ticks; ++i) {
        sprite.Update(0);
        out += " " + std::to_string(sprite.mCelRow) + "," + std::to_string(sprite.mCelColumn);
    }
    return out;
}

// Without a type the sequence holds its last cel, a circle wraps round, and a ping-pong turns at
// the end without showing the end cel twice (1,3 is followed by 1,2). A velocity of -1 starts at
// the last cel and runs backwards, while 7 still moves one cel per tick.
TEST_F(SpriteTest, CelSequencesForEveryRenderType) {
    struct Case {
        int columns, rows, velocity;
        const char* type;
        const char* cels; // row,column after each tick
    };
    const Case cases[] = {
        {4, 1, 1, "", "1,1 1,2 1,3 1,4 1,4 1,4"},
        {4, 1, 1, "RENDER_CIRCLE", "1,1 1,2 1,3 1,4 1,1 1,2"},
        {4, 1, -1, "RENDER_CIRCLE", "1,4 1,3 1,2 1,1 1,4 1,3"},
        {3, 1, 1, "RENDER_PING_PONG", "1,1 1,2 1,3 1,2 1,1 1,2 1,3"},
        {1, 5, 1, "", "1,1 2,1 3,1 4,1 5,1 5,1"},
        {2, 2, 1, "", "1,1 1,2 2,1 2,2 2,2"},
        {2, 2, 7, "RENDER_CIRCLE", "1,1 1,2 2,1 2,2 1,1"},
        {1, 1, 1, "RENDER_CIRCLE", "1,1 1,1 1,1"},
    };
    for (const Case& c : cases) {
        const auto sprite = Sprite(c.columns, c.rows, c.velocity, c.type);
        // One blank stands before each pair but the first, which is the position before any
        // update: "1,1 1,2 2,1 2,2 1,1" has 4 blanks and needs 4 ticks.
        const int ticks = static_cast<int>(std::count(c.cels, c.cels + std::strlen(c.cels), ' '));
        EXPECT_EQ(Cels(*sprite, ticks), c.cels) << c.columns << "x" << c.rows << " " << c.type << " " << c.velocity;
        // The sprite lets go of its image while the table still has the entry; only then is the
        // table emptied for the next case.
        sprite->ReleaseImages();
        ClearResourceTable();
    }
}

TEST_F(SpriteTest, CelTimerIsCelsPerRateAndColoursComeFromTheProperties) {
    AddResource("strip", "img\\32x4.png", false, 8, 1);
    sObjSprite sprite;
    // The rate counts cels, not whole runs: 8 cels at 12 give a timer of 8 / 12, about 0.667.
    // Colour 255 fills only the lowest byte, which is red.
    sprite.mProperties = {{"_keyImg", "strip"}, {"_fRateRenderAni", "12"}, {"_colObj", "255"}, {"_sModeDraw", ""}};
    sprite.Init();
    EXPECT_FLOAT_EQ(sprite.CelTimer().duration, 8.0f / 12.0f);
    EXPECT_EQ(sprite.mRed, 255);
    EXPECT_EQ(sprite.mGreen, 0);
    EXPECT_EQ(sprite.mBlue, 0);
    EXPECT_TRUE(sprite.mAdditive) << "any value but NORMAL is additive, even an empty one";
    EXPECT_FALSE(sprite.mRunning);
    sprite.ReleaseImages();
    sObjSprite blue;
    // 255 * 65536 is 0xFF0000, and the third byte is blue, so the property keeps its colours in
    // the reverse order of an RGB hex value. This sprite names no image, and Init still takes over
    // colour, alpha and mode.
    blue.mProperties = {{"_colObj", std::to_string(255 * 65536)}, {"_sModeDraw", "NORMAL"}, {"_iAlph", "7"}};
    blue.Init();
    EXPECT_EQ(blue.mRed, 0);
    EXPECT_EQ(blue.mBlue, 255);
    EXPECT_EQ(blue.mAlpha, 7);
    EXPECT_FALSE(blue.mAdditive);
    sObjSprite stopped;
    // The property asks for the animation to play at once, but the rate of 0 wins over it.
    stopped.mProperties = {{"_keyImg", "strip"}, {"_fRateRenderAni", "0"}, {"_iPlayRenderAniYet", "1"}};
    stopped.Init();
    EXPECT_FALSE(stopped.mRunning) << "a cel rate of 0 leaves the sprite standing";
    stopped.ReleaseImages();
}

TEST_F(SpriteTest, FitPixelsAndRelease) {
    AddResource("grid", "img\\6x4.png", false, 3, 2);
    auto sprite = std::make_unique<sObjSprite>();
    // Only the top-left corner is given; FitToImage derives the others from it. The 6x4 image in 3
    // columns and 2 rows has cels of 2x2 pixels, so the opposite corner lands on (12, 22): the fit
    // is to one cel, not to the whole image.
    sprite->mQuad.corners[0] = {10, 20};
    sprite->mProperties = {{"_keyImg", "grid"}};
    sprite->Init();
    sprite->FitToImage();
    EXPECT_FLOAT_EQ(sprite->mQuad.corners[2].x, 12.0f);
    EXPECT_FLOAT_EQ(sprite->mQuad.corners[2].y, 22.0f);
    // The index runs over the whole image, 6 pixels to a row: 7 is row 1, column 1, which added to
    // the corner (10, 20) gives (11, 21).
    const FloatPoint p = sprite->PixelToPoint(6 + 1);
    EXPECT_FLOAT_EQ(p.x, 11.0f);
    EXPECT_FLOAT_EQ(p.y, 21.0f);
    // Half of the 24 pixels are opaque. The list runs from the end of the image backwards, so
    // index 23, the pixel at (5, 3), stands at the front.
    sprite->CollectOpaquePixels();
    ASSERT_EQ(sprite->mOpaquePixels.size(), 12u);
    EXPECT_EQ(sprite->mOpaquePixels.front(), 23u) << "last pixel first";
    EXPECT_TRUE(IsResourceLoaded("grid"));
    sprite->ReleaseImages();
    EXPECT_FALSE(IsResourceLoaded("grid"));
    EXPECT_TRUE(sprite->mOpaquePixels.empty());
}

TEST_F(SpriteTest, DrawsTheCelOnItsQuadThroughTheQuadOperation) {
    AddResource("grid", "img\\8x8.png", false, 2, 2);
    sObjSprite sprite;
    sprite.mQuad = FloatQuad{{{{0, 0}, {20, 0}, {20, 10}, {0, 10}}}};
    // Alpha 128 is 0x80 and colour 65280 is 0x00FF00, pure green, which together make the argb
    // value 8000ff00 looked for below. "ADD" is not NORMAL, hence the additive flag 1.
    sprite.mProperties = {{"_keyImg", "grid"}, {"_iAlph", "128"}, {"_colObj", "65280"}, {"_sModeDraw", "ADD"}};
    sprite.Init();
    // Cels count from 1. Column 2 of 2 starts at u = (2 - 1) / 2 = 0.5 and row 1 at v = 0,
    // whatever the size of the quad the cel is stretched over.
    sprite.mCelColumn = 2;
    sprite.mCelRow = 1;
    Orvel::Test::RecordingImage screen(64, 64);
    Graphics graphics(&screen);
    sprite.Draw(graphics);
    ASSERT_EQ(screen.mCalls.size(), 1u);
    EXPECT_NE(screen.mCalls[0].find("DrawTriangles3D"), std::string::npos);
    EXPECT_NE(screen.mCalls[0].find("8000ff00 1"), std::string::npos) << screen.mCalls[0] << " (argb, additive)";
    ASSERT_EQ(screen.mLastStrip.size(), 4u);
    // the strip's corner 1 is the quad's top-left with the cel's top-left texture position
    EXPECT_FLOAT_EQ(screen.mLastStrip[1].mU, 0.5f);
    EXPECT_FLOAT_EQ(screen.mLastStrip[1].mV, 0.0f);
    // The additive mode must not stay on the Graphics object, or whatever is drawn next would be
    // added too.
    EXPECT_EQ(graphics.GetDrawMode(), 0);
    sprite.SetVisible(false);
    sprite.Draw(graphics);
    EXPECT_EQ(screen.mCalls.size(), 1u);
    sprite.ReleaseImages();
}

TEST_F(SpriteTest, GameSpriteOutlineIsADarkRimAroundAWhiteShape) {
    AddResource("solid", "img\\solid12x12.png", false, 1, 1);
    sObjGameSprite sprite;
    sprite.mProperties = {{"_keyImg", "solid"}};
    sprite.Init();
    // Highlighting needs the outline image, so the request is refused, not remembered: it has to
    // be made again after BuildHighlightImage.
    sprite.SetHighlighted(true);
    EXPECT_FALSE(sprite.mHighlighted) << "no outline built yet";
    sprite.BuildHighlightImage();
    ASSERT_NE(sprite.mOutlineImage, nullptr);
    sprite.SetHighlighted(true);
    EXPECT_TRUE(sprite.mHighlighted);
    const std::uint32_t* pixels = sprite.mOutlineImage->GetPixels();
    EXPECT_EQ(pixels[0], 0xFF000000u) << "rim pixel";
    EXPECT_EQ(pixels[12 + 1], 0xFF000000u) << "the rim is two pixels wide";
    // Pixel (6, 6) of the 12x12 image, well clear of the two-pixel rim. The colour test below
    // accepts 250 and up, so a slight loss from rounding passes.
    const std::uint32_t inside = pixels[6 * 12 + 6];
    EXPECT_EQ(inside >> 24, 0xFFu);
    EXPECT_GE(std::min({inside >> 16 & 0xFF, inside >> 8 & 0xFF, inside & 0xFF}), 250u) << "inside is white";
    EXPECT_EQ(pixels[6 * 12 + 11], 0xFF000000u);
    // Releasing also ends the highlight, since the outline it would draw is gone.
    sprite.ReleaseImages();
    EXPECT_FALSE(sprite.mHighlighted);
    EXPECT_EQ(sprite.mOutlineImage, nullptr);
}

TEST_F(SpriteTest, SparklesLandOnOpaquePixelsAndFade) {
    AddResource("solid", "img\\8x8.png", false, 1, 1);
    AddResource("spark", "img\\2x2.png", false, 1, 1);
    sObjGameSprite sprite;
    sprite.mProperties = {{"_keyImg", "solid"}};
    sprite.Init();
    sprite.SetupSparkles(3, 0.1f, 0.2f);
    // Without a spark image the call has no effect, so a caller may pass on a failed lookup.
    sprite.StartSparkles(nullptr);
    EXPECT_FALSE(sprite.mSparklesRunning);
    sprite.StartSparkles(GetResource("spark"));
    for (int tick = 0; tick < 100; ++tick) {
        sprite.Update(0);
        for (const auto& sparkle : sprite.mSparkles) {
            // A sparkle whose timer is not running has no current position to check.
            if (!sparkle.timer.IsRunning())
                continue;
            const int x = static_cast<int>(sparkle.position.x);
            const int y = static_cast<int>(sparkle.position.y);
            EXPECT_EQ((x + y) % 2, 0) << "on an opaque pixel";
            // The bound adds up to 178 + 1 + 76 = 255, so alpha never leaves the range of a byte.
            EXPECT_LE(sparkle.alpha, 255 * 7 / 10 + 1 + 255 * 3 / 10);
            // The spark image is 2x2, so a corner one pixel to the left centres it on the chosen
            // pixel.
            EXPECT_FLOAT_EQ(sparkle.quad.corners[0].x, sparkle.position.x - 1.0f);
        }
    }
    sprite.ReleaseImages();
    // The test fetched this image itself, so it gives it back itself, after the sprite that drew
    // with it.
    ReleaseResource("spark");
}

using Orvel::Test::LogFont;

class TextTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // Tells two failures apart: an unknown name returns false, while FONT_UNBOUND is known and
        // returns true but leaves the font pointer untouched. The lambda reads members of the
        // fixture and may not be called after it is gone.
        GetObjectServices().findFont = [this](const std::string& name, Font*& found) {
            if (name == "FONT_TEXT")
                found = &font;
            return name == "FONT_TEXT" || name == "FONT_UNBOUND";
        };
        gTextTable = {{"txtGreeting", u"aa bb cc dd"}};
    }
    std::unique_ptr<sObjText> Text(std::vector<sProperty> properties) {
        auto text = std::make_unique<sObjText>();
        text->mQuad = FloatQuad{{{{10, 20}, {40, 20}, {40, 60}, {10, 60}}}};
        text->mProperties = std::move(properties);
        text->Init();
        return text;
    }
    // Declared before the font, which keeps a pointer to it, so the font is destroyed first.
    std::vector<std::string> drawn;
    LogFont font{&drawn};
};

// All eleven characters would need 55 pixels, so the text breaks at the middle blank. Each line
// leaves 30 - 25 = 5 pixels over: none of them go before a left-aligned line (x = 10), half of
// them, rounded down to 2, before a centred one (12), all 5 before a right-aligned one (15).
TEST_F(TextTest, WrapsInItsBoxWithTheJustification) {
    struct Case {
        const char* align;
        std::vector<std::string> lines;
    };
    // a 30-pixel box holds two 5-pixel letters, a blank and two more (25 pixels) per line
    const Case cases[] = {
        {"-1", {"aa bb@10,28 a200", "cc dd@10,38 a200"}},
        {"0", {"aa bb@12,28 a200", "cc dd@12,38 a200"}},
        {"1", {"aa bb@15,28 a200", "cc dd@15,38 a200"}},
    };
    for (const Case& c : cases) {
        drawn.clear();
        auto text =
            Text({{"_keyText", "txtGreeting"}, {"_sFont", "FONT_TEXT"}, {"_iAlign", c.align}, {"_iAlph", "200"}});
        Orvel::Test::RecordingImage screen(64, 64);
        Graphics graphics(&screen);
        text->Draw(graphics);
        EXPECT_EQ(drawn, c.lines) << "alignment " << c.align;
    }
}

// Init reads the text before it looks for the font and gives up when the name is unknown, so the
// text is there but its animation was never built, though _sAnimYet asks for it.
TEST_F(TextTest, UnknownFontLeavesTheTextUndrawnAndUnanimated) {
    auto text = Text({{"_keyText", "txtGreeting"},
                      {"_sFont", "FONT_NONE"},
                      {"_iAniKey_a", "2"},
                      {"_iAniRate_a", "10"},
                      {"_sAnimYet", "a"}});
    EXPECT_EQ(text->mText, u"aa bb cc dd");
    EXPECT_TRUE(text->mAnimations.empty());
    EXPECT_FALSE(text->IsPlaying());
    Orvel::Test::RecordingImage screen(64, 64);
    Graphics graphics(&screen);
    text->Draw(graphics);
    EXPECT_TRUE(drawn.empty());
    auto unbound = Text({{"_keyText", "txtGreeting"}, {"_sFont", "FONT_UNBOUND"}, {"_iAniKey_a", "2"}});
    EXPECT_EQ(unbound->mAnimations.size(), 1u) << "a known font name goes on with the set-up";
    unbound->Draw(graphics);
    EXPECT_TRUE(drawn.empty()) << "no font bound: nothing drawn";
}

} // namespace
} // namespace Orvel
