// The single steps of the integrators, the adaptive step control, the
// commit of a state and the start of the slots.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

#include "model/integrators.h"
#include "model/runge_kutta.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using namespace model;

using IntegratorTest = ModelFixture;

constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The adaptive step that belongs to exponent k with the current stepSize.
double StepOfExponent(int k) {
    const AdaptiveStepControl kept = adaptiveStepControl;
    ResetAdaptiveStepControl(adaptiveStepControl, ProgramMotion());
    while (adaptiveStepControl.stepExponent < k) {
        DoubleStep(adaptiveStepControl);
    }
    while (adaptiveStepControl.stepExponent > k) {
        HalveStep(adaptiveStepControl);
    }
    const double step = adaptiveStepControl.adaptiveStep;
    adaptiveStepControl = kept;
    return step;
}

// The size of the change without its sign, for the current pendulumParams.
double EnergyChange(const PendulumState& from, const PendulumState& to) {
    return std::abs(TotalEnergy(to) - TotalEnergy(from));
}

TEST_F(IntegratorTest, TrialStepsFromTheDefaultsChangeTheEnergyAsExpected) {
    struct Case {
        double step, lowest, highest;
    };
    const Case cases[] = {{0.003, 5e-14, 1e-13}, {0.006, 3e-12, 7e-12}, {0.012, 2e-10, 4e-10}};
    for (const Case& c : cases) {
        PendulumState n;
        RungeKuttaStep(ProgramMotion().coefficients, slotState[1], n, c.step);
        const double change = EnergyChange(slotState[1], n);
        EXPECT_GT(change, c.lowest) << "step " << c.step;
        EXPECT_LT(change, c.highest) << "step " << c.step;
    }
}

TEST_F(IntegratorTest, AdaptiveStepTakesTheTrialItsRulesChoose) {
    struct Case {
        const char* name;
        double stepSize, errorHigh, errorLow;
        std::int16_t exponentAfter;
        int acceptedExponent;
        double acceptedStep;
    };
    const Case cases[] = {
        // 0.003 and 0.006 change the energy by less than errorLow, 0.012 lies in the band.
        {"doubled into the band", 0.003, 1e-8, 1e-10, 2, 2, 0.012},
        // 0.048 and 0.024 change it by more than errorHigh.
        {"halved into the band", 0.048, 1e-8, 1e-10, -2, -2, 0.012},
        {"halved below errorLow", 0.048, 1e-8, 1e-9, -2, -2, 0.012},
        // 0.012 fails errorHigh after two doublings: the 0.006 result stands, the step stays doubled.
        {"doubling fails errorHigh", 0.003, 1e-10, 1e-11, 2, 1, 0.006},
    };
    for (const Case& c : cases) {
        integrationSettings.stepSize = c.stepSize;
        ResetAdaptiveStepControl(adaptiveStepControl, ProgramMotion());
        adaptiveStepControl.errorHigh = c.errorHigh;
        adaptiveStepControl.errorLow = c.errorLow;
        const PendulumState s = slotState[1];
        PendulumState n;
        RungeKuttaAdaptedStep(ProgramMotion(), s, n, adaptiveStepControl);

        PendulumState expected;
        RungeKuttaStep(ProgramMotion().coefficients, s, expected, StepOfExponent(c.acceptedExponent));
        EXPECT_TRUE(SameBits(n, expected)) << c.name;
        EXPECT_NEAR(n.t, c.acceptedStep, 1e-15) << c.name;
        EXPECT_EQ(adaptiveStepControl.stepExponent, c.exponentAfter) << c.name;
        EXPECT_EQ(adaptiveStepControl.adaptiveStep, StepOfExponent(c.exponentAfter)) << c.name;
        EXPECT_LE(EnergyChange(s, n), c.errorHigh) << c.name;
    }
}

