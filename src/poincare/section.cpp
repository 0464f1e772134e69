// Crossing test and refinement of the surface of section.
#include "poincare/section.h"

#include <cmath>

#include "model/integrators.h"

namespace poincare {
namespace {

// The refinement ends when psi is this close to zero (radians), or after
// this many iterations.
constexpr double kSectionTolerance = 0.0001;
constexpr int kMaxRefinements = 30;

}  // namespace

// A bisection on the step width from the last state before the section: a
// step that falls short becomes the new start, one that overshoots is tried
// again from the same start with half the width. Always the classical
// Runge-Kutta step, whatever method is selected; the step control of the
// adaptive method is not touched.
model::PendulumState RefineCrossing(const model::MotionCoefficients& c, model::PendulumState before,
                                    model::PendulumState after, double h) {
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
        model::RungeKuttaStep(c, a, b, h);
    }
    return b;
}

// The exact 2^k times the step. The integrator's own adaptive step is
// exp(k ln 2) times it (model/integrators.cpp), which can differ in the last
// bit; the pinned maps depend on both forms as they are.
double RefinementStep(const model::AdaptiveStepControl& control) {
    return std::ldexp(control.stepSize, control.stepExponent);
}

}  // namespace poincare
