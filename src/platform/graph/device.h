// The state that all operations of the graphics library share, and the
// canvas through which they reach the framebuffer. Not for callers outside
// the library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/graph/modes.h"
#include "platform/graph/settings.h"
#include "platform/graph/text.h"
#include "platform/video/video.h"

namespace platform::graph {

// Absolute screen coordinates (inclusive) that a drawing may touch, and the
// origin that viewport coordinates are relative to.
struct Canvas {
    uint8_t* pixels = nullptr;
    int width = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
    int originX = 0, originY = 0;

    bool Inside(long long x, long long y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    uint8_t& At(long long x, long long y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    void Copy(long long x, long long y, uint8_t colour) const {
        if (Inside(x, y)) {
            At(x, y) = colour;
        }
    }
    void Put(long long x, long long y, uint8_t colour, WriteMode mode) const {
        if (Inside(x, y)) {
            uint8_t& pixel = At(x, y);
            pixel = mode == WriteMode::Xor ? uint8_t(pixel ^ colour) : colour;
        }
    }
};

struct DeviceState {
    bool initialised = false;
    int driver = kDetect;
    int mode = 0;
    std::string driverPath;
    uint8_t crtMode = 3;  // BIOS text mode in force before InitGraph
    GraphCode result = GraphCode::Ok;
    int width = 640;
    int height = 350;
    ViewPort viewport;
    int x = 0;  // current position, relative to the viewport
    int y = 0;
    int colour = 15;
    int bkColour = 0;
    int xAsp = 10000;
    int yAsp = 10000;
    WriteMode writeMode = WriteMode::Copy;
    LineSettings line;
    FillSettings fill;
    FillPattern userPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    TextSettings text;
    Canvas canvas;  // follows the viewport and the screen size
};

DeviceState& Device();

// True when the library is initialised; otherwise the result becomes
// GraphCode::NotInitialised and the caller does nothing.
bool Ready();
void Fail(GraphCode code);

// Every setting back to its default for the current mode's screen size.
void ApplyDefaults(DeviceState& device);

// The 8 x 8 pattern of a fill style (FillStyle::User: the user pattern).
const FillPattern& FillBits(const DeviceState& device);

// The viewport, clipped when clipping is on, always within the screen.
// Kept in the state so that a single pixel costs no set-up.
void UpdateCanvas(DeviceState& device);
inline const Canvas& DrawingCanvas(const DeviceState& device) { return device.canvas; }

inline uint8_t ColourNumber(int colour) { return uint8_t(colour & 0x0F); }

}  // namespace platform::graph
