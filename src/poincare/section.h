// The surface of section of the Poincaré maps: psi = 0 (the outer rod along
// the downward vertical), crossed while the outer bob moves in the positive
// x direction. Each crossing is a point (phi in degrees, dphi/dt in 1/s) of
// the map plane, the phase plane of the inner rod; map_drawing.h draws it.
#pragma once

#include <cstdint>
#include <optional>

#include "model/integrators.h"
#include "model/state.h"
#include "model/trig.h"

namespace poincare {

// The part of the map plane shown in the plot frame.
struct MapWindow {
    double xMin = 0.0;  // degrees of phi at the left edge
    double xMax = 0.0;  // degrees, right edge
    double yMin = 0.0;  // 1/s of dphi/dt at the bottom edge
    double yMax = 0.0;  // 1/s, top edge

    friend bool operator==(const MapWindow&, const MapWindow&) = default;
};

// A crossing lies between the two states: psi changed sign (or one of them
// is exactly 0), and the outer bob of the pendulum p moves in +x at the
// state before.
inline bool IsSectionCrossing(const model::PendulumParams& p, const model::PendulumState& before,
                              const model::PendulumState& after) {
    // The horizontal velocity of the outer bob at psi = 0,
    // l1 cos(phi) dphi/dt + l2 dpsi/dt, divided by l2.
    return before.psi * after.psi <= 0.0 &&
           (p.l1 / p.l2) * before.phiDot * model::Cos(before.phi) + before.psiDot > 0.0;
}

// The state on the section that the refinement of a crossing finds, with h
// the step width to refine with, for the motion's coefficients. Neither
// state is changed.
model::PendulumState RefineCrossing(const model::MotionCoefficients& c, model::PendulumState before,
                                    model::PendulumState after, double h);

// The step width a crossing is refined with: the adaptive method's step
// width after the step that found it, 2^stepExponent * stepSize.
double RefinementStep(const model::AdaptiveStepControl& control);

// One step of an orbit of the map: the energy-controlled Runge-Kutta step
// from before into after with the orbit's step control, and, when it
// crossed the section, the refined crossing. The state is not committed.
// The interactive runs pass slot 1 and the program-wide control; orbits
// with controls of their own may step on different threads.
// Inline, as the orbits of the batch commands call it for every step.
inline std::optional<model::PendulumState> StepOrbit(const model::MotionModel& motion,
                                                     const model::PendulumState& before, model::PendulumState& after,
                                                     model::AdaptiveStepControl& control) {
    model::RungeKuttaAdaptedStep(motion, before, after, control);
    if (!IsSectionCrossing(motion.params, before, after)) {
        return std::nullopt;
    }
    return RefineCrossing(motion.coefficients, before, after, RefinementStep(control));
}

}  // namespace poincare
