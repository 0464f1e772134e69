// Crossing test, refinement and plotting of the surface of section.
#include "poincare/section.h"

#include <cmath>
#include <numbers>

#include "model/integrators.h"
#include "views/layouts.h"

namespace poincare {
namespace {

// The refinement ends when psi is this close to zero (radians), or after
// this many iterations.
constexpr double kSectionTolerance = 0.0001;
constexpr int kMaxRefinements = 30;

}  // namespace

MapWindow DefaultWindow() {
    const views::ViewScales& v = views::viewScales;
    return {-v.angleRange, v.angleRange, -v.omegaRange, v.omegaRange};
}

int16_t OrbitColour(int index) {
    const auto& colours = model::poincareSettings.orbitColours;
    return index >= 1 && index <= colours.count ? colours[index] : kDefaultOrbitColour;
}

void PlotInFrame(double x, double y, const MapWindow& window, int16_t colour) {
    views::PlotInFrame(x, y, views::PlotWindow{window.xMin, window.xMax, window.yMin, window.yMax}, colour);
}

// A bisection on the step width from the last state before the section: a
// step that falls short becomes the new start, one that overshoots is tried
// again from the same start with half the width. Always the classical
// Runge-Kutta step, whatever method is selected; the step control of the
// adaptive method is not touched.
model::PendulumState RefineCrossing(model::PendulumState before, model::PendulumState after, double h) {
    model::PendulumState a = before;
    model::PendulumState b = after;
    if (a.psi == 0.0) {
        return a;  // the state before the step already lies on the section
    }
    for (int i = 0; std::abs(b.psi) > kSectionTolerance && i < kMaxRefinements; ++i) {
        if (a.psi * b.psi >= 0.0) {
            model::CommitState(a, b);
        } else {
            h = h / 2.0;
        }
        model::RungeKuttaStep(a, b, h);
    }
    return b;
}

// The exact 2^k times the step. The integrator's own adaptive step is
// exp(k ln 2) times it (model/integrators.cpp), which can differ in the last
// bit; the pinned maps depend on both forms as they are.
double RefinementStep(const model::AdaptiveStepControl& control) {
    return std::ldexp(model::integrationSettings.stepSize, control.stepExponent);
}

void PlotSectionPoint(const model::PendulumState& crossing, const MapWindow& window, int16_t colour) {
    // The refined state is not wrapped again: its phi may lie slightly
    // beyond +-pi and then falls outside a +-180 degree window.
    PlotInFrame(crossing.phi * 180.0 / std::numbers::pi, crossing.phiDot, window, colour);
}

void PlotCrossing(const model::PendulumState& before, const model::PendulumState& after, double h,
                  const MapWindow& window) {
    PlotSectionPoint(RefineCrossing(before, after, h), window, OrbitColour(model::poincareSettings.colourIndex));
}

}  // namespace poincare
