// Numbers and dates as fields show and read them.
#include "masks/mask_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the conversion of numbers and dates to field text and back, comparing whole strings so
// that padding and width count too. NextNumber moves the position it is given, so repeated calls
// walk through a date text, and both parsers give an empty result for text they refuse.
TEST(MaskFormatTest, FormatReal) {
    struct Case {
        double x;
        int w, d;
        const char* text;
    };
    // Digits, point and decimals share the width: 123456.7 in 10 cells keeps 3 of its 4 decimals
    // (6 + 1 + 3). The rows with 0 decimals come out scientific, with the mantissa cut and not
    // rounded: 12345.678 gives 1.2345E4.
    const Case cases[] = {
        {123456.7, 10, 4, "123456.700"},   // decimals reduced to make room
        {123456789, 10, 4, "1.234567E8"},  // too many digits: scientific
        {12345.678, 8, 0, "1.2345E4"},    {0.000123, 8, 0, "1.230E-4"}, {5, 8, 0, "5.0000E0"},
        {9.81, 10, 4, "    9.8100"},      {-2.5, 10, 4, "   -2.5000"},  {-12345.678, 8, 0, "-1.234E4"},
        {1e-8, 10, 0, "1.00000E-8"},      {1000, 6, 2, "1000.0"},  // exactly four integer digits
        {0.003, 10, 6, "  0.003000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(masks::FormatReal(c.x, c.w, c.d), c.text) << c.x;
    }
    EXPECT_EQ(masks::FormatReal(std::numeric_limits<double>::quiet_NaN(), 6, 2), "   NaN");
    EXPECT_EQ(masks::FormatReal(-INFINITY, 6, 2), "  -Inf");
}

TEST(MaskFormatTest, FormatDateAndNextNumber) {
    EXPECT_EQ(masks::FormatDate(24, 12, 90), "24.12.90");
    EXPECT_EQ(masks::FormatDate(1, 5, 90), " 1. 5.90");
    struct Case {
        const char* text;
        int position;
        int value, after;
    };
    // Positions count from 1, and a call stops behind its number: from 3 in "31 2 90" it skips the
    // blank, reads 2 and stops at 5. Past the end it gives 0, and one number takes at most four
    // digits.
    const Case cases[] = {{"31 2 90", 1, 31, 3}, {"31 2 90", 3, 2, 5},   {"31 2 90", 5, 90, 8}, {"31 2 90", 8, 0, 8},
                          {"ab", 0, 0, 2},       {"123456", 1, 1234, 5}, {"", 1, 0, 1}};
    for (const Case& c : cases) {
        int position = c.position;
        EXPECT_EQ(masks::NextNumber(c.text, position), c.value) << c.text << " " << c.position;
        EXPECT_EQ(position, c.after) << c.text << " " << c.position;
    }
}

TEST(MaskFormatTest, ParsesOnlyPlainNumbers) {
    EXPECT_EQ(masks::ParseInteger16("  -123"), -123);
    EXPECT_EQ(masks::ParseInteger16("32767"), 32767);
    for (const char* bad : {"", "-", "70000", "-32769", "1 2", "12a", "+5"}) {
        EXPECT_FALSE(masks::ParseInteger16(bad)) << bad;
    }
    EXPECT_EQ(masks::ParseReal(" 1.5E3"), 1500.0);
    EXPECT_EQ(masks::ParseReal("-.5e-1"), -0.05);
    EXPECT_EQ(masks::ParseReal("7."), 7.0);
    for (const char* bad : {"", ".", "1E", "1e+", "inf", "nan", "0x10", "1.2.3", "1E999", "--1"}) {
        EXPECT_FALSE(masks::ParseReal(bad)) << bad;
    }
}

}  // namespace
