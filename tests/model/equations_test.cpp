// Motion coefficients, accelerations and energies, checked against the
// mechanics written out independently here: the Lagrange equations in their
// original form and the energies from the Cartesian positions and
// velocities of the two bobs.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/equations.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using namespace model;

using EquationsTest = ModelFixture;

constexpr double pi = std::numbers::pi;

// Both members are brace-initialised in declaration order: m1, m2, l1, l2, g for the parameters
// and t, phi, psi, phiDot, psiDot for the state. Empty braces take the default parameters.
struct Mechanics {
    PendulumParams params;
    PendulumState state;
};

// Each row isolates part of the formulas. Equal angles make sin(phi - psi) zero, so the velocity
// terms of the Lagrange equations vanish; zero gravity leaves only those terms. The two rows with
// unequal masses and lengths expose an index swapped between the bobs, which the symmetric
// defaults would hide.
const Mechanics mechanicsCases[] = {
    {{}, {0.0, pi / 2, pi / 2, 0.0, 0.0}},  // the start-up defaults
    {{}, {0.0, 0.0, 0.0, 0.0, 0.0}},        // at rest, hanging down
    {{}, {0.0, 0.7, 0.7, 1.3, 1.3}},        // moving as one rod
    {{2.0, 3.0, 0.5, 1.5, 9.81}, {0.0, 0.4, -2.1, 1.7, -0.6}},
    {{0.3, 4.0, 2.0, 0.25, 1.62}, {5.0, -3.0, 2.9, -4.0, 7.5}},
    {{1.0, 1.0, 1.0, 1.0, 0.0}, {0.0, 1.0, -1.0, 2.0, 3.0}},  // no gravity
};

// The energies of the two bobs from their Cartesian motion; the pivot is the
// origin, y points up, and the zero of the potential energy is the lowest
// position of each bob. Only heights and velocities are needed.
struct BobEnergies {
    double kineticInner, kineticOuter, potentialInner, potentialOuter;
};

// The outer bob's velocity is the inner bob's plus its own motion about it, hence vx2 and vy2
// build on vx1 and vy1. At the defaults both rods are horizontal, so y1 and y2 are about 0 and the
// potentials are 1 * 9.81 * 1 = 9.81 and 1 * 9.81 * 2 = 19.62.
BobEnergies CartesianEnergies(const PendulumParams& p, const PendulumState& s) {
    const double y1 = -p.l1 * std::cos(s.phi);
    const double vx1 = p.l1 * std::cos(s.phi) * s.phiDot;
    const double vy1 = p.l1 * std::sin(s.phi) * s.phiDot;
    const double y2 = y1 - p.l2 * std::cos(s.psi);
    const double vx2 = vx1 + p.l2 * std::cos(s.psi) * s.psiDot;
    const double vy2 = vy1 + p.l2 * std::sin(s.psi) * s.psiDot;
    return {0.5 * p.m1 * (vx1 * vx1 + vy1 * vy1), 0.5 * p.m2 * (vx2 * vx2 + vy2 * vy2), p.m1 * p.g * (y1 + p.l1),
            p.m2 * p.g * (y2 + p.l1 + p.l2)};
}

