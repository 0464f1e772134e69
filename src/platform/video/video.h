// The display adapter of the emulated PC: the 4000 bytes of text video
// memory, the graphics framebuffer with its 16-entry palette, and which of
// the two the monitor shows. The console and the graphics library write here;
// the backends read it to present the screen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform::video {

enum class Adapter { Colour, Monochrome };
enum class ScreenMode { Text, Graphics };

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextBytes = kTextColumns * kTextRows * 2;
inline constexpr uint16_t kColourSegment = 0xB800;
inline constexpr uint16_t kMonoSegment = 0xB000;
inline constexpr int kMaxWidth = 640;
inline constexpr int kMaxHeight = 480;
// The EGA's default palette: the 6-bit colour value (rgbRGB) of each colour.
inline constexpr std::array<uint8_t, 16> kDefaultPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

struct Framebuffer {
    int width = 640;
    int height = 350;
    // One colour number (0..15) per pixel, row after row, width per row.
    std::array<uint8_t, kMaxWidth * kMaxHeight> pixels{};
    std::array<uint8_t, 16> palette = kDefaultPalette;
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// Text video memory: the cell at row r, column c (counted from 0) is at byte
// 2 * (80 * r + c): character, then attribute.
uint8_t* TextMemory();
uint16_t TextSegment();  // B800h, or B000h on a monochrome adapter

Framebuffer& Graphics();

Adapter CurrentAdapter();
void SetAdapter(Adapter adapter);
ScreenMode CurrentMode();
void SetMode(ScreenMode mode);

// Cursor as the CRT controller holds it: start and end scan line (bit 5 of
// the start hides it), position in text cells counted from 0.
struct Cursor {
    uint16_t shape = 0x0607;
    int row = 0;
    int column = 0;
};
Cursor& TextCursor();

// The colour a 6-bit palette value shows: each primary 2/3 from the high
// bit and 1/3 from the low bit.
Rgb ColourOf6Bit(uint8_t value);

// What the monitor shows, as colour numbers: text rendered in the 8 x 14 font
// (blinking cells and the cursor as the blink phase says), or the framebuffer.
struct Picture {
    int width = 640;
    int height = 350;
    std::vector<uint8_t> pixels;    // colour numbers 0..15
    std::array<Rgb, 16> palette{};  // what each colour number looks like
};
struct BlinkPhase {
    bool cursorOn = false;  // draw the cursor
    bool blinkOn = true;    // blinking characters visible
};
void Render(Picture& picture, BlinkPhase phase);

void Reset();

}  // namespace platform::video
