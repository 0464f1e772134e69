// The common screen layout of the graphics views: the plot frame on the
// left, the picture, energy and legend boxes on the right and the status
// line at the bottom; the per-run scales, the texts and axis labels of each
// view, and the small drawing routines the Poincaré views share. All
// positions are screen pixels, because the world window is the screen.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "draw/colours.h"
#include "model/state.h"
#include "platform/short_string.h"

namespace views {

namespace colour = draw::colour;

// The plot frame's outline; its inside is x 11 to 449, y 10 to 324.
inline constexpr int kFrameLeft = model::PlotFrame::left, kFrameTop = model::PlotFrame::top,
                     kFrameRight = model::PlotFrame::right, kFrameBottom = model::PlotFrame::bottom;
inline constexpr int16_t kBackground = colour::kLightGrey;
inline constexpr char kFullBlock = char(219);
// Text cells from x 454 to 637, the inside edge of the right-hand boxes.
inline constexpr int kBoxTextCells = 23;
// The left edge of the panel's texts and read-outs in the right-hand boxes.
inline constexpr int kPanelLeft = 453;

// Pixels per unit of the views, computed at every run start and changed in
// place by the keys + and -.
struct ViewScales {
    double energyRef = 0.0;        // J, the energy the scales are based on
    double energyTimeScale = 0.0;  // pixels per joule of view 5, before its factor 0.375
    double omegaRange = 0.0;       // 1/s at the ends of the vertical axis of views 1 and 2
    double omegaScale = 0.0;       // pixels per 1/s of views 1 and 2, before the factor 0.75
    double angleRange = 0.0;       // the largest angle shown; radians while computed, degrees after
    double angleScale = 0.0;       // pixels per radian of the angle axes
    double epotInnerScale = 0.0;   // pixels per joule of Epot1 in view 3, before the factor 0.75
    double epotOuterScale = 0.0;   // pixels per joule of Epot2 in view 4, before the factor 0.75
    double ekinInnerScale = 0.0;   // pixels per joule of Ekin1 in view 3
    double ekinOuterScale = 0.0;   // pixels per joule of Ekin2 in view 4
    double rod1Px = 0.0;           // inner rod of the pendulum picture, pixels
    double rod2Px = 0.0;           // outer rod

    friend bool operator==(const ViewScales&, const ViewScales&) = default;
};

// The characters that are commands in the current view; Escape never is.
using ViewKeySet = std::bitset<256>;

struct ViewTexts {
    platform::ShortString<79> title, xUnit, yUnit;
    platform::ShortString<79> xMinLabel, xMaxLabel, yMinLabel, yMaxLabel;
    ViewKeySet keySet;

    friend bool operator==(const ViewTexts&, const ViewTexts&) = default;
};

inline ViewScales viewScales;
inline ViewTexts viewTexts;

// A number in fixed-point notation with the given digits after the point,
// right-aligned in at least the given width.
std::string FixedText(double value, int width, int digits);
// A row of full blocks: overdrawn in the background colour it erases text.
std::string Blocks(int count);

// The status line at the foot of the graphics screen (y 347), from its left
// end at x 2 unless another x is given: text in a colour, or count blocks
// of the background colour that erase it.
inline constexpr double kStatusLineY = 347.0;
inline constexpr double kStatusLineStart = 2.0;
void ShowStatus(std::string_view text, int16_t colour, double x = kStatusLineStart);
void EraseStatus(int blocks, double x = kStatusLineStart);
// FixedText, or, when that is wider than the cells a read-out has, the
// E-format of the mask fields in exactly that many cells.
std::string FittedText(double value, int width, int digits, int cells);

// A number that is rewritten step after step at (x, y) in a box of `cells`
// cells. Each write erases the cells the last number occupied and those the
// new one takes, so a number that grows or shrinks leaves nothing behind.
struct NumberReadout {
    int x = 0, y = 0, cells = 0;
    int lastCells = 0;

    void Show(double value, int width, int digits);
    // Erases the last number.
    void Erase();
};

// The energy read-outs: views 0 to 5 (up to the "[J]" at x 614), the
// Poincaré runs (one pixel further right), and the four strips of view 6
// (up to the plot frame's right edge).
inline NumberReadout totalEnergyReadout{454, 163, 20};
inline NumberReadout stateEnergyReadout{455, 163, 19};
inline NumberReadout comparisonEnergyReadouts[4] = {{325, 45, 15}, {325, 120, 15}, {325, 195, 15}, {325, 270, 15}};

// From slot 1 and the settings; also puts the pendulum picture back to its
// start position.
void ComputeViewScales();
// Title, units and key set of the current view.
void SetViewTexts();
// The four axis number labels of views 0 to 6.
void MakeAxisLabels();

// Background, axes, key legend, energy labels, and the parameter panel in
// the views that have one while the pendulum picture is hidden.
void DrawFrame();
void DrawBackground();
void DrawAxes();
void DrawKeyLegend();
void DrawEnergyLabels();
void ClearPictureBox();
void DrawParameterPanel();

// The energy read-outs: the four slot-1 energies (views 0 to 5), or the
// kinetic and potential energy of slot 1 (the Poincaré runs).
void ShowTotalEnergy();
void ShowStateEnergy();
// The orbit colour numbers 1 to 10 on the status line, unless autoColour.
void DrawColourKey();

// A world rectangle: left and right x, bottom and top y.
struct PlotWindow {
    double xLeft = 0.0, xRight = 0.0, yBottom = 0.0, yTop = 0.0;
};
// Maps the point of the window into the plot frame and draws it unless it
// falls on the frame or outside.
void PlotInFrame(double x, double y, const PlotWindow& window, int16_t colour);

}  // namespace views
