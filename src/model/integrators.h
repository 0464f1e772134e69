// The four integrators that advance a PendulumState in time, the dispatch of
// slot 1 to the selected one, the start of the slots and the commit of a
// computed state. Every step reads a state s and writes a complete new state
// n; s is never changed.
#pragma once

#include <cstdint>
#include <numbers>

#include "model/equations.h"
#include "model/state.h"

namespace model {

// The step control of RungeKuttaAdaptedStep. A step found in one call is the
// first one tried in the next; the record is reset at the start of every run
// and of every Poincaré computation only. The views use the program-wide
// instance; an orbit computed on a thread of its own has its own record.
struct AdaptiveStepControl {
    std::int16_t stepExponent = 0;  // k: the adaptive step is 2^k times stepSize
    double adaptiveStep = 0.0;      // s, the current step
    double errorHigh = 0.0;         // J, a step with a larger energy change is halved
    double errorLow = 0.0;          // J, a step with a smaller energy change is doubled
};

inline AdaptiveStepControl adaptiveStepControl;

// stepExponent 0, adaptiveStep = stepSize, errorHigh = tolerance,
// errorLow = 0.01 * tolerance.
void ResetAdaptiveStepControl(AdaptiveStepControl& control);
void ResetAdaptiveStepControl();
// stepExponent - 1 or + 1, then adaptiveStep = exp(stepExponent * ln 2) * stepSize.
void HalveStep(AdaptiveStepControl& control);
void DoubleStep(AdaptiveStepControl& control);
void HalveStep();
void DoubleStep();

// One semi-implicit Euler step of length stepSize.
void EulerStep(PendulumState s, PendulumState& n);
// One Leapfrog step of length stepSize.
void LeapfrogStep(const PendulumState& s, PendulumState& n);
// One classical fourth-order Runge-Kutta step of the given length, with the
// program-wide motion coefficients or with the ones given.
void RungeKuttaStep(PendulumState s, PendulumState& n, double step);
void RungeKuttaStep(const MotionCoefficients& c, PendulumState s, PendulumState& n, double step);
// The number of steps of a fixed-step method over the duration: a quotient
// a hair off a whole number (0.3 / 0.003) counts as that number, any other
// is rounded up.
long FixedStepCount(double duration, double stepSize);
// One accepted Runge-Kutta step of the length the energy control chooses; n.t
// tells how far it went. Besides the control it only reads the parameters,
// the settings and the motion coefficients, which no run changes, so steps
// with different controls may run on different threads.
void RungeKuttaAdaptedStep(PendulumState s, PendulumState& n, AdaptiveStepControl& control);
// The same with the program-wide control.
void RungeKuttaAdaptedStep(PendulumState s, PendulumState& n);

// Steps slot 1 of slotState into slot 1 of slotNext with the selected method.
void StepSlot();
// Into (-pi, pi]: the two tests run one after the other, so pi itself goes
// to -pi and back to pi, and a NaN fails both and stays NaN.
inline double WrapAngle(double angle) {
    constexpr double pi = std::numbers::pi;
    if (angle >= pi) {
        angle = angle - 2.0 * pi;
    }
    if (angle <= -pi) {
        angle = angle + 2.0 * pi;
    }
    return angle;
}

// dest = src, then both angles of dest wrapped into (-pi, pi]. Inline: the
// orbits of the maps commit after every step.
inline void CommitState(PendulumState& dest, const PendulumState& src) {
    dest = src;
    dest.phi = WrapAngle(dest.phi);
    dest.psi = WrapAngle(dest.psi);
}
// All four slots of slotState from InitialConditions (degrees to radians),
// and slotNext equal to slotState.
void InitSlots();

}  // namespace model
