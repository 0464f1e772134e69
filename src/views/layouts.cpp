// Layout, scales, texts and legends of the graphics views.
#include "views/layouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>

#include "draw/world_draw.h"
#include "masks/mask_format.h"
#include "model/equations.h"
#include "model/state.h"
#include "platform/console/keys.h"
#include "platform/language/language.h"
#include "views/chaos_views.h"
#include "views/screen_buttons.h"
#include "views/traces.h"

namespace views {
namespace {

namespace ctrl = platform::console::ctrl;
using model::ViewMode;

ViewMode CurrentView() { return model::runFlags.view; }

bool ViewHasParameterPanel(ViewMode view) {
    return view == ViewMode::DoublePendulum || view == ViewMode::PhaseSpaceInner || view == ViewMode::PhaseSpaceOuter ||
           view == ViewMode::PoincareMap;
}

ViewKeySet KeySet(std::string_view keys) {
    ViewKeySet set;
    for (const char key : keys) {
        // The cast keeps the index within 0 to 255 where plain char is signed; a character above
        // 127 would otherwise turn into a huge position.
        set.set(uint8_t(key));
    }
    return set;
}

// The key sets of the views; character 0 is the prefix of the function keys.
const ViewKeySet& KeySetOf(ViewMode view) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of the literal. Built from a plain C string, the view would
    // end at the leading \0 and the set would be empty.
    static const ViewKeySet pendulum = KeySet("\0 bcehnpq"sv);
    static const ViewKeySet single = KeySet("\0 +-cehnpq"sv);
    static const ViewKeySet comparison = KeySet(" +-cehnpq"sv);
    static const ViewKeySet mapBatch = KeySet("ciqz"sv);
    static const ViewKeySet mapInteractive = KeySet("bchilpqsz"sv);
    static const ViewKeySet chaos = KeySet("\0 cehnq"sv);
    static const ViewKeySet chaosMap = KeySet("\rbhmsuz+-"sv);
    // The Poincaré set depends on saveToFile at the moment of the call. Views without a case of
    // their own, such as the phase space and energy views, share the set with + and -.
    switch (view) {
    case ViewMode::ChaosMap:
        return chaosMap;
    case ViewMode::PendulumMotion:
    case ViewMode::ButterflyEffect:
        return chaos;
    case ViewMode::DoublePendulum:
        return pendulum;
    case ViewMode::AlgorithmComparison:
        return comparison;
    case ViewMode::PoincareMap:
        return model::poincareSettings.saveToFile ? mapBatch : mapInteractive;
    default:
        return single;
    }
}

using platform::language::Text;
using platform::language::TextId;

// One line of the legend box: the key decides whether the line is drawn and is also what a tap on
// it sends; y is the text row.
struct LegendEntry {
    char key;
    TextId text;
    int y;
};

// Some rows are used twice: 224 by space and i, 234 by \0 and z, 284 by + and b. That works
// because a key set drawn from this table holds at most one key of each pair; a set with both
// would print one line over the other.
constexpr LegendEntry kLegend[] = {
    {' ', TextId::LegendStop, 224},    {'\0', TextId::LegendDelay, 234},   {'p', TextId::LegendPendulum, 244},
    {'e', TextId::LegendEnergy, 254},  {'c', TextId::LegendClear, 264},    {'n', TextId::LegendStartAgain, 274},
    {'+', TextId::LegendMagnify, 284}, {'-', TextId::LegendReduce, 294},   {'s', TextId::LegendSave, 304},
    {'l', TextId::LegendLoad, 314},    {'h', TextId::LegendHardcopy, 324}, {'i', TextId::LegendNewStart, 224},
    {'z', TextId::LegendZoom, 234},    {'b', TextId::LegendBoundary, 284},
};

// The chaos map's own keys; the link's line takes the row at 274.
constexpr LegendEntry kMapLegend[] = {
    {'z', TextId::LegendMapZoom, 224},     {'u', TextId::LegendMapBack, 234},    {'m', TextId::LegendMapMeasure, 244},
    {'+', TextId::LegendMapDuration, 254}, {'\r', TextId::LegendMapMotion, 264}, {'b', TextId::LegendMapButterfly, 284},
    {'s', TextId::LegendSave, 304},        {'h', TextId::LegendHardcopy, 324},
};

// The name takes 6 cells and the number 10, so the line of g with its 7 cell unit fills 23 cells,
// the whole width of the box. A wider number is not shortened here.
void ParameterLine(int y, const char* name, double value, const char* unit) {
    draw::DrawText(kPanelLeft, y, std::string(name) + FixedText(value, 10, 5) + unit, colour::kBlack);
}

}  // namespace