// The step of exponent k is exp(k ln 2) stepSize with the exponential
// rounded correctly (checked against MPFR), so it is the same on every
// machine; it is exactly 2^k stepSize wherever that rounding allows.
TEST_F(IntegratorTest, AdaptiveStepOfAnExponentIsTheCorrectlyRoundedPowerOfTwo) {
    mpfr_t y;
    // 200 bits are far more than the 53 of a double, so the only rounding that counts is the one
    // back to double.
    mpfr_init2(y, 200);
    for (int k = -80; k <= 80; ++k) {
        // The product k ln 2 is rounded to double before MPFR sees it, and that small error is
        // part of the expected value. An exact power of two would not match for every k.
        mpfr_set_d(y, k * std::numbers::ln2, MPFR_RNDN);
        mpfr_exp(y, y, MPFR_RNDN);
        // The multiplication by stepSize is a second rounding in double. For k = 0 the exponential
        // is 1 and the step is stepSize itself.
        const double expected = mpfr_get_d(y, MPFR_RNDN) * integrationSettings.stepSize;
        EXPECT_EQ(StepOfExponent(k), expected) << "k " << k;
    }
    mpfr_clear(y);
}

TEST_F(IntegratorTest, AdaptiveStepKeepsTheStepFoundWhileItsErrorStaysInTheBand) {
    RungeKuttaAdaptedStep(ProgramMotion(), slotState[1], slotNext[1], adaptiveStepControl);
    EXPECT_EQ(adaptiveStepControl.stepExponent, 2);
    for (int i = 0; i < 10; ++i) {
        CommitState(slotState[1], slotNext[1]);
        RungeKuttaAdaptedStep(ProgramMotion(), slotState[1], slotNext[1], adaptiveStepControl);
        EXPECT_EQ(adaptiveStepControl.stepExponent, 2);
        EXPECT_NEAR(slotNext[1].t - slotState[1].t, 0.012, 1e-15);
        const double change = EnergyChange(slotState[1], slotNext[1]);
        EXPECT_GE(change, 1e-10);
        EXPECT_LE(change, 1e-8);
    }
}

// A zero mass or length makes every step not a number; no step may hang on
// it, and the adaptive control takes the first trial and keeps its step.
TEST_F(IntegratorTest, ZeroMassOrLengthEndsEveryStep) {
    const PendulumParams degenerate[] = {
        {0.0, 1.0, 1.0, 1.0, 9.81},
        {1.0, 0.0, 1.0, 1.0, 9.81},
        {1.0, 1.0, 0.0, 1.0, 9.81},
        {1.0, 1.0, 1.0, 0.0, 9.81},
    };
    const IntegrationMethod methods[] = {IntegrationMethod::Euler, IntegrationMethod::Leapfrog,
                                         IntegrationMethod::RungeKuttaSimple, IntegrationMethod::RungeKuttaAdapted};
    for (const PendulumParams& params : degenerate) {
        for (const IntegrationMethod method : methods) {
            pendulumParams = params;
            integrationSettings.method = method;
            StartRun();
            for (int step = 1; step <= 3; ++step) {
                StepSlot(ProgramMotion());
                CommitState(slotState[1], slotNext[1]);
                EXPECT_NEAR(slotState[1].t, 0.003 * step, 1e-15) << MethodName(method);
            }
            const PendulumState& s = slotState[1];
            EXPECT_FALSE(std::isfinite(s.phi) && std::isfinite(s.psi) && std::isfinite(s.phiDot) &&
                         std::isfinite(s.psiDot))
                << MethodName(method) << " m1 " << params.m1 << " m2 " << params.m2 << " l1 " << params.l1 << " l2 "
                << params.l2;
            EXPECT_EQ(adaptiveStepControl.stepExponent, 0);
        }
    }
}