TEST_F(EquationsTest, CoefficientsFollowFromTheParameters) {
    struct Case {
        PendulumParams params;
        double a1, b1, a2, b2;
    };
    // The expected values are a1 = l1 (m1 + m2) / (m2 l2), b1 = g (m1 + m2) / (m2 l2), a2 = l2 /
    // l1 and b2 = g / l1. In the second row m2 l2 = 4.5, a2 = 1.5 / 0.5 = 3 and b2 = 9.81 / 0.5 =
    // 19.62.
    const Case cases[] = {
        {{}, 2.0, 19.62, 1.0, 9.81},
        {{2.0, 3.0, 0.5, 1.5, 9.81}, 0.5 * 5.0 / 4.5, 9.81 * 5.0 / 4.5, 3.0, 19.62},
        {{1.0, 1.0, 1.0, 1.0, 0.0}, 2.0, 0.0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        pendulumParams = c.params;
        EXPECT_DOUBLE_EQ(ProgramMotion().coefficients.a1, c.a1);
        EXPECT_DOUBLE_EQ(ProgramMotion().coefficients.b1, c.b1);
        EXPECT_DOUBLE_EQ(ProgramMotion().coefficients.a2, c.a2);
        EXPECT_DOUBLE_EQ(ProgramMotion().coefficients.b2, c.b2);
    }
}

TEST_F(EquationsTest, EnergiesAtTheDefaults) {
    const PendulumState s = slotState[1];
    // The potential energies need a tolerance because the cosine of the rounded pi / 2 is not
    // exactly zero; the kinetic ones are exact because both velocities are zero.
    EXPECT_NEAR(PotentialEnergy(s), 29.43, 1e-12);
    EXPECT_EQ(KineticEnergy(s), 0.0);
    EXPECT_NEAR(PotentialEnergyInner(), 9.81, 1e-12);
    EXPECT_NEAR(PotentialEnergyOuter(), 19.62, 1e-12);
    EXPECT_EQ(KineticEnergyInner(), 0.0);
    EXPECT_EQ(KineticEnergyOuter(), 0.0);
}

TEST_F(EquationsTest, EnergiesMatchTheCartesianMotionOfTheBobs) {
    for (const Mechanics& c : mechanicsCases) {
        pendulumParams = c.params;
        // The per-bob functions take no state and are expected to read slot 1, so it must hold the
        // same state that is passed to the two totals below.
        slotState[1] = c.state;
        const BobEnergies expected = CartesianEnergies(c.params, c.state);
        // The tolerance grows with the total energy, and the 1.0 keeps it above zero for the
        // pendulum at rest. At the defaults it is 1e-12 * 30.43.
        const double scale = 1e-12 * (1.0 + expected.kineticInner + expected.kineticOuter + expected.potentialInner +
                                      expected.potentialOuter);
        EXPECT_NEAR(KineticEnergyInner(), expected.kineticInner, scale);
        EXPECT_NEAR(KineticEnergyOuter(), expected.kineticOuter, scale);
        EXPECT_NEAR(PotentialEnergyInner(), expected.potentialInner, scale);
        EXPECT_NEAR(PotentialEnergyOuter(), expected.potentialOuter, scale);
        EXPECT_NEAR(KineticEnergy(c.state), expected.kineticInner + expected.kineticOuter, scale);
        EXPECT_NEAR(PotentialEnergy(c.state), expected.potentialInner + expected.potentialOuter, scale);
    }
}

// The accelerations are put back into both equations, which must then sum to zero. At the defaults
// d = 0, so 2 phiDDot + psiDDot = -19.62 and phiDDot + psiDDot = -9.81, which gives phiDDot =
// -9.81 and psiDDot = 0.
TEST_F(EquationsTest, AccelerationsSolveTheLagrangeEquations) {
    for (const Mechanics& c : mechanicsCases) {
        const PendulumParams& p = c.params;
        const PendulumState& s = c.state;
        pendulumParams = p;
        const AngularAccelerations acc = Accelerations(ProgramMotion().coefficients, s.phi, s.psi, s.phiDot, s.psiDot);
        const double d = s.phi - s.psi;
        const double inner = (p.m1 + p.m2) * p.l1 * acc.phiDDot + p.m2 * p.l2 * acc.psiDDot * std::cos(d) +
                             p.m2 * p.l2 * s.psiDot * s.psiDot * std::sin(d) + (p.m1 + p.m2) * p.g * std::sin(s.phi);
        const double outer = p.l2 * acc.psiDDot + p.l1 * acc.phiDDot * std::cos(d) -
                             p.l1 * s.phiDot * s.phiDot * std::sin(d) + p.g * std::sin(s.psi);
        const double scale = 1e-12 * (1.0 + std::abs(acc.phiDDot) + std::abs(acc.psiDDot) + s.phiDot * s.phiDot +
                                      s.psiDot * s.psiDot + p.g);
        // Dividing by the factor of the equation's own acceleration turns the residual into an
        // angular acceleration, so one scale serves rows of any mass and length.
        EXPECT_NEAR(inner / ((p.m1 + p.m2) * p.l1), 0.0, scale);
        EXPECT_NEAR(outer / p.l2, 0.0, scale);
    }
}

TEST_F(EquationsTest, RestHangingDownHasNoAccelerationAndNoEnergy) {
    slotState[1] = {};
    const AngularAccelerations acc = Accelerations(ProgramMotion().coefficients, 0.0, 0.0, 0.0, 0.0);
    // Exact comparison holds here because sin(0) is exactly zero and both velocities are zero.
    EXPECT_EQ(acc.phiDDot, 0.0);
    EXPECT_EQ(acc.psiDDot, 0.0);
    EXPECT_EQ(KineticEnergyInner() + KineticEnergyOuter() + PotentialEnergyInner() + PotentialEnergyOuter(), 0.0);
}

TEST_F(EquationsTest, ZeroMassOrLengthGivesNonFiniteAccelerations) {
    struct Case {
        const char* name;
        PendulumParams params;
    };
    const Case cases[] = {
        {"m1 = 0", {0.0, 1.0, 1.0, 1.0, 9.81}},
        {"m2 = 0", {1.0, 0.0, 1.0, 1.0, 9.81}},
        {"l1 = 0", {1.0, 1.0, 0.0, 1.0, 9.81}},
        {"l2 = 0", {1.0, 1.0, 1.0, 0.0, 9.81}},
    };
    for (const Case& c : cases) {
        pendulumParams = c.params;
        // The equal angles matter for m1 = 0: then a1 = a2 = 1, and the determinant, proportional
        // to m1 + m2 sin^2(phi - psi), is zero only when that sine is. The other three rows
        // already divide by zero in the coefficients.
        const AngularAccelerations acc = Accelerations(ProgramMotion().coefficients, pi / 2, pi / 2, 0.0, 0.0);
        // One non-finite acceleration is enough to pass; the other may be finite.
        EXPECT_FALSE(std::isfinite(acc.phiDDot) && std::isfinite(acc.psiDDot)) << c.name;
    }
}

TEST_F(EquationsTest, ArcCosAgreesWithTheLibrary) {
    // The values near 1 and -1 test the steep ends of the curve, and 1e-300 has a square that
    // underflows to zero.
    for (const double x : {0.0, 0.5, -0.5, 0.9, -0.9, 0.999999, -0.999999, 1e-300}) {
        EXPECT_NEAR(ArcCos(x), std::acos(x), 1e-9 * std::abs(std::acos(x)) + 1e-15) << "x = " << x;
    }
    EXPECT_EQ(ArcCos(0.0), pi / 2);
}

}  // namespace
}  // namespace model_test
