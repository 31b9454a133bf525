/*
 * Checks the text side of Graphics: inline colour codes, justification, substring limits and word
 * wrapping. RecordingFont stands in for a real font, giving characters a fixed width and logging
 * the runs it is asked to draw, so positions can be worked out by hand. Graphics splits the text
 * at colour codes and line breaks, measures the pieces through GetStringWidth and passes them to
 * DrawString with their final position and colour. The tests then compare both that log and the
 * returned width or height.
 */
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"

#include "support/RecordingImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// Every character is mCharWidth wide; draws are recorded as "text@x,y rrggbbaa".
class RecordingFont : public Font {
public:
    std::int32_t mCharWidth = 10;
    std::vector<std::string> mDraws;

    // These metrics set the vertical layout: the first baseline lies 10 - 2 = 8 below the top of
    // the area, and later lines follow at a distance of 14 + 1 = 15.
    RecordingFont() {
        mAscent = 10;
        mAscentPadding = 2;
        mHeight = 14;
        mLineSpacingOffset = 1;
    }
    std::int32_t GetStringWidth(const std::u16string& text) override {
        return static_cast<std::int32_t>(text.size()) * mCharWidth;
    }
    void DrawString(Graphics&, std::int32_t x, std::int32_t y, const std::u16string& text, const Color& color,
                    const Rect&) override {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "@%d,%d %02x%02x%02x%02x", x, y, color.mRed & 0xFF, color.mGreen & 0xFF,
                      color.mBlue & 0xFF, color.mAlpha & 0xFF);
        // Narrowing UTF-16 units to char keeps the text readable just for ASCII, which is what the
        // test strings use.
        mDraws.push_back(std::string(text.begin(), text.end()) + buffer);
    }
    std::unique_ptr<Font> Clone() const override { return std::make_unique<RecordingFont>(*this); }
};

class GraphicsTextTest : public ::testing::Test {
protected:
    Orvel::Test::RecordingImage mTarget{400, 400};
    RecordingFont mFont;
    Graphics mG{&mTarget};

    // This colour appears as 0a141ec8 in the log. Its alpha of 200 (c8) is deliberately distinct,
    // since colour codes replace red, green and blue but keep the alpha.
    GraphicsTextTest() {
        mG.SetFont(&mFont);
        mG.SetColor(Color(10, 20, 30, 200));
    }
};