// Hanging at rest the energy never changes, so the rules would double the
// step without end; the doubling stops at the largest finite step and the
// pendulum stays exactly at rest.
TEST_F(IntegratorTest, AdaptiveStepAtAnExactEquilibriumEnds) {
    initialConditions.phi0 = 0.0;
    initialConditions.psi0 = 0.0;
    StartRun();
    for (int call = 0; call < 3; ++call) {
        RungeKuttaAdaptedStep(ProgramMotion(), slotState[1], slotNext[1], adaptiveStepControl);
        const PendulumState& n = slotNext[1];
        EXPECT_GT(n.t, slotState[1].t);
        EXPECT_EQ(n.phi, 0.0);
        EXPECT_EQ(n.psi, 0.0);
        EXPECT_EQ(n.phiDot, 0.0);
        EXPECT_EQ(n.psiDot, 0.0);
        EXPECT_TRUE(std::isfinite(adaptiveStepControl.adaptiveStep));
        const AdaptiveStepControl reached = adaptiveStepControl;
        DoubleStep(adaptiveStepControl);
        EXPECT_FALSE(std::isfinite(adaptiveStepControl.adaptiveStep));
        adaptiveStepControl = reached;
        CommitState(slotState[1], slotNext[1]);
    }
}

TEST_F(IntegratorTest, FirstOrderStepsFromRestHangingDownOnlyAdvanceTheTime) {
    initialConditions = {2.5, 0.0, 0.0, 0.0, 0.0};
    StartRun();
    for (const IntegrationMethod method : {IntegrationMethod::Euler, IntegrationMethod::Leapfrog}) {
        integrationSettings.method = method;
        StepSlot(ProgramMotion());
        EXPECT_TRUE(SameBits(slotNext[1], {2.5 + 0.003, 0.0, 0.0, 0.0, 0.0})) << MethodName(method);
    }
}

TEST_F(IntegratorTest, RungeKuttaStepOfZeroLengthChangesNothing) {
    const PendulumState states[] = {slotState[1], {5.0, -3.0, 2.9, -4.0, 7.5}, {-1.0, 0.1, 0.2, 0.0, 0.0}};
    for (const PendulumState& s : states) {
        PendulumState n;
        RungeKuttaStep(ProgramMotion().coefficients, s, n, 0.0);
        EXPECT_TRUE(SameBits(n, s));
    }
}

// The step on four lanes gives the step on scalars bit for bit, from states
// all over the phase space and beyond the sine's fast path, where it hands
// the step back; the step the program takes is the same either way.
TEST_F(IntegratorTest, RungeKuttaStepOnFourLanesIsTheStepOnScalars) {
#if defined(__x86_64__) || defined(__i386__)
    if (!__builtin_cpu_supports("avx2")) {
        GTEST_SKIP() << "the step on four lanes needs AVX2";
    }
    const MotionCoefficients c = MotionCoefficientsOf(PendulumParams{2.0, 0.5, 1.5, 0.7, 9.81});
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> angle(-40.0, 40.0);
    std::uniform_real_distribution<double> velocity(-30.0, 30.0);
    std::uniform_real_distribution<double> far(8000.0, 20000.0);
    int handedBack = 0;
    for (int i = 0; i < 20000; ++i) {
        PendulumState s{0.25 * i, angle(random), angle(random), velocity(random), velocity(random)};
        if (i % 50 == 0) {
            s.psi = far(random);
        }
        if (i == 7) {
            s.phiDot = std::numeric_limits<double>::quiet_NaN();
        }
        PendulumState scalars;
        PendulumState lanes;
        RungeKuttaStepOnScalars(c, s, scalars, 0.003);
        if (!RungeKuttaStepOn4Lanes(c, s, lanes, 0.003)) {
            ++handedBack;
            continue;
        }
        for (const auto& [a, b] :
             {std::pair{scalars.t, lanes.t}, std::pair{scalars.phi, lanes.phi}, std::pair{scalars.psi, lanes.psi},
              std::pair{scalars.phiDot, lanes.phiDot}, std::pair{scalars.psiDot, lanes.psiDot}}) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << "state " << i;
        }
    }
    EXPECT_GT(handedBack, 100);
    EXPECT_LT(handedBack, 1000);
#else
    GTEST_SKIP() << "the step on four lanes is built for x86 only";
