// The Lyapunov estimates against a tangent map computed here on its own:
// the variational equations by dual numbers on the Lagrange equations
// written out anew, a tangent vector renormalised after every step, for a
// regular and a chaotic start; the spectrum's pairs, the uncertainty and
// its digits.
#include "model/lyapunov.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "model_fixture.h"

namespace model_test {
namespace {

using namespace model;

// A number with a first-order part: f(v + e d) = f(v) + e f'(v) d, so the
// equations evaluated on these give the tangent map applied to d exactly.
struct Dual {
    double v = 0.0;
    double d = 0.0;
};
Dual operator+(Dual a, Dual b) { return {a.v + b.v, a.d + b.d}; }
Dual operator-(Dual a, Dual b) { return {a.v - b.v, a.d - b.d}; }
Dual operator*(Dual a, Dual b) { return {a.v * b.v, a.d * b.v + a.v * b.d}; }
Dual operator/(Dual a, Dual b) { return {a.v / b.v, (a.d * b.v - a.v * b.d) / (b.v * b.v)}; }
Dual operator*(double k, Dual a) { return {k * a.v, k * a.d}; }
Dual Sin(Dual a) { return {std::sin(a.v), std::cos(a.v) * a.d}; }
Dual Cos(Dual a) { return {std::cos(a.v), -std::sin(a.v) * a.d}; }

struct DualState {
    Dual phi, psi, phiDot, psiDot;
};

// The Lagrange equations, written out here on their own,
//   (m1 + m2) l1 phi'' + m2 l2 cos(phi - psi) psi'' = -m2 l2 psiDot^2 sin(phi - psi) - (m1 + m2) g sin(phi),
//   l1 cos(phi - psi) phi'' + l2 psi'' = l1 phiDot^2 sin(phi - psi) - g sin(psi),
// solved by Cramer's rule.
DualState Derivative(const DualState& s) {
    const PendulumParams& p = pendulumParams;
    const double m = p.m1 + p.m2;
    const Dual sd = Sin(s.phi - s.psi);
    const Dual cd = Cos(s.phi - s.psi);
    const Dual a11 = Dual{m * p.l1, 0.0};
    const Dual a12 = (p.m2 * p.l2) * cd;
    const Dual a21 = p.l1 * cd;
    const Dual a22 = Dual{p.l2, 0.0};
    const Dual r1 = Dual{0.0, 0.0} - (p.m2 * p.l2) * (s.psiDot * s.psiDot * sd) - (m * p.g) * Sin(s.phi);
    const Dual r2 = p.l1 * (s.phiDot * s.phiDot * sd) - p.g * Sin(s.psi);
    const Dual det = a11 * a22 - a12 * a21;
    return {s.phiDot, s.psiDot, (r1 * a22 - a12 * r2) / det, (a11 * r2 - a21 * r1) / det};
}

DualState Plus(const DualState& s, double h, const DualState& k) {
    return {s.phi + h * k.phi, s.psi + h * k.psi, s.phiDot + h * k.phiDot, s.psiDot + h * k.psiDot};
}

// One classical Runge-Kutta step of the state with its tangent vector.
DualState RungeKutta(const DualState& s, double h) {
    const DualState k1 = Derivative(s);
    const DualState k2 = Derivative(Plus(s, h / 2, k1));
    const DualState k3 = Derivative(Plus(s, h / 2, k2));
    const DualState k4 = Derivative(Plus(s, h, k3));
    auto combine = [h](Dual x, Dual a, Dual b, Dual c, Dual d) { return x + (h / 6) * (a + 2.0 * b + 2.0 * c + d); };
    return {combine(s.phi, k1.phi, k2.phi, k3.phi, k4.phi), combine(s.psi, k1.psi, k2.psi, k3.psi, k4.psi),
            combine(s.phiDot, k1.phiDot, k2.phiDot, k3.phiDot, k4.phiDot),
            combine(s.psiDot, k1.psiDot, k2.psiDot, k3.psiDot, k4.psiDot)};
}

struct Estimates {
    double tangent = 0.0;  // of the tangent map computed here
    double benettin = 0.0;
    double uncertainty = 0.0;
    double slope = 0.0;
    std::array<double, 4> spectrum{};
};

// Runs the estimator for the duration and, along its first pendulum's
// motion, a tangent vector of its own, started along the inner angle and
// renormalised after every step.
Estimates EstimateFrom(double phi0Deg, double psi0Deg, double duration, bool spectrum = false) {
    initialConditions.phi0 = phi0Deg;
    initialConditions.psi0 = psi0Deg;
    StartRun();
    LyapunovRun run;
    StartLyapunovRun(run, Motion(integrationSettings.method), slotState[1], 6, 1e-6, spectrum);
    const double h = integrationSettings.stepSize;
    double tangent[4] = {1.0, 0.0, 0.0, 0.0};
    double logSum = 0.0;
    const long steps = std::lround(duration / h);
    for (long i = 0; i < steps; ++i) {
        const PendulumState& s = run.pendulums[0];
        const DualState next =
            RungeKutta({{s.phi, tangent[0]}, {s.psi, tangent[1]}, {s.phiDot, tangent[2]}, {s.psiDot, tangent[3]}}, h);
        const double d[4] = {next.phi.d, next.psi.d, next.phiDot.d, next.psiDot.d};
        const double norm = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
        logSum += std::log(norm);
        for (int j = 0; j < 4; ++j) {
            tangent[j] = d[j] / norm;
        }
        StepLyapunovRun(run);
    }
    return {logSum / (double(steps) * h), BenettinEstimate(run), BenettinUncertainty(run), SlopeEstimate(run),
            SpectrumEstimates(run)};
}

using LyapunovTest = ModelFixture;

// The default start is chaotic. Benettin's estimate agrees with the
// tangent map computed here to 0.001 1/s plus 0.1 %, its spread over the
// pendulums is a few hundredths (ensembles of other starts agree with it
// to about that), and the slope, a short-time rate from the alignment to
// the saturation, stays below the exponent: about 0.7 of it.
TEST_F(LyapunovTest, ChaoticStartAgreesWithTheTangentMap) {
    const Estimates e = EstimateFrom(90.0, 90.0, 200.0);
    EXPECT_NEAR(e.tangent, 0.95, 0.03);
    EXPECT_NEAR(e.benettin, e.tangent, 0.001 + 0.001 * e.tangent);
    EXPECT_GT(e.uncertainty, 0.005);
    EXPECT_LT(e.uncertainty, 0.1);
    EXPECT_GT(e.slope, 0.6 * e.benettin);
    EXPECT_LT(e.slope, 0.8 * e.benettin);
}

// A regular start (45, 0): the motion is quasi-periodic and the estimate
// goes to 0 as ln(t) / t; at 200 s it is 0.030 1/s. The tangent map has no
// neighbour distance, so it agrees with the one computed here to 0.1 %,
// where a neighbour 1e-8 away was a few per cent off, and all pendulums
// give the same to a millionth.
TEST_F(LyapunovTest, RegularStartAgreesWithTheTangentMap) {
    const Estimates e = EstimateFrom(45.0, 0.0, 200.0);
    EXPECT_NEAR(e.tangent, 0.030, 0.002);
    EXPECT_NEAR(e.benettin, e.tangent, 0.001 * e.tangent);
    EXPECT_LT(e.uncertainty, 1e-5);
}

// The spectrum of a Hamiltonian system comes in pairs of opposite sign,
// two of them zero. From the default start at 1000 s the pairs' sums are
// within 1e-4 1/s of zero (about 4e-6) and the middle two within 0.02.
TEST_F(LyapunovTest, SpectrumComesInPairsThatSumToZero) {
    const Estimates e = EstimateFrom(90.0, 90.0, 1000.0, true);
    EXPECT_EQ(e.spectrum[0], e.benettin) << "the first tangent is the first pendulum's";
    EXPECT_NEAR(e.spectrum[0] + e.spectrum[3], 0.0, 1e-4);
    EXPECT_NEAR(e.spectrum[1] + e.spectrum[2], 0.0, 1e-4);
    EXPECT_LT(std::abs(e.spectrum[1]), 0.02);
    EXPECT_LT(std::abs(e.spectrum[2]), 0.02);
    EXPECT_GT(e.spectrum[1], e.spectrum[2]);
}

// The digits of an estimate end where its uncertainty's first digit does,
// or its second when that is a 1.
TEST(EstimateDecimalsTest, FollowTheUncertainty) {
    const std::pair<double, int> cases[] = {{0.042, 2}, {0.04, 2}, {0.15, 2}, {0.096, 2}, {3.0, 0},  {25.0, 0},
                                            {1.2, 1},   {2e-5, 5}, {1e-9, 6}, {0.0, 4},   {-1.0, 4}, {NAN, 4}};
    for (const auto& [uncertainty, decimals] : cases) {
        EXPECT_EQ(EstimateDecimals(uncertainty), decimals) << uncertainty;
    }
}

// The start: the inner angles spread evenly over the spread, the count
// kept within 2 to 10, and the separation measured with wrapped angles
// (pi and -pi + 1e-6 are 1e-6 apart).
TEST_F(LyapunovTest, StartSpreadsTheInnerAngle) {
    LyapunovRun run;
    StartLyapunovRun(run, Motion(integrationSettings.method), slotState[1], 5, 0.004);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(run.pendulums[size_t(k)].phi - slotState[1].phi, 0.001 * k, 1e-15);
        EXPECT_EQ(run.pendulums[size_t(k)].psi, slotState[1].psi);
    }
    EXPECT_DOUBLE_EQ(run.separation, 0.004);
    for (const auto& [asked, count] : {std::pair{1, 2}, {10, 10}, {40, 10}}) {
        StartLyapunovRun(run, Motion(integrationSettings.method), slotState[1], asked, 1e-6);
        EXPECT_EQ(run.count, count);
    }
    PendulumState a, b;
    a.phi = std::numbers::pi;
    b.phi = -std::numbers::pi + 1e-6;
    EXPECT_NEAR(PhaseDistance(a, b), 1e-6, 1e-12);
}

// With the adapted method the first pendulum chooses the step and all the
// others are at its time after every step.
TEST_F(LyapunovTest, AdaptedMethodKeepsOneTime) {
    integrationSettings.method = IntegrationMethod::RungeKuttaAdapted;
    LyapunovRun run;
    StartLyapunovRun(run, Motion(integrationSettings.method), slotState[1], 4, 1e-6);
    for (int i = 0; i < 100; ++i) {
        StepLyapunovRun(run);
        for (int k = 1; k < 4; ++k) {
            ASSERT_NEAR(run.pendulums[size_t(k)].t, run.pendulums[0].t, 1e-12);
        }
    }
    EXPECT_GT(run.pendulums[0].t, 100 * integrationSettings.stepSize);  // it took longer steps
}

// The steps, their tangents and a Lyapunov run read only the motion they
// are given: with the program's records at the defaults, a motion of
// another pendulum and step settings gives, bit for bit, what the
// program's own motion gives once the records hold that pendulum.
TEST_F(LyapunovTest, StepsFollowTheMotionGivenNotTheProgramsRecords) {
    const PendulumParams other{2.0, 0.5, 1.5, 0.7, 3.7};
    const PendulumState start{0.0, 2.0, -1.0, 0.5, 1.5};
    struct Result {
        PendulumState state;
        PhaseVector<double> tangent;
        AdaptiveStepControl control;
        double benettin = 0.0;
    };
    auto run = [&start](const MotionModel& motion) {
        Result r;
        r.state = start;
        ResetAdaptiveStepControl(r.control, motion);
        r.tangent = {1.0, 0.0, 0.0, 0.0};
        for (int i = 0; i < 200; ++i) {
            PendulumState next;
            StepWithMethod(motion, r.state, next, r.control);
            r.tangent = StepTangent(motion, r.state, next, r.tangent);
            CommitState(r.state, next);
        }
        LyapunovRun lyapunov;
        StartLyapunovRun(lyapunov, motion, start, 3, 1e-6);
        for (int i = 0; i < 400; ++i) {
            StepLyapunovRun(lyapunov);
        }
        r.benettin = BenettinEstimate(lyapunov);
        return r;
    };
    const IntegrationMethod methods[] = {IntegrationMethod::Euler, IntegrationMethod::Leapfrog,
                                         IntegrationMethod::RungeKuttaSimple, IntegrationMethod::RungeKuttaAdapted,
                                         IntegrationMethod::GaussLegendre};
    for (const IntegrationMethod method : methods) {
        pendulumParams = other;
        integrationSettings.method = method;
        integrationSettings.stepSize = 0.005;
        integrationSettings.tolerance = 1e-6;
        const Result expected = run(ProgramMotion());
        ResetModel();
        const Result defaults = run(Motion(method));
        MotionModel given{other};
        given.method = method;
        given.stepSize = 0.005;
        given.tolerance = 1e-6;
        const Result got = run(given);
        EXPECT_TRUE(SameBits(got.state, expected.state)) << MethodName(method);
        EXPECT_FALSE(SameBits(got.state, defaults.state)) << MethodName(method);
        using Bits = std::array<std::uint64_t, 4>;
        EXPECT_EQ(std::bit_cast<Bits>(got.tangent), std::bit_cast<Bits>(expected.tangent)) << MethodName(method);
        EXPECT_EQ(got.control.adaptiveStep, expected.control.adaptiveStep) << MethodName(method);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got.benettin), std::bit_cast<std::uint64_t>(expected.benettin))
            << MethodName(method);
    }
}

}  // namespace
}  // namespace model_test
