// The drawing settings of the graphics library and their getters: screen
// geometry, colours and palette, aspect ratio, viewport, current position,
// write mode, line and fill styles.
#pragma once

#include <array>
#include <cstdint>

namespace platform::graph {

enum class Clip { Off = 0, On = 1 };

// Absolute screen coordinates of the viewport's corners, both included.
struct ViewPort {
    int x1 = 0;
    int y1 = 0;
    int x2 = 639;
    int y2 = 349;
    Clip clip = Clip::On;
};

// Lines and rectangles only; pixels, bars, circles, fills and text are
// always drawn in copy mode.
enum class WriteMode { Copy = 0, Xor = 1 };

enum class LineStyle { Solid = 0, Dotted = 1, Center = 2, Dashed = 3, UserBit = 4 };
enum class LineThickness { Normal = 1, Thick = 3 };

struct LineSettings {
    LineStyle lineStyle = LineStyle::Solid;
    uint16_t pattern = 0xFFFF;  // used with LineStyle::UserBit; bit 15 is the first pixel
    LineThickness thickness = LineThickness::Normal;
};

enum class FillStyle {
    Empty = 0,
    Solid = 1,
    Line = 2,
    LtSlash = 3,
    Slash = 4,
    BkSlash = 5,
    LtBkSlash = 6,
    Hatch = 7,
    XHatch = 8,
    Interleave = 9,
    WideDot = 10,
    CloseDot = 11,
    User = 12,
};

struct FillSettings {
    FillStyle pattern = FillStyle::Solid;
    int colour = 15;
};

// Eight rows of eight pixels, leftmost in bit 7; set bits take the fill
// colour, clear bits the background colour 0. Aligned to the screen.
using FillPattern = std::array<uint8_t, 8>;

// The 16 palette registers as 6-bit colour values (rgbRGB). In SetAllPalette
// a negative entry leaves its register unchanged.
struct Palette {
    uint8_t size = 16;
    std::array<int8_t, 16> colours{};
};

int GetMaxX();
int GetMaxY();
int GetMaxColor();

// Colour numbers are taken modulo 16, as the adapter's four planes do.
void SetColor(int colour);
int GetColor();
// The background is colour number 0; setting it loads palette register 0
// with the default colour of that number.
void SetBkColor(int colour);
int GetBkColor();

void SetPalette(int index, int colour);
void SetAllPalette(const Palette& palette);
Palette GetPalette();

// The pixel aspect ratio xAsp / yAsp: a circle of radius r is r pixels wide
// and r * xAsp / yAsp pixels high, which is round on a 4:3 display.
void GetAspectRatio(int& xAsp, int& yAsp);
void SetAspectRatio(int xAsp, int yAsp);

// Coordinates of all drawing are relative to the viewport's top left corner;
// with clipping on nothing is drawn outside it. Moves the position to (0, 0).
void SetViewPort(int x1, int y1, int x2, int y2, Clip clip);
ViewPort GetViewSettings();

void MoveTo(int x, int y);
int GetX();
int GetY();

void SetWriteMode(WriteMode mode);
WriteMode GetWriteMode();

void SetLineStyle(LineStyle style, uint16_t pattern, LineThickness thickness);
LineSettings GetLineSettings();

void SetFillStyle(FillStyle pattern, int colour);
// Makes the pattern the user pattern and selects FillStyle::User.
void SetFillPattern(const FillPattern& pattern, int colour);
FillSettings GetFillSettings();
FillPattern GetFillPattern();

}  // namespace platform::graph
