// The drawing operations of the graphics library: pixels, lines, rectangles,
// bars, circles, and clearing. Coordinates are relative to the viewport.
#pragma once

namespace platform::graph {

void PutPixel(int x, int y, int colour);
// Colour of a pixel; 0 outside the screen.
int GetPixel(int x, int y);

// Both end points are drawn, and the same pixels whichever end comes first;
// the line style's pattern starts at the first point.
void Line(int x1, int y1, int x2, int y2);
// Every pixel of the outline is drawn once, so an XOR rectangle drawn twice
// leaves nothing.
void Rectangle(int x1, int y1, int x2, int y2);
// Filled with the fill style, both corners included, no outline.
void Bar(int x1, int y1, int x2, int y2);
// Radius in x; the height follows the aspect ratio.
void Circle(int x, int y, int radius);

void ClearViewPort();
void ClearDevice();

}  // namespace platform::graph
