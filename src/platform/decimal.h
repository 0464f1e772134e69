// Decimal numbers read the same way on every host. The browser build's C++
// library has no std::from_chars for double, so numbers go through strtod in
// the C locale (which the program never changes), with the same rules.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The whole of text as a decimal number: an optional minus, digits with an
// optional point, an optional exponent. No blanks, no plus sign in front, no
// hexadecimal, infinity or NaN; nullopt too when the value is out of range.
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace platform