// The width is a minimum: 123456.789 with width 6 and 2 digits gives the 9 characters "123456.79".
// The largest double has 309 digits before the point, so 400 characters hold any value with the
// few decimals used here.
std::string FixedText(double value, int width, int digits) {
    char text[400];
    std::snprintf(text, sizeof text, "%*.*f", width, digits, value);
    return text;
}

// The count must not be negative, since the conversion to size_t would make it an enormous length;
// 0 gives an empty string.
std::string Blocks(int count) { return std::string(size_t(count), kFullBlock); }

// A minus sign counts as a cell too. With 10 digits and 19 cells, 12345678.9 just fits (8 + 1 +
// 10), while 123456789 would need 20 and goes to the E-format.
std::string FittedText(double value, int width, int digits, int cells) {
    std::string text = FixedText(value, width, digits);
    if (int(text.size()) > cells) {
        text = masks::FormatReal(value, cells, 0);
    }
    return text;
}

void ShowStatus(std::string_view text, int16_t colour, double x) { draw::DrawText(x, kStatusLineY, text, colour); }

void EraseStatus(int blocks, double x) { ShowStatus(Blocks(blocks), kBackground, x); }

// The erasing must come before the new text and cover the longer of the two numbers: after 18
// cells, a number of 15 still erases 18. lastCells therefore has to match what is on the screen,
// which is why DrawFrame sets it to 0 after a change of screen.
void NumberReadout::Show(double value, int width, int digits) {
    const std::string text = FittedText(value, width, digits, cells);
    const int erase = std::max(lastCells, int(text.size()));
    draw::DrawText(x, y, Blocks(erase), kBackground);
    draw::DrawText(x, y, text, colour::kBlack);
    lastCells = int(text.size());
}

// With lastCells back at 0 a second call draws an empty string, and the next Show erases only the
// cells it needs itself.
void NumberReadout::Erase() {
    draw::DrawText(x, y, Blocks(lastCells), kBackground);
    lastCells = 0;
}

