// "Chaos Map", the third view of the chaos explorer: the atlas of the
// starts at rest over the plot frame, one cell a pixel, computed in passes
// that sharpen it while it is explored.
#pragma once

#include <array>
#include <cstdint>

namespace views {

// The durations + and - step through, in seconds; the second is the first
// shown.
inline constexpr std::array<double, 4> kMapDurations = {10.0, 30.0, 100.0, 300.0};

// The map's colours, set through the adapter's palette while it is shown:
// registers 0 and 7 keep black ("no flip") and grey ("cannot flip"), which
// the panel's text and background use too, and the other fourteen take a
// ramp of 6-bit colour values (rgbRGB) whose lightness rises from dark
// violet through blue, teal and green to pale yellow as evenly as the
// adapter's 64 colours allow: in steps of 0.05 +- 0.035 of Oklab
// lightness, none of them grey.
inline constexpr int16_t kNoFlipRegister = 0, kCannotFlipRegister = 7;
inline constexpr std::array<int16_t, 14> kRampRegisters = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15};
inline constexpr std::array<int, 14> kRampColours = {40, 1, 24, 17, 49, 57, 10, 3, 14, 15, 46, 19, 23, 55};

// Runs the map until Escape (or the right button); returns in text mode
// with the palette as it was. The zoom, measure, duration and crosshair
// stay for the next time.
void RunChaosMap();
// The map's settings as at the program's start.
void ResetChaosMap();

}  // namespace views
