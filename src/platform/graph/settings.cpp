// Drawing settings of the graphics library.
#include "platform/graph/settings.h"

#include "platform/graph/device.h"
#include "platform/video/video.h"

namespace platform::graph {

// Stores the settings that drawing, filling and text output work from, nearly all of them in the
// shared Device() state. Setters do nothing unless Ready() holds, and those that check their
// arguments do so before storing, so a refused call leaves the old setting in place. Getters read
// the state without that check. The palette is the exception: its registers belong to the
// framebuffer, and entering a graphics mode sets all settings back to their defaults.
int GetMaxX() { return Device().width - 1; }
int GetMaxY() { return Device().height - 1; }
int GetMaxColor() { return 15; }

void SetColor(int colour) {
    if (Ready()) {
        Device().colour = ColourNumber(colour);
    }
}
int GetColor() { return Device().colour; }

void SetBkColor(int colour) {
    if (!Ready()) {
        return;
    }
    // The number is kept for GetBkColor while register 0 receives the matching default colour
    // value. No pixel changes, and a later SetPalette(0, ...) does not alter what GetBkColor
    // returns.
    const uint8_t number = ColourNumber(colour);
    Device().bkColour = number;
    video::Graphics().palette[0] = video::kDefaultPalette[number];
}
int GetBkColor() { return Device().bkColour; }

void SetPalette(int index, int colour) {
    if (!Ready()) {
        return;
    }
    // The colour here is a 6-bit register value, not a colour number, so it is checked against 63
    // rather than reduced modulo 16.
    if (index < 0 || index > 15 || colour < 0 || colour > 63) {
        Fail(GraphCode::Error);
        return;
    }
    video::Graphics().palette[size_t(index)] = uint8_t(colour);
}

void SetAllPalette(const Palette& palette) {
    if (!Ready()) {
        return;
    }
    // All entries are checked before the first register is written, so a failure changes nothing.
    // This includes entries past palette.size: with size 4, a 64 in entry 10 still fails the call.
    for (int8_t colour : palette.colours) {
        if (colour > 63) {
            Fail(GraphCode::Error);
            return;
        }
    }
    auto& registers = video::Graphics().palette;
    // Both limits are needed: size may be less than 16 for a partial update, or as high as 255,
    // which must not run past the arrays.
    for (size_t i = 0; i < registers.size() && i < palette.size; ++i) {
        if (palette.colours[i] >= 0) {
            registers[i] = uint8_t(palette.colours[i]);
        }
    }
}

Palette GetPalette() {
    // The size keeps its default of 16, so the result can be handed to SetAllPalette later to
    // restore every register.
    Palette palette;
    const auto& registers = video::Graphics().palette;
    for (size_t i = 0; i < registers.size(); ++i) {
        palette.colours[i] = int8_t(registers[i]);
    }
    return palette;
}

void GetAspectRatio(int& xAsp, int& yAsp) {
    xAsp = Device().xAsp;
    yAsp = Device().yAsp;
}

void SetAspectRatio(int xAsp, int yAsp) {
    if (!Ready()) {
        return;
    }
    // Zero must be refused because yAsp is the divisor in a circle's height.
    if (xAsp <= 0 || yAsp <= 0) {
        Fail(GraphCode::Error);
        return;
    }
    Device().xAsp = xAsp;
    Device().yAsp = yAsp;
}

void SetViewPort(int x1, int y1, int x2, int y2, Clip clip) {
    if (!Ready()) {
        return;
    }
    DeviceState& device = Device();
    // The corners must be in order and on the screen even with clipping off. FloodFill depends on
    // this, as it indexes the framebuffer from the viewport without clipping.
    if (x1 < 0 || y1 < 0 || x2 >= device.width || y2 >= device.height || x1 > x2 || y1 > y2 ||
        (clip != Clip::On && clip != Clip::Off)) {
        Fail(GraphCode::Error);
        return;
    }
    device.viewport = ViewPort{x1, y1, x2, y2, clip};
    // Comes after the viewport is stored, since the device is all that is passed in.
    UpdateCanvas(device);
    device.x = 0;
    device.y = 0;
}

ViewPort GetViewSettings() { return Device().viewport; }

void MoveTo(int x, int y) {
    if (!Ready()) {
        return;
    }
    // Relative to the viewport and not range-checked, so the position may lie outside it.
    Device().x = x;
    Device().y = y;
}

int GetX() { return Device().x; }
int GetY() { return Device().y; }

void SetWriteMode(WriteMode mode) {
    if (!Ready()) {
        return;
    }
    if (mode != WriteMode::Copy && mode != WriteMode::Xor) {
        Fail(GraphCode::Error);
        return;
    }
    Device().writeMode = mode;
}

WriteMode GetWriteMode() { return Device().writeMode; }

void SetLineStyle(LineStyle style, uint16_t pattern, LineThickness thickness) {
    if (!Ready()) {
        return;
    }
    // An enum can hold any number cast to it, so the range is tested. The pattern is stored
    // whatever the style, though it matters only for UserBit.
    if (int(style) < 0 || int(style) > int(LineStyle::UserBit) ||
        (thickness != LineThickness::Normal && thickness != LineThickness::Thick)) {
        Fail(GraphCode::Error);
        return;
    }
    Device().line = LineSettings{style, pattern, thickness};
}

LineSettings GetLineSettings() { return Device().line; }

void SetFillStyle(FillStyle pattern, int colour) {
    if (!Ready()) {
        return;
    }
    if (int(pattern) < 0 || int(pattern) > int(FillStyle::User)) {
        Fail(GraphCode::Error);
        return;
    }
    // Selecting FillStyle::User here brings back the pattern last given to SetFillPattern, because
    // other styles leave userPattern alone.
    Device().fill = FillSettings{pattern, ColourNumber(colour)};
}

void SetFillPattern(const FillPattern& pattern, int colour) {
    if (!Ready()) {
        return;
    }
    Device().userPattern = pattern;
    Device().fill = FillSettings{FillStyle::User, ColourNumber(colour)};
}

FillSettings GetFillSettings() { return Device().fill; }
FillPattern GetFillPattern() { return Device().userPattern; }

}  // namespace platform::graph
