// Shared state of the graphics library, its defaults and the canvas.
#include "platform/graph/device.h"

namespace platform::graph {
namespace {

// Holds the one state that the drawing operations share and derives from it what they need
// ready-made: the clipped canvas and the fill pattern. Callers reach it through Device(), test it
// with Ready() and report through Fail(), which overwrites the previous result. The screen size
// must be in the state before ApplyDefaults runs, since the viewport and the aspect ratio come
// from it.
DeviceState device;

// The classic fill patterns, indexed by FillStyle.
constexpr FillPattern kFillPatterns[] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // line
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slash
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slash
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // backslash
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // light backslash
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

}  // namespace

DeviceState& Device() { return device; }

// Success leaves an earlier result untouched; only a refusal writes one.
bool Ready() {
    if (device.initialised) {
        return true;
    }
    device.result = GraphCode::NotInitialised;
    return false;
}

void Fail(GraphCode code) { device.result = code; }

void ApplyDefaults(DeviceState& state) {
    state.viewport = ViewPort{0, 0, state.width - 1, state.height - 1, Clip::On};
    state.x = 0;
    state.y = 0;
    state.colour = 15;
    state.bkColour = 0;
    // Square pixels on a 4:3 display: 640 x 480 gives 1, 640 x 350 about 0.73.
    state.xAsp = (4 * state.height * 10000 * 2 + 3 * state.width) / (2 * 3 * state.width);
    // xAsp is relative to this 10000. The 3 * width added before its division is half the divisor
    // and rounds to nearest: 640 x 350 gives 28001920 / 3840 = 7292.
    state.yAsp = 10000;
    state.writeMode = WriteMode::Copy;
    state.line = LineSettings{};
    state.fill = FillSettings{};
    state.userPattern.fill(0xFF);
    state.text = TextSettings{};
    video::Graphics().palette = video::kDefaultPalette;
    // Comes last because the canvas is computed from the viewport set above.
    UpdateCanvas(state);
}

const FillPattern& FillBits(const DeviceState& state) {
    // Tested before the lookup, as the table has no row for the user pattern.
    if (state.fill.pattern == FillStyle::User) {
        return state.userPattern;
    }
    return kFillPatterns[int(state.fill.pattern)];
}

void UpdateCanvas(DeviceState& state) {
    video::Framebuffer& fb = video::Graphics();
    Canvas& canvas = state.canvas;
    // A bare pointer is kept, so this must run again when the framebuffer's storage or size
    // changes, not only after a viewport change.
    canvas.pixels = fb.pixels.data();
    canvas.width = fb.width;
    canvas.originX = state.viewport.x1;
    canvas.originY = state.viewport.y1;
    canvas.left = 0;
    canvas.top = 0;
    canvas.right = fb.width - 1;
    canvas.bottom = fb.height - 1;
    if (state.viewport.clip == Clip::On) {
        canvas.left = std::max(canvas.left, state.viewport.x1);
        canvas.top = std::max(canvas.top, state.viewport.y1);
        canvas.right = std::min(canvas.right, state.viewport.x2);
        canvas.bottom = std::min(canvas.bottom, state.viewport.y2);
    }
}

}  // namespace platform::graph
