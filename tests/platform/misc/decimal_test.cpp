// Decimal numbers: the strict form is read exactly; everything strtod would
// take beyond it (blanks, plus, hexadecimal, infinity, NaN) is refused, and
// so is a value out of range.
#include "platform/decimal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(DecimalTest, ReadsTheStrictFormOnly) {
    struct Case {
        std::string_view text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"9.81", 9.81},
        {"-0.5", -0.5},
        {"90", 90.0},
        {".25", 0.25},
        {"1e3", 1000.0},
        {"2.5E-2", 0.025},
        {"1e+2", 100.0},
        {"0.1", 0.1},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
        {"1e", std::nullopt},
        {"-", std::nullopt},
        {"1e999", std::nullopt},
        {"1e-999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ParseDecimal(c.text), c.value) << "'" << c.text << "'";
    }
}

}  // namespace
