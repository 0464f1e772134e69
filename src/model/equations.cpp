// Motion coefficients and energies of the double pendulum.
#include "model/equations.h"
#include "model/log_atan.h"

#include <cmath>
#include <numbers>

namespace model {

// Divides by m2, l1 and l2 without a check, so a zero there gives infinities or NaN. With both
// masses and lengths 1 and g = 9.81, k is 2, giving a1 = 2, b1 = 19.62, a2 = 1, b2 = 9.81.
MotionCoefficients MotionCoefficientsOf(const PendulumParams& p) {
    const double k = (p.m1 + p.m2) / p.m2 / p.l2;
    MotionCoefficients c;
    c.a1 = p.l1 * k;
    c.b1 = p.g * k;
    c.a2 = p.l2 / p.l1;
    c.b2 = p.g / p.l1;
    return c;
}

namespace {

double Square(double x) { return x * x; }

}  // namespace

double KineticEnergyInner(const PendulumParams& p, const PendulumState& s) {
    return 0.5 * p.m1 * Square(p.l1 * s.phiDot);
}

// The outer bob's velocity is the vector sum of both rods' contributions, hence the cosine term;
// with phi = psi the bracket becomes (l1 phiDot + l2 psiDot)^2.
double KineticEnergyOuter(const PendulumParams& p, const PendulumState& s) {
    return 0.5 * p.m2 *
           (Square(p.l1 * s.phiDot) + Square(p.l2 * s.psiDot) +
            2.0 * p.l1 * p.l2 * s.phiDot * s.psiDot * Cos(s.phi - s.psi));
}

double PotentialEnergyInner(const PendulumParams& p, const PendulumState& s) {
    return p.m1 * p.g * p.l1 * (1.0 - Cos(s.phi));
}

// The bracket is the bob's height above rest, 2 l1 + 2 l2 with both rods upright.
double PotentialEnergyOuter(const PendulumParams& p, const PendulumState& s) {
    return p.m2 * p.g * ((1.0 - Cos(s.phi)) * p.l1 + (1.0 - Cos(s.psi)) * p.l2);
}

// These read slotState, so a step still in slotNext does not count yet.
double KineticEnergyInner() { return KineticEnergyInner(pendulumParams, slotState[1]); }
double KineticEnergyOuter() { return KineticEnergyOuter(pendulumParams, slotState[1]); }
double PotentialEnergyInner() { return PotentialEnergyInner(pendulumParams, slotState[1]); }
double PotentialEnergyOuter() { return PotentialEnergyOuter(pendulumParams, slotState[1]); }

// For abs(x) > 1 the root is NaN.
double ArcCos(double x) { return std::numbers::pi / 2.0 - ArcTan(x / std::sqrt(1.0 - x * x)); }

}  // namespace model
