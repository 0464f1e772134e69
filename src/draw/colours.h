// The 16 colours of the graphics screen, named by their numbers in the
// default palette, for every view to draw with.
#pragma once

#include <cstdint>

namespace draw::colour {

inline constexpr int16_t kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
                         kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
                         kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;

}  // namespace draw::colour
