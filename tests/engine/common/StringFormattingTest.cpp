/*
 * Checks the narrow and wide printf-style formatters against known output. The narrow checks call
 * the formatter inside the test body and cover empty, short and very long results. The wide checks
 * go through a table whose rows hold finished strings, so a single comparison serves all of them.
 */
#include "engine/common/StringFormatting.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvel::Test {
namespace {

TEST(StringFormatting, FormatsShortAndLongResults) {
    EXPECT_EQ(FormatString("%d-%s-%.2f", 7, "ab", 1.5), "7-ab-1.50");
    EXPECT_EQ(FormatString("%s", ""), "");
    const std::string twoHundred(200, 'q');
    EXPECT_EQ(FormatString("%s", twoHundred.c_str()), twoHundred);
    EXPECT_EQ(FormatString("<%s>", twoHundred.c_str()).size(), 202u);
    // Longer than any fixed bound the formatter might use.
    const std::string huge(1400000, 'z');
    const std::string result = FormatString("%s!", huge.c_str());
    // Stops the test here on a wrong size, because back() on an empty string is undefined.
    ASSERT_EQ(result.size(), huge.size() + 1);
    EXPECT_EQ(result.back(), '!');
    // Width 160 pads the single digit with 159 spaces, and the bar makes 161.
    EXPECT_EQ(FormatString("%160d|", 1).size(), 161u);
}

// The formatter takes variable arguments, which a row can't store, so actual is formatted while
// the table is built.
struct WideCase {
    const char* name;
    std::u16string expected;
    std::u16string actual;
};

class FormatWideStringCases : public testing::TestWithParam<WideCase> {};

TEST_P(FormatWideStringCases, Formats) {
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

// Some rows worked out: %03o turns 15 into octal 17 and pads it to 017; %*.*s takes 5 as width and
// 2 as precision, so abc is cut to ab and padded with three spaces; %hhu keeps the low byte of
// 0x1FF, which is 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatWideStringCases,
    testing::Values(
        WideCase{"Integers", u"-7 42 ff 0X1F 017", FormatWideString(u"%d %u %x %#X %03o", -7, 42u, 255u, 31u, 15u)},
        WideCase{"Widths", u"[  5][5  ][005]", FormatWideString(u"[%3d][%-3d][%03d]", 5, 5, 5)},
        WideCase{"StarWidthAndPrecision", u"[   ab][1.25]", FormatWideString(u"[%*.*s][%.*f]", 5, 2, u"abc", 2, 1.25)},
        WideCase{"LengthModifiers", u"-1 4294967296 -2 255",
                 FormatWideString(u"%ld %lld %hd %hhu", -1L, 4294967296LL, -2, 0x1FFu)},
        WideCase{"Floats", u"3.142 1.5e+00 2", FormatWideString(u"%.3f %.1e %g", 3.14159, 1.5, 2.0)},
        WideCase{"WideStringIsDefault", u"<h\u00E9llo>", FormatWideString(u"<%s>", u"h\u00E9llo")},
        WideCase{"NarrowStrings", u"ab|cd", FormatWideString(u"%hs|%S", "ab", "cd")},
        WideCase{"ExplicitWideStrings", u"x y", FormatWideString(u"%ls %ws", u"x", u"y")},
        WideCase{"Characters", u"A\u20AC b", FormatWideString(u"%c%c %hc", int{u'A'}, int{0x20AC}, int{'b'})},
        WideCase{"PaddedString", u"|ab  |  ab|", FormatWideString(u"|%-4s|%4s|", u"ab", u"ab")},
        WideCase{"Percent", u"100%", FormatWideString(u"%d%%", 100)},
        WideCase{"Windows64BitLength", u"-9000000000", FormatWideString(u"%I64d", -9000000000LL)},
        WideCase{"NullString", u"(null)", FormatWideString(u"%s", static_cast<const char16_t*>(nullptr))},
        WideCase{"UnfinishedSpecKeptAsText", u"5 %", FormatWideString(u"%d %", 5)},
        WideCase{"CountWritesNothing", u"ab", FormatWideString(u"a%nb", static_cast<int*>(nullptr))},
        WideCase{"LongResult", std::u16string(5000, u'w') + u"1",
                 FormatWideString(u"%s%d", std::u16string(5000, u'w').c_str(), 1)}),
    [](const testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Orvel::Test
