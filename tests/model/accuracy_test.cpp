// Accuracy of the integrators over 10 s of the default motion (both rods
// horizontal, at rest), which is chaotic: any fault in a formula shows as a
// large difference long before the end. The reference solution is computed
// here by another method, from the Lagrange equations in their original
// form, in extended precision and at a far smaller step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "model/integrators.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using namespace model;

using IntegratorAccuracyTest = ModelFixture;

// (phi, psi, phiDot, psiDot)
using Point = std::array<long double, 4>;

// The mass matrix M(q) q'' = f(q, q') of the double pendulum, solved by
// Cramer's rule.
Point Rate(const PendulumParams& p, const Point& y) {
    const long double m1 = p.m1, m2 = p.m2, l1 = p.l1, l2 = p.l2, g = p.g;
    const long double d = y[0] - y[1];
    const long double inertiaInner = (m1 + m2) * l1 * l1;
    const long double coupling = m2 * l1 * l2 * std::cos(d);
    const long double inertiaOuter = m2 * l2 * l2;
    const long double forceInner = -m2 * l1 * l2 * y[3] * y[3] * std::sin(d) - (m1 + m2) * g * l1 * std::sin(y[0]);
    const long double forceOuter = m2 * l1 * l2 * y[2] * y[2] * std::sin(d) - m2 * g * l2 * std::sin(y[1]);
    const long double det = inertiaInner * inertiaOuter - coupling * coupling;
    return {y[2], y[3], (forceInner * inertiaOuter - coupling * forceOuter) / det,
            (inertiaInner * forceOuter - coupling * forceInner) / det};
}

// Kutta's 3/8 rule, a fourth-order method with other stages and weights
// than the classical one.
Point ReferenceSolution(const PendulumParams& p, Point y, long double duration, int steps) {
    const long double h = duration / steps;
    for (int i = 0; i < steps; ++i) {
        Point y2, y3, y4;
        const Point k1 = Rate(p, y);
        for (int j = 0; j < 4; ++j) {
            y2[j] = y[j] + h * k1[j] / 3;
        }
        const Point k2 = Rate(p, y2);
        for (int j = 0; j < 4; ++j) {
            y3[j] = y[j] + h * (k2[j] - k1[j] / 3);
        }
        const Point k3 = Rate(p, y3);
        for (int j = 0; j < 4; ++j) {
            y4[j] = y[j] + h * (k1[j] - k2[j] + k3[j]);
        }
        const Point k4 = Rate(p, y4);
        for (int j = 0; j < 4; ++j) {
            y[j] += h * (k1[j] + 3 * k2[j] + 3 * k3[j] + k4[j]) / 8;
        }
    }
    return y;
}

TEST_F(IntegratorAccuracyTest, RungeKuttaFollowsAnIndependentReferenceForTenSeconds) {
    // 3333 steps of 0.003 s and one of the remaining 0.001 s, without the
    // angle wrap, so that the angles compare directly.
    PendulumState s = slotState[1];
    for (int i = 0; i < 3333; ++i) {
        PendulumState n;
        RungeKuttaStep(ProgramMotion().coefficients, s, n, 0.003);
        s = n;
    }
    PendulumState n;
    RungeKuttaStep(ProgramMotion().coefficients, s, n, 10.0 - s.t);
    s = n;
    EXPECT_NEAR(s.t, 10.0, 1e-12);

    const Point start = {std::numbers::pi_v<long double> / 2, std::numbers::pi_v<long double> / 2, 0, 0};
    const Point reference = ReferenceSolution(pendulumParams, start, 10, 80000);
    // The step of 0.003 s itself leaves about 5e-8 rad and 3e-7 1/s after 10 s.
    EXPECT_NEAR(s.phi, double(reference[0]), 1e-6);
    EXPECT_NEAR(s.psi, double(reference[1]), 1e-6);
    EXPECT_NEAR(s.phiDot, double(reference[2]), 5e-6);
    EXPECT_NEAR(s.psiDot, double(reference[3]), 5e-6);
}

struct Drift {
    double largest = 0.0;         // largest change of the total energy from the start
    double largestPerStep = 0.0;  // largest change within one step
    int steps = 0;
};

// Runs slot 1 with the method for 10 s as a view does, step and commit.
Drift EnergyDrift(IntegrationMethod method, double stepSize) {
    ResetModel();
    integrationSettings.method = method;
    integrationSettings.stepSize = stepSize;
    StartRun();
    const double start = TotalEnergy(slotState[1]);
    Drift drift;
    while (slotState[1].t < 10.0 - stepSize / 2) {
        StepSlot(ProgramMotion());
        drift.largestPerStep =
            std::max(drift.largestPerStep, std::abs(TotalEnergy(slotNext[1]) - TotalEnergy(slotState[1])));
        CommitState(slotState[1], slotNext[1]);
        drift.largest = std::max(drift.largest, std::abs(TotalEnergy(slotState[1]) - start));
        ++drift.steps;
    }
    return drift;
}

// Euler and Leapfrog are of first order: their energy drifts by joules and
// halves with the step. Runge-Kutta is of fourth order: micro-joules, and
// about a sixteenth with half the step. The adaptive method keeps every step
// within its tolerance.
TEST_F(IntegratorAccuracyTest, EnergyDriftsAsTheOrderOfEachMethodSays) {
    struct Case {
        IntegrationMethod method;
        double smallestDrift, largestDrift;
        double smallestRatio, largestRatio;  // drift at 0.003 s over drift at 0.0015 s
    };
    const Case cases[] = {
        {IntegrationMethod::Euler, 0.5, 5.0, 1.6, 2.6},
        {IntegrationMethod::Leapfrog, 0.5, 5.0, 1.6, 2.6},
        {IntegrationMethod::RungeKuttaSimple, 1e-7, 1e-5, 8.0, 32.0},
    };
    for (const Case& c : cases) {
        const Drift full = EnergyDrift(c.method, 0.003);
        const Drift half = EnergyDrift(c.method, 0.0015);
        EXPECT_GT(full.largest, c.smallestDrift) << MethodName(c.method);
        EXPECT_LT(full.largest, c.largestDrift) << MethodName(c.method);
        EXPECT_GT(full.largest / half.largest, c.smallestRatio) << MethodName(c.method);
        EXPECT_LT(full.largest / half.largest, c.largestRatio) << MethodName(c.method);
    }

    const Drift euler = EnergyDrift(IntegrationMethod::Euler, 0.003);
    const Drift rungeKutta = EnergyDrift(IntegrationMethod::RungeKuttaSimple, 0.003);
    const Drift adapted = EnergyDrift(IntegrationMethod::RungeKuttaAdapted, 0.003);
    EXPECT_LE(adapted.largestPerStep, 1e-8);
    EXPECT_LE(adapted.largest, adapted.steps * 1e-8);
    EXPECT_LT(adapted.steps, 3333);  // it takes longer steps where it can
    EXPECT_GT(euler.largest, 1e4 * rungeKutta.largest);
    EXPECT_GT(euler.largest, 1e4 * adapted.largest);
}

}  // namespace
}  // namespace model_test
