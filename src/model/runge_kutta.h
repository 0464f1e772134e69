// The classical Runge-Kutta step of the model, written once for the two
// ways of evaluating its accelerations: on scalars (integrators.cpp), and on
// x86 processors with AVX2 with the sines and cosines of a stage's three
// arguments in the four lanes of one vector (integrators_avx2.cpp), which
// takes a third fewer operations. Both give the same bits.
#pragma once

#include "model/equations.h"
#include "model/state.h"

namespace model {

// The derivative of (phi, psi, phiDot, psiDot) at one stage; that of t is 1.
struct StageRate {
    double phiDot = 0.0;
    double psiDot = 0.0;
    double phiDDot = 0.0;
    double psiDDot = 0.0;
};

// The rate at the trial point s + stageStep * k; accelerations(phi, psi,
// phiDot, psiDot) gives the AngularAccelerations there.
template <class AccelerationsAt>
[[gnu::always_inline]] inline StageRate Stage(const PendulumState& s, double stageStep, const StageRate& k,
                                              AccelerationsAt& accelerations) {
    StageRate rate;
    const double phi = s.phi + stageStep * k.phiDot;
    const double psi = s.psi + stageStep * k.psiDot;
    rate.phiDot = s.phiDot + stageStep * k.phiDDot;
    rate.psiDot = s.psiDot + stageStep * k.psiDDot;
    const AngularAccelerations acc = accelerations(phi, psi, rate.phiDot, rate.psiDot);
    rate.phiDDot = acc.phiDDot;
    rate.psiDDot = acc.psiDDot;
    return rate;
}

[[gnu::always_inline]] inline double Combine(double k1, double k2, double k3, double k4, double sixth, double x) {
    return (k1 + 2.0 * k2 + 2.0 * k3 + k4) * sixth + x;
}

// Classical fourth-order Runge-Kutta on y = (t, phi, psi, phiDot, psiDot),
// y' = f(y) with t' = 1:
//   k1 = f(y),  k2 = f(y + h/2 k1),  k3 = f(y + h/2 k2),  k4 = f(y + h k3),
//   y' = y + h/6 (k1 + 2 k2 + 2 k3 + k4),
// with a local error of order h^5. The first stage is formed like the others
// from a zero rate, so it evaluates at s itself.
template <class AccelerationsAt>
[[gnu::always_inline]] inline void RungeKuttaStepWith(const PendulumState& s, PendulumState& n, double step,
                                                      AccelerationsAt& accelerations) {
    const double halfStep = step / 2.0;
    const StageRate k1 = Stage(s, halfStep, StageRate{}, accelerations);
    const StageRate k2 = Stage(s, halfStep, k1, accelerations);
    const StageRate k3 = Stage(s, halfStep, k2, accelerations);
    const StageRate k4 = Stage(s, step, k3, accelerations);
    const double sixth = step / 6.0;
    PendulumState next;
    // The rate of t is 1 at every stage: (1 + 2 + 2 + 1) * step / 6.
    next.t = (1.0 + 2.0 * 1.0 + 2.0 * 1.0 + 1.0) * sixth + s.t;
    next.phi = Combine(k1.phiDot, k2.phiDot, k3.phiDot, k4.phiDot, sixth, s.phi);
    next.psi = Combine(k1.psiDot, k2.psiDot, k3.psiDot, k4.psiDot, sixth, s.psi);
    next.phiDot = Combine(k1.phiDDot, k2.phiDDot, k3.phiDDot, k4.phiDDot, sixth, s.phiDot);
    next.psiDot = Combine(k1.psiDDot, k2.psiDDot, k3.psiDDot, k4.psiDDot, sixth, s.psiDot);
    n = next;
}

// The step with the accelerations on scalars.
void RungeKuttaStepOnScalars(const MotionCoefficients& c, const PendulumState& s, PendulumState& n, double step);

#if defined(__x86_64__) || defined(__i386__)
// The step with the sines and cosines in four lanes; needs AVX2. False,
// with n meaningless, when an argument lies beyond the sine's fast path
// (model/trig.h) or is NaN: the step on scalars then gives it.
bool RungeKuttaStepOn4Lanes(const MotionCoefficients& c, const PendulumState& s, PendulumState& n, double step);
#endif

}  // namespace model
