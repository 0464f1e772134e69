// Text output in the built-in 8 x 8 font.
#include "platform/graph/text.h"

#include <algorithm>
#include <climits>

#include "platform/fonts/fonts.h"
#include "platform/graph/device.h"

namespace platform::graph {

// Draws strings from 8 x 8 glyphs, enlarged by a whole factor and placed around a reference point.
// SetTextStyle and SetTextJustify check and store the text settings in the shared Device() state,
// and the measuring and drawing functions read them from there. OutTextXY does all the drawing: it
// lays the text out in a frame of its own and turns that frame onto the screen only when a pixel
// is written. OutText calls it at the current position and then advances that position where this
// applies.
void SetTextStyle(Font font, TextDirection direction, int charSize) {
    if (!Ready()) {
        return;
    }
    if (font != Font::Default) {
        Fail(GraphCode::FontNotFound);
        return;
    }
    if (direction != TextDirection::Horizontal && direction != TextDirection::Vertical) {
        Fail(GraphCode::Error);
        return;
    }
    TextSettings& text = Device().text;
    text.font = font;
    text.direction = direction;
    // A size out of range is adjusted rather than refused: 0 becomes 1, and anything above
    // kMaxCharSize becomes kMaxCharSize.
    text.charSize = std::clamp(charSize, 1, kMaxCharSize);
}

void SetTextJustify(HorizJustify horiz, VertJustify vert) {
    if (!Ready()) {
        return;
    }
    if (int(horiz) < 0 || int(horiz) > 2 || int(vert) < 0 || int(vert) > 2) {
        Fail(GraphCode::Error);
        return;
    }
    Device().text.horiz = horiz;
    Device().text.vert = vert;
}

TextSettings GetTextSettings() { return Device().text; }

int TextWidth(std::string_view text) {
    // The glyph cells are square, so the height constant serves as the width. The product is
    // formed in 64 bits and capped, so a very long string gives INT_MAX. For vertical text this is
    // the length along the text, not its extent in x.
    const long long width = (long long)text.size() * fonts::kSmallHeight * Device().text.charSize;
    return int(std::min<long long>(width, INT_MAX));
}

// The string does not matter, as all output is a single line.
int TextHeight(std::string_view) { return fonts::kSmallHeight * Device().text.charSize; }

void OutTextXY(int x, int y, std::string_view text) {
    if (!Ready() || text.empty()) {
        return;
    }
    const DeviceState& device = Device();
    const Canvas& canvas = DrawingCanvas(device);
    const int size = device.text.charSize;
    const long long width = (long long)text.size() * 8 * size;
    const long long height = 8LL * size;
    // The text's box in its own frame (along the text, then down across it),
    // relative to the reference point.
    long long along = 0;
    if (device.text.horiz == HorizJustify::Center) {
        // Two characters at size 1 are 16 wide and start at -8, covering -8 to 7 around the
        // reference point.
        along = -width / 2;
    }
    if (device.text.horiz == HorizJustify::Right) {
        // The 1 puts the last pixel column exactly on the reference point: a width of 16 covers
        // -15 to 0.
        along = -(width - 1);
    }
    long long across = 0;
    if (device.text.vert == VertJustify::Bottom) {
        // Likewise the bottom row lands on the reference point: a height of 8 covers -7 to 0.
        across = -(height - 1);
    }
    if (device.text.vert == VertJustify::Center) {
        across = -height / 2;
    }
    const long long refX = (long long)canvas.originX + x;
    const long long refY = (long long)canvas.originY + y;
    const bool vertical = device.text.direction == TextDirection::Vertical;
    const uint8_t colour = ColourNumber(device.colour);
    for (size_t k = 0; k < text.size(); ++k) {
        const auto glyph = fonts::Glyph8x8(uint8_t(text[k]));
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = glyph[size_t(row)];
            if (bits == 0) {
                continue;
            }
            for (int column = 0; column < 8; ++column) {
                if (!(bits & (0x80 >> column))) {
                    continue;
                }
                // Each set font pixel becomes a block of size x size screen pixels; clear ones are
                // skipped, so the background shows through.
                for (int i = 0; i < size; ++i) {
                    for (int j = 0; j < size; ++j) {
                        // Offset along the text: at size 3, column 2 of the second character
                        // starts at (8 + 2) * 3 = 30 from the start of the box.
                        const long long u = along + ((long long)k * 8 + column) * size + i;
                        const long long v = across + (long long)row * size + j;
                        // Turned counter-clockwise: along the text is up,
                        // down across it is right.
                        if (vertical) {
                            // An offset of 10 along and 2 across lands at (x + 2, y - 10), so
                            // justification turns with the text and Left makes it start at the
                            // point and run upwards.
                            canvas.Copy(refX + v, refY - u, colour);
                        } else {
                            canvas.Copy(refX + u, refY + v, colour);
                        }
                    }
                }
            }
        }
    }
}

void OutText(std::string_view text) {
    if (!Ready()) {
        return;
    }
    DeviceState& device = Device();
    OutTextXY(device.x, device.y, text);
    // Only horizontal, left-justified text moves the position, and only after drawing. In other
    // settings a second call starts from the same point.
    if (device.text.direction == TextDirection::Horizontal && device.text.horiz == HorizJustify::Left) {
        device.x += TextWidth(text);
    }
}

}  // namespace platform::graph
