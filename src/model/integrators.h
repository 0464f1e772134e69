// The integrators that advance a PendulumState in time, the dispatch of a
// step to the method given, the start of the slots and the commit of a
// computed state. Every step reads a state s and writes a complete new state
// n; s is never changed. A step reads nothing but its arguments (StepSlot
// the slots and the program-wide control too): the pendulum and the method
// come as a MotionModel, the program's from ProgramMotion.
#pragma once

#include <cstdint>
#include <numbers>

#include "model/equations.h"
#include "model/state.h"
#include "model/tangent.h"

namespace model {

// What a step depends on besides the state and the step control: the
// pendulum, its motion coefficients, the method and its step settings. The
// defaults are the program's start-up values; the coefficients are those of
// params when it is given alone.
struct MotionModel {
    PendulumParams params;
    MotionCoefficients coefficients = MotionCoefficientsOf(params);
    IntegrationMethod method = IntegrationMethod::RungeKuttaSimple;
    double stepSize = kDefaultStepSize;    // s, the base step h of every method
    double tolerance = kDefaultTolerance;  // J, energy change allowed per adaptive step
};

// The program's records as one motion: pendulumParams with its
// coefficients, the method and step settings of integrationSettings.
MotionModel ProgramMotion();

// The step control of RungeKuttaAdaptedStep. A step found in one call is the
// first one tried in the next; the record is reset at the start of every run
// and of every Poincaré computation only. The views use the program-wide
// instance; an orbit computed on a thread of its own has its own record.
struct AdaptiveStepControl {
    std::int16_t stepExponent = 0;  // k: the adaptive step is 2^k times stepSize
    double adaptiveStep = 0.0;      // s, the current step
    double errorHigh = 0.0;         // J, a step with a larger energy change is halved
    double errorLow = 0.0;          // J, a step with a smaller energy change is doubled
    double stepSize = 0.0;          // s, the base step the exponent scales

    friend bool operator==(const AdaptiveStepControl&, const AdaptiveStepControl&) = default;
};

inline AdaptiveStepControl adaptiveStepControl;

// stepExponent 0, adaptiveStep = stepSize, errorHigh = tolerance,
// errorLow = 0.01 * tolerance, with the motion's step settings.
void ResetAdaptiveStepControl(AdaptiveStepControl& control, const MotionModel& motion);
// stepExponent - 1 or + 1, then adaptiveStep = exp(stepExponent * ln 2) * stepSize.
void HalveStep(AdaptiveStepControl& control);
void DoubleStep(AdaptiveStepControl& control);

// One semi-implicit Euler step of length stepSize.
void EulerStep(const MotionModel& motion, PendulumState s, PendulumState& n);
// One Leapfrog step of length stepSize.
void LeapfrogStep(const MotionModel& motion, const PendulumState& s, PendulumState& n);
// One classical fourth-order Runge-Kutta step of the given length.
void RungeKuttaStep(const MotionCoefficients& c, PendulumState s, PendulumState& n, double step);
// The number of steps of a fixed-step method over the duration: a quotient
// a hair off a whole number (0.3 / 0.003) counts as that number, any other
// is rounded up.
long FixedStepCount(double duration, double stepSize);
// One accepted Runge-Kutta step of the length the energy control chooses; n.t
// tells how far it went. It changes nothing but the control, so steps with
// different controls may run on different threads.
void RungeKuttaAdaptedStep(const MotionModel& motion, PendulumState s, PendulumState& n, AdaptiveStepControl& control);

// One fourth-order Gauss-Legendre step of length stepSize: implicit and
// symplectic, so that the energy error stays bounded over long runs.
void GaussLegendreStep(const MotionModel& motion, const PendulumState& s, PendulumState& n);
// The fixed-point iterations of its stages: a fixed count, so that every
// machine computes the same numbers. At the default step the stages stop
// changing in their last bit after 6 to 9 iterations for velocities up to
// 12 1/s (the tolerance is the rounding itself); 14 leave a margin.
inline constexpr int kGaussLegendreIterations = 14;
// Its coefficients, 1/4 and 1/4 -+ sqrt(3)/6.
inline constexpr double kGaussLegendreA11 = 0.25;
inline constexpr double kGaussLegendreA12 = -0x1.3cd3a2c8198e2p-5;
inline constexpr double kGaussLegendreA21 = 0x1.13cd3a2c8198ep-1;
inline constexpr double kGaussLegendreA22 = 0.25;
// y + h (a k1 + b k2), where a stage is evaluated.
inline PhaseVector<double> GaussLegendrePoint(const PhaseVector<double>& y, double h, double a,
                                              const PhaseVector<double>& k1, double b, const PhaseVector<double>& k2) {
    return {(a * k1.phi + b * k2.phi) * h + y.phi, (a * k1.psi + b * k2.psi) * h + y.psi,
            (a * k1.phiDot + b * k2.phiDot) * h + y.phiDot, (a * k1.psiDot + b * k2.psiDot) * h + y.psiDot};
}
// The two stages of the step from s of length h, after the iterations.
void GaussLegendreStages(const MotionCoefficients& c, const PendulumState& s, double h, PhaseVector<double>& k1,
                         PhaseVector<double>& k2);

// One step of s into n with the motion's method, the adapted one with the
// control: the one dispatch of a step by method.
void StepWithMethod(const MotionModel& motion, const PendulumState& s, PendulumState& n, AdaptiveStepControl& control);
// Steps slot 1 of slotState into slot 1 of slotNext with the motion's
// method and the program-wide control.
void StepSlot(const MotionModel& motion);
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
// The state the initial conditions give (degrees to radians).
PendulumState StartState(const InitialConditions& ic);
// All four slots of slotState from initialConditions, and slotNext equal to
// slotState.
void InitSlots();

}  // namespace model
