// The canvas of the subcommands' pictures.
#include "batch/canvas.h"

#include <algorithm>

#include "platform/fonts/fonts.h"

namespace batch {

// Draws into an RGB buffer that may hold just a band of the picture's rows. Callers use
// whole-picture coordinates throughout; Pixel shifts them by the band's top and drops what falls
// outside, and Fill and Text both write through it. The same drawing calls can therefore be
// repeated for each band.
Canvas::Canvas(int width, int height, Rgb background, int top, int rows) : height_(height), top_(top) {
    picture_.width = width;
    picture_.height = rows;
    picture_.rgb.resize(size_t(width) * size_t(rows) * 3);
    Fill(0, top, width, rows, background);
}

void Canvas::Pixel(int x, int y, Rgb colour) {
    y -= top_;
    if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) {
        return;
    }
    std::uint8_t* p = picture_.rgb.data() + (size_t(y) * size_t(picture_.width) + size_t(x)) * 3;
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

void Canvas::Fill(int left, int top, int width, int height, Rgb colour) {
    const int right = std::min(left + width, picture_.width);
    const int bottom = std::min(top + height, top_ + picture_.height);
    // Clipped to the band beforehand: with rows 100 to 149 held, a fill of 20 rows from 90 visits
    // only 100 to 109.
    for (int y = std::max(top, top_); y < bottom; ++y) {
        for (int x = std::max(left, 0); x < right; ++x) {
            Pixel(x, y, colour);
        }
    }
}

void Canvas::Text(int left, int top, std::string_view text, Rgb colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto glyph = platform::fonts::Glyph8x8(static_cast<std::uint8_t>(text[i]));
        for (int row = 0; row < platform::fonts::kSmallHeight; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                // The highest bit is the leftmost pixel; clear bits leave the background
                // untouched.
                if ((glyph[size_t(row)] & (0x80 >> bit)) != 0) {
                    Pixel(left + int(i) * 8 + bit, top + row, colour);
                }
            }
        }
    }
}

}  // namespace batch
