// The display adapter's state and the picture it sends to the monitor.
#include "platform/video/video.h"

#include <algorithm>

#include "platform/fonts/fonts.h"
#include "platform/video/notice.h"

namespace platform::video {
namespace {

// Keeps the text memory, framebuffer, adapter kind, screen mode and cursor in one static object
// and turns what the mode selects into a picture of colour numbers with a palette. The accessors
// hand out pointers and references into that object, so callers draw by changing it in place.
// Render only reads it, so a change shows at the next Render. Reset puts the whole object back to
// its defaults.
struct AdapterState {
    std::array<uint8_t, kTextBytes> text{};
    Framebuffer graphics;
    Adapter adapter = Adapter::Colour;
    ScreenMode mode = ScreenMode::Text;
    Cursor cursor;
};

// Built on first use, so calls from other static initialisers are fine.
AdapterState& State() {
    static AdapterState state;
    return state;
}

// A monochrome monitor shows attribute bits as intensity, underline and
// reverse video rather than colours.
void MonoColours(uint8_t attribute, uint8_t& foreground, uint8_t& background, bool& underline) {
    const uint8_t fore = attribute & 0x07;
    const uint8_t back = (attribute >> 4) & 0x07;
    underline = false;
    // Only 0 on 7 counts as reverse video, as in 0x70; any other background is shown black, so
    // 0x17 becomes plain 7 on 0.
    if (fore == 0 && back == 7) {
        foreground = 0;
        background = 7;
        return;
    }
    background = 0;
    if (fore == 0) {
        foreground = 0;
        return;
    }
    // Foreground 1 means underlined: 0x01 gives 7 with a line, 0x09 gives 15 with a line.
    underline = fore == 1;
    foreground = (attribute & 0x08) ? 15 : 7;
}

}  // namespace

uint8_t* TextMemory() { return State().text.data(); }

uint16_t TextSegment() { return State().adapter == Adapter::Monochrome ? kMonoSegment : kColourSegment; }

Framebuffer& Graphics() { return State().graphics; }
Adapter CurrentAdapter() { return State().adapter; }
void SetAdapter(Adapter adapter) { State().adapter = adapter; }
ScreenMode CurrentMode() { return State().mode; }
// Neither screen's contents are touched, so switching back shows the earlier one again.
void SetMode(ScreenMode mode) { State().mode = mode; }
Cursor& TextCursor() { return State().cursor; }

Rgb ColourOf6Bit(uint8_t value) {
    auto level = [value](int high, int low) {
        // For example, 20 (010100 in binary) has the high red bit and the low green bit set, which
        // gives AA 55 00, brown.
        return uint8_t(((value >> high) & 1) * 0xAA + ((value >> low) & 1) * 0x55);
    };
    return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

void Render(Picture& picture, BlinkPhase phase) {
    const AdapterState& state = State();
    if (state.mode == ScreenMode::Graphics) {
        const Framebuffer& fb = state.graphics;
        picture.width = fb.width;
        picture.height = fb.height;
        // Rows are packed at fb.width, so width * height must not exceed the pixel array.
        picture.pixels.assign(fb.pixels.begin(), fb.pixels.begin() + fb.width * fb.height);
        for (int i = 0; i < 16; ++i) {
            picture.palette[size_t(i)] = ColourOf6Bit(fb.palette[size_t(i)]);
        }
        return;
    }
    picture.width = kTextColumns * 8;
    picture.height = kTextRows * fonts::kTextHeight;
    picture.pixels.assign(size_t(picture.width * picture.height), 0);
    for (int i = 0; i < 16; ++i) {
        // Text uses the default palette, whatever the framebuffer's palette holds.
        picture.palette[size_t(i)] = ColourOf6Bit(kDefaultPalette[size_t(i)]);
    }
    const bool mono = state.adapter == Adapter::Monochrome;
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const size_t at = size_t(2 * (row * kTextColumns + column));
            const uint8_t character = state.text[at];
            const uint8_t attribute = state.text[at + 1];
            uint8_t foreground = attribute & 0x0F;
            // Bit 7 is the blink flag, which leaves three bits for the background.
            uint8_t background = (attribute >> 4) & 0x07;
            bool underline = false;
            if (mono) {
                MonoColours(attribute, foreground, background, underline);
            }
            const bool hidden = (attribute & 0x80) && !phase.blinkOn;
            auto glyph = fonts::Glyph8x14(character);
            for (int line = 0; line < fonts::kTextHeight; ++line) {
                uint8_t bits = hidden ? 0 : glyph[size_t(line)];
                // Set after the blink test, so the underline of a blinking cell stays while its
                // character is off.
                if (underline && line == fonts::kTextHeight - 1) {
                    bits = 0xFF;
                }
                uint8_t* out = &picture.pixels[size_t((row * fonts::kTextHeight + line) * picture.width + column * 8)];
                for (int x = 0; x < 8; ++x) {
                    out[x] = (bits & (0x80 >> x)) ? foreground : background;
                }
            }
        }
    }
    const Cursor& cursor = state.cursor;
    const bool cursorHidden = (cursor.shape & 0x2000) != 0;
    // The position is checked first because it indexes both the text memory and the picture.
    if (phase.cursorOn && !cursorHidden && cursor.row >= 0 && cursor.row < kTextRows && cursor.column >= 0 &&
        cursor.column < kTextColumns) {
        int start = (cursor.shape >> 8) & 0x1F;
        int end = cursor.shape & 0x1F;
        if (!mono) {
            // Colour modes give scan lines of an 8-line cell; the 14-line
            // cell of the EGA shows them scaled.
            start = start * fonts::kTextHeight / 8;
            end = (end + 1) * fonts::kTextHeight / 8 - 1;
        }
        // The shape's fields reach 31, and unclamped lines would run into the row below or past
        // the picture. A start after the end draws nothing.
        start = std::clamp(start, 0, fonts::kTextHeight - 1);
        end = std::clamp(end, 0, fonts::kTextHeight - 1);
        const size_t at = size_t(2 * (cursor.row * kTextColumns + cursor.column));
        uint8_t colour = state.text[at + 1] & 0x0F;
        // In a cell with equal colours, such as 0x11, the cursor would vanish into the background.
        if (mono || colour == ((state.text[at + 1] >> 4) & 0x07)) {
            colour = 7;
        }
        for (int line = start; line <= end; ++line) {
            uint8_t* out =
                &picture.pixels[size_t((cursor.row * fonts::kTextHeight + line) * picture.width + cursor.column * 8)];
            std::fill(out, out + 8, colour);
        }
    }
}

void Reset() {
    // Assigned in place, so pointers and references handed out earlier stay valid.
    State() = AdapterState{};
    // Otherwise the next key read would try to put back what a notice covered before the reset.
    detail::noticeShown = false;
}

}  // namespace platform::video