// Slot 1, the parameters, the initial conditions and the current view must be set before this
// call. MakeAxisLabels reads the results, so it has to follow.
void ComputeViewScales() {
    const model::PendulumParams& p = model::pendulumParams;
    const model::PendulumState& s = model::slotState[1];
    const ViewMode view = CurrentView();
    ViewScales& v = viewScales;
    constexpr double pi = std::numbers::pi;

    // A Poincaré run has its energy given as a setting, so the reference does not come from the
    // state in slot 1.
    if (view == ViewMode::PoincareMap) {
        v.energyRef = model::poincareSettings.energy;
    } else {
        v.energyRef = model::PotentialEnergyInner() + model::PotentialEnergyOuter() + model::KineticEnergyInner() +
                      model::KineticEnergyOuter();
    }
    // The rate the inner bob would have if it held all the energy: E = m1 (l1 w)^2 / 2 solved for
    // w. With 2 J, 1 kg and 0.5 m this is 4 per second, and the scale is 158 / 4 = 39.5, as 158
    // pixels are half the height of the frame.
    v.omegaRange = std::sqrt(2.0 * v.energyRef / p.m1) / p.l1;
    v.omegaScale = 158.0 / v.omegaRange;

    // Half a turn is the fallback; it stays when there is no gravity or when the energy suffices
    // to carry the rod over the top.
    v.angleRange = pi;
    if (p.g != 0.0) {
        // The cosine of the angle at which both masses, hung at the length l1, have the whole
        // energy as potential energy. If the energy is half of (m1 + m2) g l1, u is 0.5 and the
        // range is 60 degrees.
        const double u = 1.0 - v.energyRef / ((p.m1 + p.m2) * p.g * p.l1);
        if (std::abs(u) < 1.0) {
            v.angleRange = model::ArcCos(u);
            if (v.angleRange > pi) {
                v.angleRange = pi;
            }
        }
    }
    // These views show the full turn whatever the energy, which overrides the range found above.
    if (view == ViewMode::DoublePendulum || view == ViewMode::PhaseSpaceInner || view == ViewMode::PhaseSpaceOuter) {
        v.angleRange = pi;
    }
    // The scale must be taken before the next line turns the range into degrees. A range of pi
    // gives 220 / pi, about 70 pixels per radian, with 220 being half the width of the frame.
    v.angleScale = 220.0 / v.angleRange;
    v.angleRange = v.angleRange / pi * 180.0;

    // The divisors are the potential energies between the lowest and the highest position of each
    // bob. Without gravity they are 0, so the scales are left as they stand.
    if (p.g != 0.0) {
        v.epotInnerScale = 316.0 / (2.0 * p.m1 * p.g * p.l1);
        v.epotOuterScale = 316.0 / (2.0 * p.m2 * p.g * (p.l1 + p.l2));
    }
    if (model::initialConditions.phiDot0 != 0.0) {
        v.ekinInnerScale = 440.0 / (0.5 * p.m1 * p.l1 * p.l1 * (s.phiDot * s.phiDot));
    } else {
        // A start at rest offers no kinetic energy to scale by; 22 pixels per joule make the axis
        // of 440 pixels end at 20 J.
        v.ekinInnerScale = 22.0;
    }
    // One non-zero rate is enough for a divisor above 0: the sum equals m1/2 (l1 phiDot)^2 + m2/2
    // (l1 phiDot + l2 psiDot)^2. With masses and lengths of 1 and rates of 1 and -1 it is 0.5 J,
    // giving 880 pixels per joule.
    if (s.phiDot != 0.0 || s.psiDot != 0.0) {
        // The kinetic energy of slot 1 as if the rods were parallel.
        v.ekinOuterScale =
            440.0 / ((p.m1 + p.m2) * 0.5 * p.l1 * p.l1 * (s.phiDot * s.phiDot) +
                     0.5 * p.m2 * p.l2 * p.l2 * (s.psiDot * s.psiDot) + p.m2 * p.l1 * p.l2 * s.phiDot * s.psiDot);
    } else {
        v.ekinOuterScale = 22.0;
    }
    v.energyTimeScale = 316.0 / v.energyRef;
    // The two rods share 92 pixels in proportion to their lengths, so the stretched pendulum has
    // the same size for all parameters: lengths of 1 and 3 give 23 and 69 pixels.
    v.rod1Px = p.l1 * (92.0 / (p.l1 + p.l2));
    v.rod2Px = p.l2 * (92.0 / (p.l1 + p.l2));
    pendulumPicture = PendulumPicture{};
}

// The key set is stored, not looked up at each key, so a change of the view or of the Poincaré
// saveToFile setting takes effect only after another call.
void SetViewTexts() {
    // A unit of degrees is the language's; the others are the same in both.
    struct Texts {
        TextId title;
        const char* xUnit;
        const char* yUnit;
    };
    // A null pointer marks the unit of degrees; it must be tested before a string_view is made of
    // it, as the lambda below does.
    constexpr const char* kDegrees = nullptr;
    // The rows are in the order of the ViewMode values, because the value itself is the index; a
    // new view needs its row at the matching place.
    static constexpr Texts kTexts[] = {
        {TextId::TitlePendulum, kDegrees, kDegrees},
        {TextId::TitlePhaseInner, kDegrees, " [1/s]"},
        {TextId::TitlePhaseOuter, kDegrees, " [1/s]"},
        {TextId::TitleEnergiesInner, "   [J]", "   [J]"},
        {TextId::TitleEnergiesOuter, "   [J]", "   [J]"},
        {TextId::TitleEnergies, "", ""},
        {TextId::TitleComparison, "", ""},
        {TextId::TitlePoincare, kDegrees, " [1/s]"},
    };
    static constexpr Texts kChaosTexts[] = {
        {TextId::TitleMotion, "", ""},
        {TextId::TitleButterfly, "", ""},
        {TextId::TitleMap, kDegrees, kDegrees},
    };
    const ViewMode view = CurrentView();
    // The later views have a table of their own, counted from PendulumMotion: that view takes row
    // 0 and ButterflyEffect row 1.
    const Texts& texts =
        view >= ViewMode::PendulumMotion ? kChaosTexts[int(view) - int(ViewMode::PendulumMotion)] : kTexts[int(view)];
    auto unit = [](const char* text) { return text == kDegrees ? Text(TextId::UnitDegrees) : std::string_view(text); };
    viewTexts.title = Text(texts.title);
    viewTexts.xUnit = unit(texts.xUnit);
    viewTexts.yUnit = unit(texts.yUnit);
    viewTexts.keySet = KeySetOf(view);
}

