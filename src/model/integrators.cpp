// The integrators of the double pendulum. All of them evaluate the
// accelerations of equations.h exactly as written there; the operations of
// each step and their order are part of the program's results.
#include "model/integrators.h"

#include <cmath>
#include <numbers>

#include "model/equations.h"
#include "model/runge_kutta.h"

namespace model {

MotionModel ProgramMotion() {
    const IntegrationSettings& settings = integrationSettings;
    return {pendulumParams, MotionCoefficientsOf(pendulumParams), settings.method, settings.stepSize,
            settings.tolerance};
}

void ResetAdaptiveStepControl(AdaptiveStepControl& control, const MotionModel& motion) {
    control.stepExponent = 0;
    control.adaptiveStep = motion.stepSize;
    control.errorHigh = motion.tolerance;
    control.errorLow = 0.01 * motion.tolerance;
    control.stepSize = motion.stepSize;
}

namespace {

// ln 2 = kLn2High + kLn2Low to 90 bits; kLn2High has 37 bits, so k kLn2High
// is exact for every 16-bit k.
constexpr double kLn2High = 0x1.62e42fefap-1;
constexpr double kLn2Low = 0x1.cf79abc9e3b3ap-40;

// exp(y) for y = k ln 2 rounded to a double, rounded correctly, the same on
// every machine (C libraries differ in the last bit). exp(y) = 2^k exp(delta)
// with delta = y - k ln 2 below 2^-38, where exp(delta) = 1 + delta + delta^2 / 2
// to far more than a double holds.
double ExpOfMultipleOfLn2(int k) {
    const double y = k * std::numbers::ln2;
    const double delta = (y - k * kLn2High) - k * kLn2Low;
    return std::ldexp(1.0 + (delta + 0.5 * delta * delta), k);
}

// The step is recomputed from the exponent rather than halved or doubled in
// place, so that it returns to exactly stepSize when the exponent does.
// exp(k ln 2) is not exactly 2^k (it can differ in the last bit), and the
// pinned runs depend on this form: the refinement step of the section
// (poincare/section.cpp) is the exact std::ldexp on purpose, and neither
// may be rewritten as the other.
void ApplyStepExponent(AdaptiveStepControl& control) {
    control.adaptiveStep = ExpOfMultipleOfLn2(control.stepExponent) * control.stepSize;
}

}  // namespace

void HalveStep(AdaptiveStepControl& control) {
    --control.stepExponent;
    ApplyStepExponent(control);
}

void DoubleStep(AdaptiveStepControl& control) {
    ++control.stepExponent;
    ApplyStepExponent(control);
}

// Semi-implicit Euler: the velocities advance with the accelerations at s,
// the angles then with the new velocities,
//   w' = w + h a(s),   q' = q + h w'.
// It is of first order in h.
void EulerStep(const MotionModel& motion, PendulumState s, PendulumState& n) {
    const MotionCoefficients& c = motion.coefficients;
    const double h = motion.stepSize;
    const AccelerationTerms terms = ComputeAccelerationTerms(c, s.phi, s.psi, s.phiDot, s.psiDot);
    const double stepOverDet = h / terms.det;
    PendulumState next;
    next.phiDot = (terms.cd * terms.termB - c.a2 * terms.termA) * stepOverDet + s.phiDot;
    next.psiDot = (terms.cd * terms.termA - c.a1 * terms.termB) * stepOverDet + s.psiDot;
    next.phi = next.phiDot * h + s.phi;
    next.psi = next.psiDot * h + s.psi;
    next.t = s.t + h;
    n = next;
}

// Leapfrog: the angles advance with the old velocities, the velocities then
// with the accelerations at the new angles (and the old velocities, since
// the forces of the double pendulum depend on them),
//   q' = q + h w,   w' = w + h a(q', w).
// Angles and velocities belong to the same time: the method starts from the
// same state as the other methods, not from a staggered velocity, so that
// the comparison view measures all four from one energy.
void LeapfrogStep(const MotionModel& motion, const PendulumState& s, PendulumState& n) {
    const MotionCoefficients& c = motion.coefficients;
    const double h = motion.stepSize;
    PendulumState next;
    next.t = s.t + h;
    next.phi = h * s.phiDot + s.phi;
    next.psi = h * s.psiDot + s.psi;
    const AccelerationTerms terms = ComputeAccelerationTerms(c, next.phi, next.psi, s.phiDot, s.psiDot);
    next.phiDot = (-c.a2 * terms.termA + terms.cd * terms.termB) * h / terms.det + s.phiDot;
    next.psiDot = (-c.a1 * terms.termB + terms.cd * terms.termA) * h / terms.det + s.psiDot;
    n = next;
}

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Read once at start; a plain flag costs the step less than a guarded
// local static. A step before it is set (from another file's static
// initialisation) takes the scalars, with the same bits.
const bool hasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// The step on four lanes where the processor has AVX2 and the arguments
// allow, else on scalars: the same bits either way.
[[gnu::always_inline]] inline void RungeKuttaStepInline(const MotionCoefficients& c, const PendulumState& s,
                                                        PendulumState& n, double step) {
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2 && RungeKuttaStepOn4Lanes(c, s, n, step)) {
        return;
    }
#endif
    RungeKuttaStepOnScalars(c, s, n, step);
}

}  // namespace

