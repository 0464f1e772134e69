// The explanation screens of the explanations menu: the geometry of the
// double pendulum as a labelled drawing, and the program's information text
// in the text viewer.
#pragma once

#include <cstdint>

namespace app {

// Draws the geometry screen, waits for a key (keys already pending are
// discarded after it) and returns to text mode.
void ShowGeometry();
// Shows ZELTA.INF (looked for in the current directory, then in the
// program's folder) in black on light grey over the whole screen until
// Escape, then clears the screen white on black.
void ShowInfoText();
// An arc of single pixels about (cx, cy), flattened vertically by 0.75.
// Angles in degrees; 270 points straight down and larger angles turn to the
// right. The first point lies one step (about a pixel) after startAngle, the
// last is the first at or beyond endAngle.
void DottedArc(double cx, double cy, double r, double startAngle, double endAngle, int16_t colour);

// The viewer's messages in the program's language; part of the start-up.
void SetViewerMessages();

}  // namespace app
