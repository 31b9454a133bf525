/*
 * Pins down the string helpers: case conversion, widening, UTF-16 to UTF-8 conversion, trimming,
 * case-blind search, digit grouping and XML entity decoding. The first two are checked directly,
 * and the others feed rows of input and expected output through parameterized tests. The rows
 * concentrate on edges such as empty input, unpaired surrogates, INT_MIN and text that only
 * resembles an entity.
 */
#include "engine/common/StringHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace Orvel::Test {
namespace {

TEST(StringHelpers, CaseConversionIsByteWise) {
    EXPECT_EQ(UpperCaseCopy("abc-XyZ 09"), "ABC-XYZ 09");
    EXPECT_EQ(LowerCaseCopy("ABC-XyZ 09"), "abc-xyz 09");
    // Bytes above 127 pass through in the C locale.
    EXPECT_EQ(UpperCaseCopy("a\xE9z"), "A\xE9Z");
    EXPECT_EQ(UpperCaseCopyWide(u"mixed Case 1"), u"MIXED CASE 1");
}

TEST(StringHelpers, WideningCopiesEachByte) {
    // The explicit length sets the string at three bytes. Both high bytes would be negative in a
    // signed char.
    const std::u16string wide = WidenBytes(std::string("A\xE9\xFF", 3));
    // Bytes must be zero-extended: 0xE9 becomes 0x00E9, where sign extension would give 0xFFE9.
    EXPECT_EQ(wide, (std::u16string{u'A', char16_t{0xE9}, char16_t{0xFF}}));
    EXPECT_EQ(WidenString("abc"), u"abc");
    EXPECT_EQ(CopyWideString(u"copy"), u"copy");
}

struct NarrowCase {
    const char* name;
    std::u16string wide;
    std::string narrow;
};

class WideToNarrowCases : public testing::TestWithParam<NarrowCase> {};

// Both conversion functions must give the same result for a row. One unpaired surrogate empties
// the whole result, including the valid text around it.
TEST_P(WideToNarrowCases, EncodesUtf8OrGivesEmpty) {
    EXPECT_EQ(WideToNarrow(GetParam().wide), GetParam().narrow);
    EXPECT_EQ(NarrowString(GetParam().wide), GetParam().narrow);
}

// U+20AC takes three bytes, E2 82 AC. Its literal is split before the 5 because a hex escape would
// otherwise take that digit in as well. U+1F600 is stored as two UTF-16 units and must come out as
// one four-byte sequence, not as two three-byte ones.
INSTANTIATE_TEST_SUITE_P(Cases, WideToNarrowCases,
                         testing::Values(NarrowCase{"Ascii", u"plain text", "plain text"}, NarrowCase{"Empty", u"", ""},
                                         NarrowCase{"TwoByte", u"caf\u00E9", "caf\xC3\xA9"},
                                         NarrowCase{"ThreeByte", u"\u20AC5",
                                                    "\xE2\x82\xAC"
                                                    "5"},
                                         NarrowCase{"SurrogatePair", u"\U0001F600", "\xF0\x9F\x98\x80"},
                                         NarrowCase{"LoneHighSurrogate", std::u16string{u'a', char16_t{0xD800}, u'b'},
                                                    ""},
                                         NarrowCase{"LoneLowSurrogate", std::u16string{char16_t{0xDC00}}, ""},
                                         NarrowCase{"HighSurrogateAtEnd", std::u16string{u'a', char16_t{0xDBFF}}, ""},
                                         NarrowCase{"LongText", std::u16string(20000, u'x'), std::string(20000, 'x')}),
                         [](const testing::TestParamInfo<NarrowCase>& info) { return std::string(info.param.name); });

struct TrimCase {
    std::string input;
    std::string expected;
};

class TrimWhitespaceCases : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimWhitespaceCases, KeepsTheInside) {
    EXPECT_EQ(TrimWhitespace(GetParam().input), GetParam().expected);
}

