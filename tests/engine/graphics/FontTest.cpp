/*
 * Checks what the base Font works out by itself when a derived font supplies little or nothing.
 * StringOnlyFont overrides the string width to show that the character widths are taken from it,
 * and BareFont shows the plain defaults and the metrics computed from the fields.
 */
#include "engine/graphics/Font.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

// Implements only the copy; everything else is the base behaviour.
class BareFont : public Font {
public:
    std::unique_ptr<Font> Clone() const override { return std::make_unique<BareFont>(*this); }
};

// Measures strings only: each character is as wide as its code modulo 10, plus 1 per string.
class StringOnlyFont : public Font {
public:
    std::int32_t GetStringWidth(const std::u16string& text) override {
        // The extra 1 tells a whole-string width from a difference of two. `W` alone is 1 + 7 = 8,
        // while the width of `AW` less that of `A` would be 13 - 6 = 7.
        std::int32_t width = 1;
        for (const char16_t ch : text)
            width += ch % 10;
        return width;
    }
    std::unique_ptr<Font> Clone() const override { return std::make_unique<StringOnlyFont>(*this); }
};

TEST(FontTest, CharacterWidthsComeFromTheStringWidth) {
    StringOnlyFont font;
    const std::int32_t w = font.GetStringWidth(u"W");
    EXPECT_EQ(w, 1 + u'W' % 10);
    EXPECT_EQ(font.GetCharWidth(u'W'), w);
    // The character before makes no difference in the base class: no kerning is added.
    EXPECT_EQ(font.GetCharWidthAfter(u'W', u'A'), w);
    EXPECT_EQ(font.GetCharWidthAfter(u'W', 0), w);
}

TEST(FontTest, MetricsDeriveFromTheFields) {
    struct Case {
        std::int32_t ascent, height, spacingOffset, descent, lineSpacing;
    };
    // Descent is height less ascent, and line spacing is height plus offset: 15 - 12 = 3 and 15 -
    // 2 = 13.
    const Case cases[] = {{12, 15, -2, 3, 13}, {0, 0, 0, 0, 0}, {10, 14, 3, 4, 17}};
    for (const auto& c : cases) {
        BareFont font;
        font.mAscent = c.ascent;
        font.mHeight = c.height;
        font.mLineSpacingOffset = c.spacingOffset;
        font.mAscentPadding = 2;
        EXPECT_EQ(font.GetDescent(), c.descent);
        EXPECT_EQ(font.GetLineSpacing(), c.lineSpacing);
        EXPECT_EQ(font.GetAscentPadding(), 2);
        auto copy = font.Clone();
        EXPECT_EQ(copy->GetAscent(), c.ascent);
        EXPECT_EQ(copy->GetHeight(), c.height);
        EXPECT_EQ(copy->GetLineSpacingOffset(), c.spacingOffset);
        EXPECT_EQ(copy->GetAscentPadding(), 2);
    }
}

TEST(FontTest, BaseMeasuresNothing) {
    BareFont font;
    EXPECT_EQ(font.GetStringWidth(u"anything at all"), 0);
    EXPECT_EQ(font.GetCharWidth(u'x'), 0);
}

} // namespace
} // namespace Orvel::Test
