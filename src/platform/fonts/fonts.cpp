// Access to the generated glyph tables.
#include "platform/fonts/fonts.h"

namespace platform::fonts {
namespace detail {
// Looks up a character's rows as a fixed-size view into constant glyph tables defined elsewhere;
// nothing is copied, and an 8-bit character code cannot index past the 256 entries.
extern const uint8_t kGlyphs8x8[256][kSmallHeight];
extern const uint8_t kGlyphs8x14[256][kTextHeight];
}  // namespace detail

std::span<const uint8_t, kSmallHeight> Glyph8x8(uint8_t character) {
    return std::span<const uint8_t, kSmallHeight>(detail::kGlyphs8x8[character], kSmallHeight);
}

std::span<const uint8_t, kTextHeight> Glyph8x14(uint8_t character) {
    return std::span<const uint8_t, kTextHeight>(detail::kGlyphs8x14[character], kTextHeight);
}

}  // namespace platform::fonts