void RungeKuttaStepOnScalars(const MotionCoefficients& c, const PendulumState& s, PendulumState& n, double step) {
    auto accelerations = [&c](double phi, double psi, double phiDot, double psiDot) {
        return Accelerations(c, phi, psi, phiDot, psiDot);
    };
    RungeKuttaStepWith(s, n, step, accelerations);
}

void RungeKuttaStep(const MotionCoefficients& c, PendulumState s, PendulumState& n, double step) {
    RungeKuttaStepInline(c, s, n, step);
}

long FixedStepCount(double duration, double stepSize) {
    const double quotient = duration / stepSize;
    const double nearest = std::round(quotient);
    if (std::abs(quotient - nearest) <= 1e-9 * nearest) {
        return long(nearest);
    }
    return long(std::ceil(quotient));
}

// Runge-Kutta with the step controlled by the change of total energy, which
// the exact motion conserves. A trial step whose energy changes by more than
// errorHigh is halved and tried again until it passes; one whose energy
// changes by less than errorLow is doubled as long as the doubled trial stays
// below errorLow, and the first doubled trial at or above errorLow is taken,
// or the last one below it when a doubled trial fails errorHigh. A failed
// doubling leaves the step at the doubled value for the next call.
//
// Two endings guard the degenerate cases in which these rules alone would
// go on for ever. An energy change that is not a number (the state or the
// coefficients hold infinities or NaN, as after a zero mass or length)
// counts as too large; with no earlier trial to fall back on, the trial is
// taken as it is, since no step size makes it a number. And a step that
// would double beyond the largest finite double (an exact equilibrium,
// whose energy never changes) is not doubled: the current trial is taken
// and the step stays as it was.
void RungeKuttaAdaptedStep(const MotionModel& motion, PendulumState s, PendulumState& n, AdaptiveStepControl& control) {
    enum class Mode { None, Halved, Doubled };
    // Copies of what no step changes: held in registers, with their
    // products computed once, rather than read again after every store.
    const PendulumParams params = motion.params;
    const MotionCoefficients coefficients = motion.coefficients;
    const double kineticBefore = KineticEnergy(params, s);
    const double potentialBefore = PotentialEnergy(params, s);
    Mode mode = Mode::None;
    PendulumState trial;
    PendulumState saved;
    for (;;) {
        RungeKuttaStepInline(coefficients, s, trial, control.adaptiveStep);
        const double error =
            std::abs(KineticEnergy(params, trial) + PotentialEnergy(params, trial) - kineticBefore - potentialBefore);
        if (error > control.errorHigh || std::isnan(error)) {
            if (mode == Mode::Doubled) {
                n = saved;
                return;
            }
            if (std::isnan(error)) {
                n = trial;
                return;
            }
            HalveStep(control);
            mode = Mode::Halved;
        } else if (error >= control.errorLow || mode == Mode::Halved) {
            n = trial;
            return;
        } else {
            DoubleStep(control);
            if (!std::isfinite(control.adaptiveStep)) {
                HalveStep(control);
                n = trial;
                return;
            }
            saved = trial;
            mode = Mode::Doubled;
        }
    }
}

