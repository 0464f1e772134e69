// The adapter's character generator: code page 437 glyphs in 8 x 8 cells (the
// graphics library's built-in font) and 8 x 14 cells (text mode on an EGA).
// Row 0 is the top row; the leftmost pixel is bit 7.
#pragma once

#include <cstdint>
#include <span>

namespace platform::fonts {

inline constexpr int kSmallHeight = 8;
inline constexpr int kTextHeight = 14;

std::span<const uint8_t, kSmallHeight> Glyph8x8(uint8_t character);
std::span<const uint8_t, kTextHeight> Glyph8x14(uint8_t character);

}  // namespace platform::fonts
