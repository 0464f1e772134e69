// World-coordinate drawing: every primitive takes world coordinates and a
// colour number, maps the positions through the world window onto the
// screen, selects the colour when it differs from the one selected last and
// calls the graphics library. The start-up sets the window to the screen's
// pixel range (0..639, 0..349), so world coordinates are then pixels.
#pragma once

#include <cstdint>
#include <string_view>

#include "draw/affine_map.h"

namespace draw {

// The square 0..1 x 0..1 onto the screen. The values are fixed, not taken
// from the graphics library.
inline constexpr AffineMap kViewport{{0.0, 639.0, 0.0}, {0.0, 0.0, 349.0}};
// The number of colours the colour numbers are reduced to.
inline constexpr uint16_t kColourCount = 16;

struct WorldDraw {
    double xMin = 0.0, xMax = 639.0, yMin = 0.0, yMax = 349.0;  // the window last set
    AffineMap normalisation{{0.0, 1.0 / 639.0, 0.0}, {0.0, 0.0, 1.0 / 349.0}};
    AffineMap screenMap{};  // viewport after normalisation; used by every primitive
    // The colour selected last through this module, already reduced. A
    // colour set directly through the graphics library is not seen here.
    uint16_t currentColour = 1;

    friend bool operator==(const WorldDraw&, const WorldDraw&) = default;
};

inline WorldDraw worldDraw;
// worldDraw as a fresh start has it.
void ResetWorldDraw();

struct Pixel {
    int x = 0;
    int y = 0;
};

// A world point's screen pixel through the screen map.
Pixel WorldToScreen(double x, double y);

// Sets the window and recomputes the maps; xMin = xMax or yMin = yMax is not
// checked. yMin lies on the top row of the screen.
void SetWorldWindow(double xMin, double xMax, double yMin, double yMax);

void DrawLine(double x1, double y1, double x2, double y2, int16_t colour);
void DrawPoint(double x, double y, int16_t colour);
// A filled rectangle without border, solid in the colour.
void FillBar(double x1, double y1, double x2, double y2, int16_t colour);
void DrawRectangle(double x1, double y1, double x2, double y2, int16_t colour);
// The radius is scaled by the x coefficient of the screen map.
void DrawCircle(double x, double y, double r, int16_t colour);
// Flood fill from the point up to pixels of the (reduced) border colour.
void FillArea(double x, double y, int16_t fillColour, int16_t borderColour);
// Text in the 8 x 8 font, size 1, with the point at its bottom left corner;
// vertical text is turned 90 degrees counter-clockwise.
void DrawText(double x, double y, std::string_view text, int16_t colour);
void DrawTextVertical(double x, double y, std::string_view text, int16_t colour);
// Clears the screen through the text console, as the video BIOS scrolled
// the whole window blank; the library's settings are left untouched.
void ClearScreen();
// Following lines and outlines are dotted; nothing here sets them back.
void SetDottedLines();

// A world coordinate's pixel: nearest integer, ties to even, as a 16-bit
// integer. Values beyond 16 bits and NaN give -32768, as the floating-point
// processor stores them.
int16_t ToPixel(double value);

// Reduces the colour number (0 stays 0, k becomes ((k - 1) mod 16) + 1 taken
// as unsigned 16 bits), selects it for lines and solid fills and caches it.
void SelectColor(int16_t colour);

}  // namespace draw
