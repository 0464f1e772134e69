// Equations of motion and energies of the planar double pendulum: two point
// masses on massless rods, the inner rod hinged at a fixed pivot, the outer
// rod at the inner bob, no friction. Both angles are measured from the
// downward vertical. The accelerations are written out once here and used
// by every integrator; their operations and their order are part of the
// program's results (the views and the Poincaré maps depend on the exact
// numbers), so no term may be regrouped or simplified.
#pragma once

#include "model/state.h"
#include "model/trig.h"

namespace model {

// The coefficients of the equations of motion, computed from PendulumParams
// at the start of every run; the parameters cannot change during one.
struct MotionCoefficients {
    double a1 = 0.0;  // l1 * k, with k = (m1 + m2) / m2 / l2
    double b1 = 0.0;  // g * k
    double a2 = 0.0;  // l2 / l1
    double b2 = 0.0;  // g / l1
};

inline MotionCoefficients motionCoefficients;

void ComputeMotionCoefficients();
// The coefficients of the given pendulum.
MotionCoefficients MotionCoefficientsOf(const PendulumParams& p);

// The Lagrange equations of the double pendulum,
//   (m1 + m2) l1 phi'' + m2 l2 psi'' cos(phi - psi) + m2 l2 psiDot^2 sin(phi - psi) + (m1 + m2) g sin(phi) = 0,
//   l2 psi'' + l1 phi'' cos(phi - psi) - l1 phiDot^2 sin(phi - psi) + g sin(psi) = 0,
// divided by m2 l2 and by l1, form the linear system
//   a1 phi'' + cd psi'' = -A,   cd phi'' + a2 psi'' = -B,
// with d = phi - psi, sd = sin d, cd = cos d and the terms below. Its
// determinant det = a1 a2 - cd^2 is positive for positive masses, since
// a1 a2 = (m1 + m2) / m2 > 1 >= cd^2. The integrators combine these terms
// each in their own way.
struct AccelerationTerms {
    double cd = 0.0;
    double termA = 0.0;  // psiDot^2 sd + b1 sin(phi)
    double termB = 0.0;  // -(phiDot^2) sd + b2 sin(psi)
    double det = 0.0;
};

[[gnu::always_inline]] inline AccelerationTerms ComputeAccelerationTerms(const MotionCoefficients& c, double phi,
                                                                         double psi, double phiDot, double psiDot) {
    const double d = phi - psi;
    double sd = 0.0;
    double cd = 0.0;
    double sinPhi = 0.0;
    SinCosAndSin(d, phi, sd, cd, sinPhi);
    AccelerationTerms terms;
    terms.cd = cd;
    terms.termA = psiDot * psiDot * sd + c.b1 * sinPhi;
    terms.termB = -(phiDot * phiDot) * sd + c.b2 * Sin(psi);
    terms.det = c.a1 * c.a2 - cd * cd;
    return terms;
}

struct AngularAccelerations {
    double phiDDot = 0.0;
    double psiDDot = 0.0;
};

// phi'' = (cd B - a2 A) / det and psi'' = (cd A - a1 B) / det, Cramer's rule
// on the system above.
[[gnu::always_inline]] inline AngularAccelerations AccelerationsOfTerms(const MotionCoefficients& c,
                                                                        const AccelerationTerms& terms) {
    AngularAccelerations result;
    result.phiDDot = (terms.cd * terms.termB - c.a2 * terms.termA) / terms.det;
    result.psiDDot = (terms.cd * terms.termA - c.a1 * terms.termB) / terms.det;
    return result;
}
[[gnu::always_inline]] inline AngularAccelerations Accelerations(const MotionCoefficients& c, double phi, double psi,
                                                                 double phiDot, double psiDot) {
    return AccelerationsOfTerms(c, ComputeAccelerationTerms(c, phi, psi, phiDot, psiDot));
}

// The same with the program-wide coefficients; the adaptive step passes a
// copy of its own, which the compiler can keep in registers.
[[gnu::always_inline]] inline AccelerationTerms ComputeAccelerationTerms(double phi, double psi, double phiDot,
                                                                         double psiDot) {
    return ComputeAccelerationTerms(motionCoefficients, phi, psi, phiDot, psiDot);
}
[[gnu::always_inline]] inline AngularAccelerations Accelerations(double phi, double psi, double phiDot, double psiDot) {
    return Accelerations(motionCoefficients, phi, psi, phiDot, psiDot);
}

// The four energies of slot 1 of slotState, in joules; the zero of the
// potential energy is the rest position with both bobs straight down.
double KineticEnergyInner();    // "Ekin1"
double KineticEnergyOuter();    // "Ekin2"
double PotentialEnergyInner();  // "Epot1"
double PotentialEnergyOuter();  // "Epot2"

// Total kinetic and potential energy of any state. Their sum equals the sum
// of the four slot-1 energies up to rounding only, so each caller uses the
// sum its view is defined with.
// Inline: the step control evaluates both twice in every trial step, with a
// copy of the parameters; the versions without take the program-wide ones.
inline double KineticEnergy(const PendulumParams& p, PendulumState s) {
    const double inner = p.l1 * s.phiDot;
    const double outer = p.l2 * s.psiDot;
    return (p.m1 + p.m2) * 0.5 * (inner * inner) + 0.5 * p.m2 * (outer * outer) +
           p.m2 * p.l1 * p.l2 * s.phiDot * s.psiDot * Cos(s.phi - s.psi);
}

inline double PotentialEnergy(const PendulumParams& p, PendulumState s) {
    return (p.m1 + p.m2) * p.g * p.l1 * (1.0 - Cos(s.phi)) + p.m2 * p.g * p.l2 * (1.0 - Cos(s.psi));
}

inline double KineticEnergy(PendulumState s) { return KineticEnergy(pendulumParams, s); }
inline double PotentialEnergy(PendulumState s) { return PotentialEnergy(pendulumParams, s); }

// arccos(x) = pi/2 - arctan(x / sqrt(1 - x^2)), for abs(x) < 1 only.
double ArcCos(double x);

}  // namespace model