// Widths count visible characters only: 6 + 3 + 5 of them give 140. A doubled caret prints one
// caret, and an unfinished code drops the rest of the text. A closed code that is neither
// hexadecimal nor oldclr gives black. The run before a code is drawn even when it is empty, which
// explains the entries starting with @.
TEST_F(GraphicsTextTest, ColourCodes) {
    struct Case {
        std::u16string text;
        bool codes;
        std::vector<std::string> draws;
        std::int32_t width;
        Color after;
    };
    const Color current(10, 20, 30, 200);
    const Case cases[] = {
        {u"Hello ^FF0000^red^oldclr^ back",
         true,
         {"Hello @0,50 0a141ec8", "red@60,50 ff0000c8", " back@90,50 0a141ec8"},
         140,
         current},
        {u"100^^", true, {"100^@0,50 0a141ec8"}, 40, current},
        {u"100^^", false, {"100^^@0,50 0a141ec8"}, 50, current},
        {u"abc^12ab", true, {"abc@0,50 0a141ec8"}, 30, current},
        {u"^ZZ0000^x", true, {"@0,50 0a141ec8", "x@0,50 000000c8"}, 10, Color(0, 0, 0, 200)},
        {u"^oldclx^x", true, {"@0,50 0a141ec8", "x@0,50 000000c8"}, 10, Color(0, 0, 0, 200)},
        {u"^a0B0c0^y", true, {"@0,50 0a141ec8", "y@0,50 a0b0c0c8"}, 10, Color(160, 176, 192, 200)},
        {u"a^", true, {"a@0,50 0a141ec8"}, 10, current},
    };
    for (const auto& c : cases) {
        mFont.mDraws.clear();
        // A colour code stays in effect after WriteString returns, so the colour has to be reset
        // before the next case.
        mG.SetColor(current);
        mG.mWriteColorCodes = c.codes;
        EXPECT_EQ(mG.WriteString(c.text, 0, 50, 0), c.width) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(mFont.mDraws, c.draws) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(mG.GetColor(), c.after) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(GraphicsTextTest, OldColourGivenByTheCaller) {
    // The explicit old colour replaces the current one as the target of oldclr. Its top byte, 11,
    // is ignored and the alpha stays at c8.
    EXPECT_EQ(mG.WriteString(u"^FF0000^a^oldclr^b", 0, 0, 0, -1, true, 0, -1, 0x11223344), 20);
    EXPECT_EQ(mFont.mDraws.back(), "b@10,0 223344c8");
}

TEST_F(GraphicsTextTest, MeasuringDrawsNothingAndKeepsTheColour) {
    EXPECT_EQ(mG.WriteString(u"ab^FF0000^cd", 0, 0, 0, -1, false), 40);
    EXPECT_TRUE(mFont.mDraws.empty());
    EXPECT_EQ(mG.GetColor(), Color(10, 20, 30, 200));
}

// In a width of 25, text 10 wide is centred at (25 - 10) / 2 = 7 and right-aligned at 15. An
// unknown value such as 7 behaves like left. The result is the text width, whatever the
// justification.
TEST_F(GraphicsTextTest, Justification) {
    mFont.mCharWidth = 5;
    struct Case {
        std::int32_t justification;
        std::string draw;
    };
    const Case cases[] = {
        {-1, "ab@100,0 0a141ec8"}, {0, "ab@107,0 0a141ec8"}, {1, "ab@115,0 0a141ec8"}, {7, "ab@100,0 0a141ec8"}};
    for (const auto& c : cases) {
        mFont.mDraws.clear();
        EXPECT_EQ(mG.WriteString(u"ab", 100, 0, 25, c.justification), 10);
        ASSERT_EQ(mFont.mDraws.size(), 1u);
        EXPECT_EQ(mFont.mDraws[0], c.draw) << c.justification;
    }
}

// The total length caps the end of the readable text, so offset 5 with total 8 leaves 3
// characters. An offset at or past the total returns -1 and draws nothing. A total beyond the real
// length is harmless, as the text itself ends the run.
TEST_F(GraphicsTextTest, OffsetLengthAndTotalLength) {
    struct Case {
        std::int32_t offset, length, total;
        std::int32_t result;
        std::vector<std::string> draws;
    };
    const std::u16string text = u"0123456789ABCDEF";
    const Case cases[] = {
        {5, 10, 8, 30, {"567@0,0 0a141ec8"}},
        {5, 10, 5, -1, {}},
        {5, 10, 3, -1, {}},
        {2, 3, 16, 30, {"234@0,0 0a141ec8"}},
        {14, 10, 100, 20, {"EF@0,0 0a141ec8"}},
    };
    for (const auto& c : cases) {
        mFont.mDraws.clear();
        EXPECT_EQ(mG.WriteStringPart(text, 0, 0, 0, -1, true, c.offset, c.length, -1, c.total), c.result);
        EXPECT_EQ(mFont.mDraws, c.draws);
    }
}

struct WrapCase {
    const char* name;
    std::u16string text;
    std::int32_t width;
    std::vector<std::string> draws; // text@x,y
    std::int32_t height;
    std::int32_t widest;
};

// The cases pin the wrapping rules. A line takes at least one character, even if the area is
// narrower than that. A trailing newline adds a line to the height without drawing it, and empty
// text has a height of 12 - 15 = -3.
class WordWrapTest : public GraphicsTextTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WordWrapTest, BreaksLines) {
    const WrapCase& c = GetParam();
    // Starting from a negative value shows that the width is written even for empty text, where 0
    // is expected.
    std::int32_t widest = -5;
    EXPECT_EQ(mG.WriteWordWrapped(Rect(0, 0, c.width, 0), c.text, -1, -1, &widest), c.height);
    std::vector<std::string> draws;
    // The colour is stripped by searching for the space after the @ sign, because the text in
    // front may contain spaces itself.
    for (const auto& draw : mFont.mDraws)
        draws.push_back(draw.substr(0, draw.find(' ', draw.find('@'))));
    EXPECT_EQ(draws, c.draws);
    EXPECT_EQ(widest, c.widest);
    // Measuring must agree with drawing, since callers may reserve room by one and fill it by the
    // other.
    EXPECT_EQ(mG.GetWordWrappedHeight(c.width, c.text), c.height);
}

// Characters are 10 wide; a line of n lines is 14 - 2 + (n - 1) * 15 high, baselines at 8, 23, ...
INSTANTIATE_TEST_SUITE_P(
    Text, WordWrapTest,
    ::testing::Values(WrapCase{"BreakAtSpace", u"aaa bbb", 45, {"aaa@0,8", "bbb@0,23"}, 27, 30},
                      WrapCase{"LongWordOneCharacterPerLine", u"aaa", 5, {"a@0,8", "a@0,23", "a@0,38"}, 42, 10},
                      WrapCase{"LongWordCutAtWidth", u"abcdefg", 35, {"abc@0,8", "def@0,23", "g@0,38"}, 42, 30},
                      WrapCase{"NewlineInWideArea", u"one\ntwo", 500, {"one@0,8", "two@0,23"}, 27, 30},
                      WrapCase{"TrailingNewline", u"one\n", 500, {"one@0,8"}, 27, 30},
                      WrapCase{"SpacesAfterNewlineStay", u"ab\n  cd", 500, {"ab@0,8", "  cd@0,23"}, 27, 40},
                      WrapCase{"SpacesAfterBreakDropped", u"aaa   bbb", 45, {"aaa @0,8", "bbb@0,23"}, 27, 40},
                      WrapCase{"OneLine", u"abc", 500, {"abc@0,8"}, 12, 30}, WrapCase{"Empty", u"", 500, {}, -3, 0},
                      WrapCase{"CodesTakeNoWidth", u"^FF0000^aaaa", 45, {"@0,8", "aaaa@0,8"}, 12, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsTextTest, WordWrapJustifiesEachLine) {
    // Right alignment is worked out per line: 5 + 45 - 30 = 20 for the first and 5 + 45 - 20 = 30
    // for the second.
    mG.WriteWordWrapped(Rect(5, 100, 45, 0), u"aaa bb", -1, 1);
    EXPECT_EQ(mFont.mDraws, (std::vector<std::string>{"aaa@20,108 0a141ec8", "bb@30,123 0a141ec8"}));
}

// The line with its baseline at 8 lies above the clip top of 20 and is not sent to the font, yet
// it still counts towards the height of 12 + 2 * 15 = 42.
TEST_F(GraphicsTextTest, WordWrapSkipsLinesAboveTheClip) {
    mG.SetClipRect(0, 20, 400, 380);
    EXPECT_EQ(mG.WriteWordWrapped(Rect(0, 0, 45, 0), u"aaa bbb ccc"), 42);
    EXPECT_EQ(mFont.mDraws, (std::vector<std::string>{"bbb@0,23 0a141ec8", "ccc@0,38 0a141ec8"}));
}

TEST_F(GraphicsTextTest, WordWrapCharacterLimit) {
    // The space at the break counts towards the limit: three letters, the space and one more
    // letter make 5.
    EXPECT_EQ(mG.WriteWordWrapped(Rect(0, 0, 45, 0), u"aaa bbb", -1, -1, nullptr, 5), 27);
    EXPECT_EQ(mFont.mDraws, (std::vector<std::string>{"aaa@0,8 0a141ec8", "b@0,23 0a141ec8"}));
    mFont.mDraws.clear();
    // A limit reached inside a word that has to be cut stops the wrapping after that line.
    EXPECT_EQ(mG.WriteWordWrapped(Rect(0, 0, 25, 0), u"abcdef", -1, -1, nullptr, 1), 12);
    EXPECT_EQ(mFont.mDraws, (std::vector<std::string>{"a@0,8 0a141ec8"}));
}

TEST_F(GraphicsTextTest, WordWrapContinuesAfterALineOffset) {
    // The offset indents the first line only. Starting at 30, the whole text would reach 70 and
    // exceed 45, so the second word wraps to x = 0. On return the variable holds the width of the
    // last line, 20, from which a following call can continue.
    std::int32_t lineOffset = 30;
    EXPECT_EQ(mG.WriteWordWrapped(Rect(0, 0, 45, 0), u"a bb", -1, -1, nullptr, -1, &lineOffset), 27);
    EXPECT_EQ(mFont.mDraws, (std::vector<std::string>{"a@30,8 0a141ec8", "bb@0,23 0a141ec8"}));
    EXPECT_EQ(lineOffset, 20);
}

TEST_F(GraphicsTextTest, WordWrapRestoresTheColourAndPassesOpaqueOldColour) {
    mG.SetColor(Color(255, 255, 255, 255));
    mG.WriteWordWrapped(Rect(0, 0, 500, 0), u"^00FF00^a^oldclr^b");
    EXPECT_EQ(mFont.mDraws.back(), "b@10,8 ffffffff");
    EXPECT_EQ(mG.GetColor(), Color(255, 255, 255, 255));
}

// If the codes counted as text, the string would be 12 characters or 120 pixels wide and would
// wrap. Read as codes, they leave 40 pixels, which fit on one line.
TEST_F(GraphicsTextTest, MeasuredHeightReadsCodesWhateverTheSetting) {
    mG.mWriteColorCodes = false;
    std::int32_t widest = 0;
    EXPECT_EQ(mG.GetWordWrappedHeight(45, u"^FF0000^aaaa", -1, &widest), 12);
    EXPECT_EQ(widest, 40);
}

TEST_F(GraphicsTextTest, DrawStringWordWrappedPutsTheFirstBaselineAtY) {
    // Here y is the baseline itself, without the 8 pixels WriteWordWrapped adds, and the explicit
    // spacing of 20 replaces the font's 15, giving a height of 12 + 20 = 32.
    EXPECT_EQ(mG.DrawStringWordWrapped(u"aaa bbb", 4, 50, 45, 20), 32);
    EXPECT_EQ(mFont.mDraws, (std::vector<std::string>{"aaa@4,50 0a141ec8", "bbb@4,70 0a141ec8"}));
}

TEST_F(GraphicsTextTest, WithoutAFontNothingIsDrawn) {
    // A new Graphics is needed because the fixture's mG already has a font set.
    Graphics g(&mTarget);
    g.DrawString(u"text", 0, 0);
    EXPECT_TRUE(mTarget.mCalls.empty());
}

} // namespace
} // namespace Orvel::Test
