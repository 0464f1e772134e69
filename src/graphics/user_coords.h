// User coordinates and interactive picking: a user frame maps a rectangle
// of user (physical) coordinates onto a rectangle of pixels; PickPoint
// shows a full-size crosshair with its position in user coordinates and
// returns the chosen point, PickRectangle lets the user drag a rubber
// rectangle. Both are drawn in XOR, so the picture underneath is untouched
// when they disappear, and both are moved by the keyboard or the mouse.
#pragma once

#include <cstdint>
#include <string>

#include "draw/affine_map.h"

namespace graphics {

// The user point (wx1, wy1) lies on the pixel (px1, py1) and (wx2, wy2) on
// (px2, py2); either axis may be reversed.
struct UserFrame {
    double px1 = 0.0, py1 = 0.0, px2 = 639.0, py2 = 349.0;
    double wx1 = 0.0, wy1 = 0.0, wx2 = 639.0, wy2 = 349.0;

    friend bool operator==(const UserFrame&, const UserFrame&) = default;
};

enum class ReadoutFormat { Integer, User };

struct UserCoordinates {
    UserFrame userWindow;
    draw::AffineMap userMap{};                                                     // user coordinates onto pixels
    draw::AffineMap deviceNorm{{0.0, 1.0 / 639.0, 0.0}, {0.0, 0.0, 1.0 / 349.0}};  // pixels onto 0..1
    draw::AffineMap deviceScale{{0.0, 639.0, 0.0}, {0.0, 0.0, 349.0}};             // 0..1 onto pixels
    draw::AffineMap pixelMap{};  // deviceScale after deviceNorm after userMap: the map used
    ReadoutFormat readoutFormat = ReadoutFormat::Integer;

    friend bool operator==(const UserCoordinates&, const UserCoordinates&) = default;
};

inline UserCoordinates userCoordinates;

// Module start: the record takes its initial values and the maps follow
// every later entry into graphics mode.
void InitUserCoordinates();
// deviceNorm and deviceScale from the screen's largest pixel coordinates,
// and pixelMap composed again.
void RecomputeUserCoordinateMaps(int maxX, int maxY);

void SetUserFrame(const UserFrame& frame);
// Nearest pixel, ties to even; only the offsets and the diagonal of
// pixelMap are used.
void UserToPixel(double x, double y, int16_t& px, int16_t& py);
void PixelToUser(int16_t px, int16_t py, double& x, double& y);

// One coordinate of the crosshair's read-out, 9 characters: the pixel
// right-aligned, or the user value as " 1.25E+02" / "-3.00E-01".
std::string ReadoutText(int16_t pixel, double user);

struct UserPoint {
    double x = 0.0, y = 0.0;
};

// Where the crosshair may go (two opposite corners) and where its x and y
// read-outs are written (bottom left of each text), all in user coordinates.
struct PickArea {
    UserPoint corner1, corner2;
    UserPoint readoutX, readoutY;
};

// True when confirmed with Enter: point is then the crosshair's position,
// snapped to the exact initial point or limit corner whose pixel it is on.
// Escape gives false and leaves point unchanged. Pointing, the crosshair
// is on the pointer's pixel (within the limits), a left click is Enter
// there, and the host's pointer is hidden meanwhile.
bool PickPoint(UserPoint& point, const PickArea& area, int16_t colour);

struct PixelRectangle {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const PixelRectangle&, const PixelRectangle&) = default;
};

// A rubber rectangle within the limits; the top-left corner moves first,
// Space switches the corner, Tab the step between 8 and 1 pixels. True on
// Enter; the rectangle holds the last position in both cases. Pointing,
// it is also dragged: a left press is one corner, the pointer the other,
// and the release is Enter.
bool PickRectangle(PixelRectangle& rectangle, const PixelRectangle& limits);

}  // namespace graphics