#endif
}

TEST_F(IntegratorTest, StepSlotUsesTheSelectedMethodOnSlotOne) {
    struct Case {
        IntegrationMethod method;
        void (*step)(const PendulumState&, PendulumState&);
    };
    const Case cases[] = {
        {IntegrationMethod::Euler, [](const PendulumState& s, PendulumState& n) { EulerStep(ProgramMotion(), s, n); }},
        {IntegrationMethod::Leapfrog,
         [](const PendulumState& s, PendulumState& n) { LeapfrogStep(ProgramMotion(), s, n); }},
        {IntegrationMethod::RungeKuttaSimple,
         [](const PendulumState& s, PendulumState& n) {
             RungeKuttaStep(ProgramMotion().coefficients, s, n, integrationSettings.stepSize);
         }},
        {IntegrationMethod::RungeKuttaAdapted,
         [](const PendulumState& s, PendulumState& n) {
             RungeKuttaAdaptedStep(ProgramMotion(), s, n, adaptiveStepControl);
         }},
        {IntegrationMethod::GaussLegendre,
         [](const PendulumState& s, PendulumState& n) { GaussLegendreStep(ProgramMotion(), s, n); }},
    };
    for (const Case& c : cases) {
        slotState[1] = {1.0, 0.4, -2.1, 1.7, -0.6};
        slotNext = slotState;
        integrationSettings.method = c.method;
        ResetAdaptiveStepControl(adaptiveStepControl, ProgramMotion());
        PendulumState expected;
        c.step(slotState[1], expected);
        ResetAdaptiveStepControl(adaptiveStepControl, ProgramMotion());
        const SlotArray before = slotState;
        StepSlot(ProgramMotion());
        EXPECT_TRUE(SameBits(slotNext[1], expected)) << MethodName(c.method);
        EXPECT_EQ(slotState, before) << MethodName(c.method);
        for (int i = 2; i <= 4; ++i) {
            EXPECT_EQ(slotNext[i], before[i]) << MethodName(c.method);
        }
    }
}

TEST_F(IntegratorTest, CommitStateWrapsBothAnglesIntoTheHalfOpenCircle) {
    struct Case {
        double angle, wrapped;
    };
    // The range is (-pi, pi], so pi stays and -pi becomes pi. An angle of 3.2 becomes about
    // -3.0832, and not-a-number passes through.
    const Case cases[] = {
        {3.2, 3.2 - 2.0 * pi},
        {-3.2, -3.2 + 2.0 * pi},
        {pi, pi},
        {-pi, pi},
        {0.5, 0.5},
        {-0.5, -0.5},
        {0.0, 0.0},
        {nan, nan},
    };
    for (const Case& c : cases) {
        PendulumState dest;
        CommitState(dest, {7.0, c.angle, c.angle, 1.5, -2.5});
        EXPECT_TRUE(SameBits(dest, {7.0, c.wrapped, c.wrapped, 1.5, -2.5}))
            << "angle " << c.angle << " gives " << dest.phi << ", " << dest.psi;
        // With phi already in range, psi must still be wrapped on its own.
        CommitState(dest, {7.0, 0.25, c.angle, 1.5, -2.5});
        EXPECT_TRUE(SameBits(dest, {7.0, 0.25, c.wrapped, 1.5, -2.5})) << "angle " << c.angle;
    }
}

