/*
 * Checks integer and decimal parsing from tables of texts. Each text goes through the narrow
 * parser and then, widened, through the wide one, and both must return the same success flag and
 * value. The whole text has to match: spaces, a plus sign or trailing characters make it fail.
 */
#include "engine/common/NumberParsing.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvel::Test {
namespace {

struct IntegerCase {
    std::string text;
    bool ok;
    int value;
};

class ParseIntegerCases : public testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerCases, NarrowAndWideAgree) {
    const IntegerCase& c = GetParam();
    // The starting value appears in no case, so a failed parse is shown to write 0 and not leave
    // the output as it was.
    int value = 12345;
    EXPECT_EQ(ParseInteger(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
    // Copying character by character is enough to widen the texts because they are all ASCII.
    const std::u16string wide(c.text.begin(), c.text.end());
    value = 12345;
    EXPECT_EQ(ParseIntegerWide(wide, value), c.ok);
    EXPECT_EQ(value, c.value);
}

// A minus sign is accepted before decimal digits but not before a 0x prefix. On overflow,
// 4294967297 is 2^32 + 1 and wraps to 1. The lowest int is written as a subtraction because
// 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIntegerCases,
    testing::Values(IntegerCase{"0", true, 0}, IntegerCase{"42", true, 42}, IntegerCase{"-12", true, -12},
                    IntegerCase{"0x1F", true, 31}, IntegerCase{"0X10", true, 16}, IntegerCase{"0xff", true, 255},
                    IntegerCase{"-0", true, 0}, IntegerCase{"", false, 0}, IntegerCase{"12x", false, 0},
                    IntegerCase{"-0x1", false, 0}, IntegerCase{"1x5", false, 0}, IntegerCase{"1F", false, 0},
                    IntegerCase{" 1", false, 0}, IntegerCase{"+1", false, 0}, IntegerCase{"1.5", false, 0},
                    IntegerCase{"0x1G", false, 0},
                    // At least one digit.
                    IntegerCase{"-", false, 0}, IntegerCase{"0x", false, 0}, IntegerCase{"0X", false, 0},
                    // Overflow wraps in 32 bits.
                    IntegerCase{"4294967297", true, 1}, IntegerCase{"0xFFFFFFFF", true, -1},
                    IntegerCase{"-2147483648", true, -2147483647 - 1}));

struct DecimalCase {
    std::string text;
    bool ok;
    double value;
};

class ParseDecimalCases : public testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalCases, NarrowAndWideAgree) {
    const DecimalCase& c = GetParam();
    double value = 99;
    EXPECT_EQ(ParseDecimal(c.text, value), c.ok);
    EXPECT_DOUBLE_EQ(value, c.value);
    const std::u16string wide(c.text.begin(), c.text.end());
    value = 99;
    EXPECT_EQ(ParseDecimalWide(wide, value), c.ok);
    EXPECT_DOUBLE_EQ(value, c.value);
}

// One point is allowed and digits may be absent on one side of it, but not on both. Exponents and
// decimal commas are rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDecimalCases,
    testing::Values(DecimalCase{"-1.25", true, -1.25}, DecimalCase{"3", true, 3}, DecimalCase{"0.5", true, 0.5},
                    DecimalCase{".5", true, 0.5}, DecimalCase{"2.", true, 2}, DecimalCase{"-.75", true, -0.75},
                    DecimalCase{"1.2.3", false, 0}, DecimalCase{"", false, 0}, DecimalCase{"1e5", false, 0},
                    DecimalCase{"1,5", false, 0}, DecimalCase{"--1", false, 0}, DecimalCase{"1.5x", false, 0},
                    // At least one digit.
                    DecimalCase{".", false, 0}, DecimalCase{"-", false, 0}, DecimalCase{"-.", false, 0}));

} // namespace
} // namespace Orvel::Test
