// Numbers and dates as the mask fields show and read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace masks {

// x in width w with d decimals: fixed notation while the integer digits fit
// (the decimals shrink to make room), scientific notation otherwise.
// 123456.7 in (10, 4) gives "123456.700", 12345.678 in (8, 0) "1.2345E4".
std::string FormatReal(double x, int w, int d);
// Each number right-aligned in two characters, joined by points: " 1. 5.90".
std::string FormatDate(int day, int month, int year);
// The next number of up to four digits in text from position (counted from
// 1; advanced past the digits); 0 when there is none.
int NextNumber(std::string_view text, int& position);

// The decimal value right-aligned in width characters.
std::string RightAligned(std::string_view text, int width);
// A signed 16-bit integer, leading blanks allowed; nullopt otherwise.
std::optional<int16_t> ParseInteger16(std::string_view text);
// A decimal number with optional minus sign, fraction and exponent, leading
// blanks allowed; nullopt otherwise (also when it overflows a double).
std::optional<double> ParseReal(std::string_view text);

}  // namespace masks