TEST_F(IntegratorTest, InitSlotsStartsAllFourSlotsFromTheInitialConditions) {
    struct Case {
        InitialConditions conditions;
        PendulumState expected;
    };
    // The conditions give angles in degrees and velocities that are taken over unconverted: -45
    // and 120 become -pi / 4 and 2 pi / 3, while 0.25 and -2 stay.
    const Case cases[] = {
        {{}, {0.0, pi / 2, pi / 2, 0.0, 0.0}},
        {{1.5, -45.0, 0.25, 120.0, -2.0}, {1.5, -pi / 4, 2 * pi / 3, 0.25, -2.0}},
    };
    for (const Case& c : cases) {
        for (int i = 1; i <= 4; ++i) {
            // Different filler values in the two arrays make any slot that InitSlots leaves out
            // fail the checks.
            slotState[i] = {9.0, 9.0, 9.0, 9.0, 9.0};
            slotNext[i] = {8.0, 8.0, 8.0, 8.0, 8.0};
        }
        initialConditions = c.conditions;
        InitSlots();
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(slotState[i].t, c.expected.t);
            // The angles go through the conversion from degrees and may differ in the last bits;
            // time and velocities must be equal exactly.
            EXPECT_DOUBLE_EQ(slotState[i].phi, c.expected.phi);
            EXPECT_DOUBLE_EQ(slotState[i].psi, c.expected.psi);
            EXPECT_EQ(slotState[i].phiDot, c.expected.phiDot);
            EXPECT_EQ(slotState[i].psiDot, c.expected.psiDot);
            EXPECT_TRUE(SameBits(slotState[i], slotState[1]));
        }
        EXPECT_EQ(slotNext, slotState);
    }
    initialConditions = {};
    InitSlots();
    EXPECT_NEAR(slotState[3].phi, 1.5707963, 1e-7);
}

// The largest energy change from the start within 10^4 and within 10^6
// steps of the method from the default start, committed as the views do.
struct EnergyDrift {
    double within10k = 0.0;
    double within1M = 0.0;
};

EnergyDrift DriftOf(IntegrationMethod method) {
    integrationSettings.method = method;
    InitSlots();
    const double start = TotalEnergy(slotState[1]);
    EnergyDrift drift;
    for (long i = 1; i <= 1'000'000; ++i) {
        StepSlot(ProgramMotion());
        CommitState(slotState[1], slotNext[1]);
        drift.within1M = std::max(drift.within1M, std::abs(TotalEnergy(slotState[1]) - start));
        if (i == 10'000) {
            drift.within10k = drift.within1M;
        }
    }
    return drift;
}

// Gauss-Legendre is symplectic: at the default step its energy error over
// 10^6 steps stays within twice that of the first 10^4 (about 1.4 times,
// 7e-7 J of 29 J), while the menu's leapfrog, which is not symplectic for
// this system, grows several times (about 7 times, to 25 J).
TEST_F(IntegratorTest, GaussLegendreKeepsTheEnergyErrorBoundedWhereLeapfrogGrows) {
    const EnergyDrift gauss = DriftOf(IntegrationMethod::GaussLegendre);
    const EnergyDrift leapfrog = DriftOf(IntegrationMethod::Leapfrog);
    EXPECT_LT(gauss.within1M, 2.0 * gauss.within10k) << gauss.within10k << " J, then " << gauss.within1M << " J";
    EXPECT_LT(gauss.within1M, 1e-5);
    EXPECT_GT(leapfrog.within1M, 5.0 * leapfrog.within10k);
}

// Its stages are iterated to convergence: the method is symmetric, so a
// step back from where a step went returns to the start, to rounding.
TEST_F(IntegratorTest, GaussLegendreStepBackReturnsToTheStart) {
    PendulumState s;
    s.phi = 2.0;
    s.psi = -1.0;
    s.phiDot = 3.0;
    s.psiDot = -5.0;
    PendulumState there, back;
    GaussLegendreStep(ProgramMotion(), s, there);
    integrationSettings.stepSize = -integrationSettings.stepSize;
    GaussLegendreStep(ProgramMotion(), there, back);
    EXPECT_NEAR(back.t, s.t, 1e-15);
    EXPECT_NEAR(back.phi, s.phi, 1e-14);
    EXPECT_NEAR(back.psi, s.psi, 1e-14);
    EXPECT_NEAR(back.phiDot, s.phiDot, 1e-14);
    EXPECT_NEAR(back.psiDot, s.psiDot, 1e-14);
}

}  // namespace
}  // namespace model_test
