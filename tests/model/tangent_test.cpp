// The tangent map of every integrator against the central difference of
// its step: the derivative of the step along a direction, which the tangent
// must reproduce to the difference's own error.
#include "model/tangent.h"

#include <cmath>

#include "model_fixture.h"

namespace model_test {
namespace {

using namespace model;

using TangentTest = ModelFixture;

PendulumState Moved(PendulumState s, double e, const PhaseVector<double>& v) {
    s.phi += e * v.phi;
    s.psi += e * v.psi;
    s.phiDot += e * v.phiDot;
    s.psiDot += e * v.psiDot;
    return s;
}

TEST_F(TangentTest, EveryMethodsTangentIsTheDerivativeOfItsStep) {
    const IntegrationMethod methods[] = {IntegrationMethod::Euler, IntegrationMethod::Leapfrog,
                                         IntegrationMethod::RungeKuttaSimple, IntegrationMethod::GaussLegendre};
    // A fast swing with the rods far apart, and every direction at once.
    PendulumState s;
    s.phi = 2.0;
    s.psi = -1.0;
    s.phiDot = 3.0;
    s.psiDot = -5.0;
    const PhaseVector<double> v{0.3, -0.7, 0.2, 0.6};
    // Steps long enough that the Jacobian's every term shows.
    integrationSettings.stepSize = 0.05;
    constexpr double e = 1e-6;
    for (const IntegrationMethod method : methods) {
        AdaptiveStepControl control;
        ResetAdaptiveStepControl(control, ProgramMotion());
        PendulumState n, plus, minus;
        StepWithMethod(Motion(method), s, n, control);
        StepWithMethod(Motion(method), Moved(s, e, v), plus, control);
        StepWithMethod(Motion(method), Moved(s, -e, v), minus, control);
        const PhaseVector<double> t = StepTangent(Motion(method), s, n, v);
        const double expected[] = {(plus.phi - minus.phi) / (2 * e), (plus.psi - minus.psi) / (2 * e),
                                   (plus.phiDot - minus.phiDot) / (2 * e), (plus.psiDot - minus.psiDot) / (2 * e)};
        const double got[] = {t.phi, t.psi, t.phiDot, t.psiDot};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], expected[i], 1e-7 * (1.0 + std::abs(expected[i])))
                << MethodName(method) << ", component " << i;
        }
    }
}

// The Runge-Kutta step of the motion with its tangent moves the motion
// exactly as the model's step does, negative zeros and large angles too,
// so that the atlas may step both at once and still give the subcommand's
// numbers.
TEST_F(TangentTest, RungeKuttaVariationMovesTheMotionAsTheModelsStep) {
    const PendulumState starts[] = {{0.0, -0.0, -0.0, 0.0, -0.0},
                                    {1.5, 2.0, -1.0, 3.0, -5.0},
                                    {0.0, 3.14159, -3.14159, -0.5, 0.25},
                                    {7.0, 9000.0, -12000.0, 1.0, 2.0}};
    for (const PendulumState& s : starts) {
        PendulumState expected;
        RungeKuttaStep(ProgramMotion().coefficients, s, expected, 0.003);
        PendulumState got = s;
        PhaseVector<double> y{s.phi, s.psi, s.phiDot, s.psiDot};
        PhaseVector<double> v{1.0, 0.0, 0.0, 0.0};
        RungeKuttaVariation(ProgramMotion().coefficients, got.t, y, v, 0.003, ModelSinCos{});
        got.phi = y.phi;
        got.psi = y.psi;
        got.phiDot = y.phiDot;
        got.psiDot = y.psiDot;
        EXPECT_TRUE(SameBits(got, expected)) << s.phi << ", " << s.psi;
    }
}

}  // namespace
}  // namespace model_test