// The labels are text made from the scales of the moment, so they must be made again when a scale
// changes. angleRange is already in degrees here: a range of pi gives "-180.00" and "180.00".
void MakeAxisLabels() {
    const ViewScales& v = viewScales;
    ViewTexts& t = viewTexts;
    switch (CurrentView()) {
    case ViewMode::DoublePendulum:
        t.xMinLabel = FixedText(-v.angleRange, 6, 2);
        t.xMaxLabel = FixedText(v.angleRange, 6, 2);
        t.yMinLabel = FixedText(-v.angleRange, 6, 2);
        t.yMaxLabel = FixedText(v.angleRange, 6, 2);
        break;
    case ViewMode::PhaseSpaceInner:
    case ViewMode::PhaseSpaceOuter:
        t.xMinLabel = FixedText(-v.angleRange, 6, 2);
        t.xMaxLabel = FixedText(v.angleRange, 6, 2);
        t.yMinLabel = FixedText(-v.omegaRange, 10, 5);
        t.yMaxLabel = FixedText(v.omegaRange, 10, 5);
        break;
    case ViewMode::EnergiesInner:
        t.xMinLabel = "0";
        // The scale turned round gives the energy at the end of the axis: 440 pixels at 22 pixels
        // per joule are 20 J.
        t.xMaxLabel = FixedText(440.0 / v.ekinInnerScale, 10, 5);
        t.yMinLabel = "0";
        t.yMaxLabel = FixedText(440.0 / v.epotInnerScale, 10, 5);
        break;
    case ViewMode::EnergiesOuter:
        t.xMinLabel = "0";
        t.xMaxLabel = FixedText(440.0 / v.ekinOuterScale, 10, 5);
        t.yMinLabel = "0";
        t.yMaxLabel = FixedText(440.0 / v.epotOuterScale, 10, 5);
        break;
    default:
        // viewTexts outlives a view, so the labels are emptied here or those of the view before
        // would be drawn again.
        t.xMinLabel = "";
        t.xMaxLabel = "";
        t.yMinLabel = "";
        t.yMaxLabel = "";
        break;
    }
}

// The order matters: DrawBackground wipes the whole screen and the buttons, so it comes before the
// rest, and DrawEnergyLabels may set lastCells again, so the reset has to precede it.
void DrawFrame() {
    // A fresh screen: no read-out has a number on it.
    for (NumberReadout* readout :
         {&totalEnergyReadout, &stateEnergyReadout, &comparisonEnergyReadouts[0], &comparisonEnergyReadouts[1],
          &comparisonEnergyReadouts[2], &comparisonEnergyReadouts[3]}) {
        readout->lastCells = 0;
    }
    DrawBackground();
    DrawAxes();
    DrawKeyLegend();
    DrawEnergyLabels();
    // The panel and the pendulum picture use the same box, so only one of them can be there.
    if (ViewHasParameterPanel(CurrentView()) && !model::runFlags.pendulumShown) {
        DrawParameterPanel();
    }
}

void DrawBackground() {
    // The tap areas belong to the old picture; DrawKeyLegend adds those of the new one.
    ClearScreenButtons();
    draw::ClearScreen();
    draw::FillBar(0, 0, 639, 349, colour::kBlack);
    draw::FillBar(0, 0, 639, 349, kBackground);
    draw::DrawRectangle(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, colour::kBlack);
    draw::DrawRectangle(452, 1, 638, 141, colour::kBlack);    // picture box
    draw::DrawRectangle(452, 143, 638, 164, colour::kBlack);  // energy box
    draw::DrawRectangle(452, 166, 638, 334, colour::kBlack);  // legend box
    draw::DrawRectangle(1, 336, 638, 348, colour::kBlack);    // status line
}