// Gauss-Legendre of order 4, the two-stage implicit Runge-Kutta method on
// the nodes of Gauss's quadrature, c = 1/2 -+ sqrt(3)/6:
//   K1 = f(y + h (a11 K1 + a12 K2)),   K2 = f(y + h (a21 K1 + a22 K2)),
//   y' = y + h/2 (K1 + K2),
// with a11 = a22 = 1/4, a12 = 1/4 - sqrt(3)/6, a21 = 1/4 + sqrt(3)/6. Its
// coefficients satisfy b_i a_ij + b_j a_ji = b_i b_j, which makes it
// symplectic for every Hamiltonian system, the double pendulum's
// non-separable one included: its energy error oscillates but does not
// grow. The stages are found by fixed-point iteration from K1 = K2 = f(y),
// each new K1 used at once for K2 (Gauss-Seidel), kGaussLegendreIterations
// times; the error shrinks by about h |a| L an iteration, L the largest
// rate of the Jacobian (tangent.h).
void GaussLegendreStages(const MotionCoefficients& c, const PendulumState& s, double h, PhaseVector<double>& k1,
                         PhaseVector<double>& k2) {
    const PhaseVector<double> y{s.phi, s.psi, s.phiDot, s.psiDot};
    auto rate = [&c](const PhaseVector<double>& p) {
        const AngularAccelerations a = Accelerations(c, p.phi, p.psi, p.phiDot, p.psiDot);
        return PhaseVector<double>{p.phiDot, p.psiDot, a.phiDDot, a.psiDDot};
    };
    k1 = rate(y);
    k2 = k1;
    for (int i = 0; i < kGaussLegendreIterations; ++i) {
        k1 = rate(GaussLegendrePoint(y, h, kGaussLegendreA11, k1, kGaussLegendreA12, k2));
        k2 = rate(GaussLegendrePoint(y, h, kGaussLegendreA21, k1, kGaussLegendreA22, k2));
    }
}

void GaussLegendreStep(const MotionModel& motion, const PendulumState& s, PendulumState& n) {
    const double h = motion.stepSize;
    PhaseVector<double> k1;
    PhaseVector<double> k2;
    GaussLegendreStages(motion.coefficients, s, h, k1, k2);
    const double half = h / 2.0;
    PendulumState next;
    next.t = s.t + h;
    next.phi = (k1.phi + k2.phi) * half + s.phi;
    next.psi = (k1.psi + k2.psi) * half + s.psi;
    next.phiDot = (k1.phiDot + k2.phiDot) * half + s.phiDot;
    next.psiDot = (k1.psiDot + k2.psiDot) * half + s.psiDot;
    n = next;
}

void StepWithMethod(const MotionModel& motion, const PendulumState& s, PendulumState& n, AdaptiveStepControl& control) {
    switch (motion.method) {
    case IntegrationMethod::Euler:
        EulerStep(motion, s, n);
        break;
    case IntegrationMethod::Leapfrog:
        LeapfrogStep(motion, s, n);
        break;
    case IntegrationMethod::RungeKuttaSimple:
        RungeKuttaStep(motion.coefficients, s, n, motion.stepSize);
        break;
    case IntegrationMethod::RungeKuttaAdapted:
        RungeKuttaAdaptedStep(motion, s, n, control);
        break;
    case IntegrationMethod::GaussLegendre:
        GaussLegendreStep(motion, s, n);
        break;
    }
}

void StepSlot(const MotionModel& motion) { StepWithMethod(motion, slotState[1], slotNext[1], adaptiveStepControl); }

PendulumState StartState(const InitialConditions& ic) {
    PendulumState start;
    start.t = ic.t0;
    start.phi = ic.phi0 / 180.0 * std::numbers::pi;
    start.psi = ic.psi0 / 180.0 * std::numbers::pi;
    start.phiDot = ic.phiDot0;
    start.psiDot = ic.psiDot0;
    return start;
}

void InitSlots() {
    const PendulumState start = StartState(initialConditions);
    for (PendulumState& slot : slotState) {
        slot = start;
    }
    slotNext = slotState;
}

}  // namespace model