// Spaces, tabs, carriage returns and newlines go from both ends, while the space between a and b
// stays. Input made of blanks alone gives an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, TrimWhitespaceCases,
                         testing::Values(TrimCase{"  a b \t", "a b"}, TrimCase{"   ", ""}, TrimCase{"", ""},
                                         TrimCase{"\r\nx\n", "x"}, TrimCase{"x", "x"}));

// The expected value is the zero-based index of the first match, or -1 when there is none.
struct FindCase {
    std::string text;
    std::string pattern;
    int expected;
};

class FindIgnoringCaseCases : public testing::TestWithParam<FindCase> {};

TEST_P(FindIgnoringCaseCases, FindsFirstMatch) {
    EXPECT_EQ(FindIgnoringCase(GetParam().text, GetParam().pattern), GetParam().expected);
}

// An empty pattern is found at 0 in Hello, but gives -1 in empty text. In aaab the pattern AAB
// matches two letters from index 0 and fails on the third, so the search must go back and start
// again at index 1.
INSTANTIATE_TEST_SUITE_P(Cases, FindIgnoringCaseCases,
                         testing::Values(FindCase{"Hello World", "WORLD", 6}, FindCase{"Hello", "", 0},
                                         FindCase{"", "", -1}, FindCase{"", "a", -1}, FindCase{"abcabc", "CA", 2},
                                         FindCase{"abc", "abcd", -1}, FindCase{"aaab", "AAB", 1},
                                         FindCase{"abc", "x", -1}));

struct GroupCase {
    int value;
    std::u16string expected;
};

class GroupDigitsCases : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupDigitsCases, CommasEveryThreeDigits) {
    EXPECT_EQ(GroupDigitsWithCommas(GetParam().value), GetParam().expected);
}

// The sign doesn't count as a digit, so -1234 becomes -1,234. INT_MIN is here because its
// magnitude, 2147483648, doesn't fit in an int, so plain negation would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, GroupDigitsCases,
                         testing::Values(GroupCase{0, u"0"}, GroupCase{999, u"999"}, GroupCase{1000, u"1,000"},
                                         GroupCase{1234567, u"1,234,567"}, GroupCase{100000, u"100,000"},
                                         GroupCase{-5, u"-5"}, GroupCase{-1234, u"-1,234"},
                                         GroupCase{INT_MIN, u"-2,147,483,648"}, GroupCase{INT_MAX, u"2,147,483,647"}));

struct EntityCase {
    std::u16string input;
    std::u16string expected;
};

class DecodeXmlEntitiesCases : public testing::TestWithParam<EntityCase> {};

TEST_P(DecodeXmlEntitiesCases, DecodesKnownNamesOnly) {
    EXPECT_EQ(DecodeXmlEntities(GetParam().input), GetParam().expected);
}

// Names are case-sensitive, so &LT; stays as it is. In the row with a lone ampersand before &lt;
// the first one is kept as text and must not hide the entity that follows. An ampersand at the
// very end has no name after it and is kept too.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeXmlEntitiesCases,
                         testing::Values(EntityCase{u"a&lt;b&amp;c&cr;", u"a<b&c\n"},
                                         EntityCase{u"&gt;&quot;&apos;&nbsp;", u">\"' "},
                                         EntityCase{u"x & y", u"x & y"},
                                         // An unknown name keeps its text.
                                         EntityCase{u"a & b; c", u"a & b; c"}, EntityCase{u"&foo;", u"&foo;"},
                                         EntityCase{u"&;", u"&;"}, EntityCase{u"&LT;", u"&LT;"},
                                         // A decoded ampersand is not decoded again.
                                         EntityCase{u"&amp;lt;", u"&lt;"}, EntityCase{u"a & &lt;", u"a & <"},
                                         EntityCase{u"trailing &", u"trailing &"}));

} // namespace
} // namespace Orvel::Test