void DrawAxes() {
    const ViewTexts& t = viewTexts;
    draw::DrawText(10, 9, t.title, colour::kBlack);
    draw::DrawText(324, 335, t.xMaxLabel, colour::kBlack);
    draw::DrawText(10, 335, t.xMinLabel, colour::kBlack);
    draw::DrawTextVertical(9, 137, t.yMaxLabel, colour::kBlack);
    draw::DrawTextVertical(9, 335, t.yMinLabel, colour::kBlack);
    draw::DrawText(396, 335, t.xUnit, colour::kBlack);
    draw::DrawTextVertical(9, 57, t.yUnit, colour::kBlack);

    const ViewMode view = CurrentView();
    switch (view) {
    case ViewMode::DoublePendulum:
    case ViewMode::PhaseSpaceInner:
    case ViewMode::PhaseSpaceOuter:
        // The axes cross at x 230, y 167, the middle of the frame (10 + 220 and 9 + 158), where
        // angle and rate are 0.
        draw::DrawLine(10, 167, 450, 167, colour::kBlack);
        draw::DrawLine(230, 9, 230, 325, colour::kBlack);
        if (view == ViewMode::DoublePendulum) {
            draw::DrawText(426, 177, "Phi", colour::kBlack);
            draw::DrawText(235, 19, "Psi", colour::kBlack);
        } else if (view == ViewMode::PhaseSpaceInner) {
            draw::DrawText(235, 19, "d(Phi)/dt", colour::kBlack);
            draw::DrawText(426, 177, "Phi", colour::kBlack);
        } else {
            draw::DrawText(235, 19, "d(Psi)/dt", colour::kBlack);
            draw::DrawText(426, 177, "Psi", colour::kBlack);
        }
        break;
    case ViewMode::EnergiesInner:
    case ViewMode::EnergiesOuter:
        draw::DrawText(417, 324, "Ekin", colour::kBlack);
        draw::DrawTextVertical(20, 42, "Epot", colour::kBlack);
        break;
    case ViewMode::IndividualEnergies:
        // Three lines split the 316 pixels of height into four strips of 79; each label starts at
        // the foot of its strip.
        draw::DrawLine(10, 246, 450, 246, colour::kBlack);
        draw::DrawLine(10, 167, 450, 167, colour::kBlack);
        draw::DrawLine(10, 88, 450, 88, colour::kBlack);
        draw::DrawTextVertical(9, 325, "Epot1", colour::kBlue);
        draw::DrawTextVertical(9, 246, "Epot2", colour::kRed);
        draw::DrawTextVertical(9, 167, "Ekin1", colour::kBlue);
        draw::DrawTextVertical(9, 88, "Ekin2", colour::kRed);
        break;
    case ViewMode::PoincareMap:
        // The bar stays one pixel inside the frame on each side, so the outline survives.
        draw::FillBar(11, 10, 449, 324, colour::kBlack);  // the map is drawn on black
        break;
    case ViewMode::PendulumMotion:
    case ViewMode::ButterflyEffect:
        DrawChaosFrame();
        break;
    default:
        break;
    }
}

void DrawKeyLegend() {
    draw::DrawText(455, 334, Text(TextId::LegendMainMenu), colour::kBlack);
    // The second value of a key tells whether it is an extended key: Escape is a plain character,
    // Alt-L below is sent by its scan code.
    AddTextButton(455, 334, Text(TextId::LegendMainMenu), {ctrl::kEscape, false});
    // The link key acts on every screen; its line takes a row the view's
    // own keys leave free.
    const double linkY = viewTexts.keySet['s'] ? 274 : 304;
    // Row 274 belongs to n and row 304 to s, so a view with s must not have n as well, or the
    // link's line would cover it.
    draw::DrawText(455, linkY, Text(TextId::LegendLink), colour::kBlack);
    AddTextButton(455, linkY, Text(TextId::LegendLink), {platform::console::scan::kAltL, true});
    // The two tables differ in length and so in type; as spans they can go through the same loop.
    const std::span<const LegendEntry> legend =
        CurrentView() == ViewMode::ChaosMap ? std::span<const LegendEntry>(kMapLegend) : kLegend;
    for (const LegendEntry& entry : legend) {
        if (viewTexts.keySet[uint8_t(entry.key)]) {
            draw::DrawText(455, entry.y, Text(entry.text), colour::kBlack);
            // The delay line names ten keys, not one.
            if (entry.key != '\0') {
                AddTextButton(455, entry.y, Text(entry.text), {uint8_t(entry.key), false});
            }
        }
    }
}

