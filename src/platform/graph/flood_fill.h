// Flood fill of the graphics library.
#pragma once

namespace platform::graph {

// Fills the area around (x, y), relative to the viewport, that is bounded by
// pixels of the border colour and by the viewport, with the fill style.
// Areas touch through edges only, so an outline drawn with lines is closed.
void FloodFill(int x, int y, int border);

}  // namespace platform::graph