void DrawEnergyLabels() {
    const ViewMode view = CurrentView();
    if (view == ViewMode::PoincareMap) {
        draw::DrawText(455, 153, Text(TextId::EnergyConstant), colour::kBlack);
        draw::DrawText(614, 163, "[J]", colour::kBlack);
        // The energy of a Poincaré run is written once with the frame. Its length goes into
        // lastCells so that a later Show or Erase of the read-out removes this text too.
        const std::string energy = FittedText(model::poincareSettings.energy, 15, 5, stateEnergyReadout.cells);
        draw::DrawText(455, 163, energy, colour::kBlack);
        stateEnergyReadout.lastCells = int(energy.size());
    }
    // The Poincaré runs keep their own label when the read-out is on.
    if (model::runFlags.energyShown && view != ViewMode::AlgorithmComparison && view != ViewMode::PoincareMap) {
        draw::DrawText(454, 153, Text(TextId::TotalEnergy), colour::kBlack);
        draw::DrawText(614, 163, "[J]", colour::kBlack);
    }
}

// The bar ends one pixel inside the picture box, whose outline runs from 452 to 638 and from 1 to
// 141.
void ClearPictureBox() { draw::FillBar(kPanelLeft, 2, 637, 140, kBackground); }

void DrawParameterPanel() {
    const model::PendulumParams& p = model::pendulumParams;
    draw::DrawText(kPanelLeft, 15, Text(TextId::PanelParameters), colour::kBlack);
    ParameterLine(30, " m1 : ", p.m1, "[kg]");
    ParameterLine(40, " m2 : ", p.m2, "[kg]");
    ParameterLine(55, " l1 : ", p.l1, "[m]");
    ParameterLine(65, " l2 : ", p.l2, "[m]");
    ParameterLine(80, "  g : ", p.g, "[m/s^2]");
}

void ShowTotalEnergy() {
    const double energy = model::KineticEnergyInner() + model::KineticEnergyOuter() + model::PotentialEnergyInner() +
                          model::PotentialEnergyOuter();
    // With 10 decimals in 20 cells, up to 9 characters fit before the point, a minus sign
    // included; larger values appear in the E-format.
    totalEnergyReadout.Show(energy, 15, 10);
}

void ShowStateEnergy() {
    const model::PendulumState& s = model::slotState[1];
    stateEnergyReadout.Show(model::KineticEnergy(s) + model::PotentialEnergy(s), 15, 5);
}

void DrawColourKey() {
    const model::PoincareSettings& settings = model::poincareSettings;
    if (settings.autoColour) {
        return;
    }
    // The colours are indexed from 1 to 10, so element 0 is not used here. Number 1 stands at x
    // 420 and number 10 at x 600.
    for (int i = 10; i >= 1; --i) {
        ShowStatus(std::to_string(i), settings.orbitColours[i], 20 * i + 400);
    }
}

// yTop maps to row 9 and yBottom to row 325, which turns the upward y axis into screen rows. In a
// window of -180 to 180 by -4 to 4, the point (0, 2) lands at x 230, y 88.
void PlotInFrame(double x, double y, const PlotWindow& window, int16_t colour) {
    const double px = (x - window.xLeft) * 440.0 / (window.xRight - window.xLeft) + 10.0;
    const double py = (y - window.yTop) * 316.0 / (window.yBottom - window.yTop) + 9.0;
    // The strict comparisons keep points off the outline, and they are false for a NaN, so a point
    // without a valid position is not drawn.
    if (py > 9.0 && py < 325.0 && px > 10.0 && px < 450.0) {
        draw::DrawPoint(px, py, colour);
    }
}

}  // namespace views
