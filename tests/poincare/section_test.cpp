// The surface of section: the crossing test and its sign rules, the
// refinement against a bisection on the crossing time, the default window
// and the plotting into the frame.
#include "poincare/section.h"
#include "poincare/map_drawing.h"

#include <cmath>
#include <numbers>

#include "model/equations.h"
#include "model/integrators.h"
#include "poincare/initial_conditions.h"
#include "views/layouts.h"
#include "views/view_fixture.h"

namespace {

using model::PendulumState;
using views_test::CurrentScreen;

class SectionTest : public views_test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        model::runFlags.view = model::ViewMode::PoincareMap;
    }
};

TEST_F(SectionTest, CrossingsCountOnlyUpwardThroughZero) {
    struct Case {
        const char* name;
        PendulumState before, after;
        bool crossing;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        {"through zero in +x", {0, 0, -0.01, 0, 2}, {0, 0, 0.01, 0, 2}, true},
        {"through zero in -x", {0, 0, 0.01, 0, -2}, {0, 0, -0.01, 0, -2}, false},
        {"no sign change", {0, 0, 0.01, 0, 2}, {0, 0, 0.02, 0, 2}, false},
        {"after exactly on the section", {0, 0, -0.01, 0, 2}, {0, 0, 0.0, 0, 2}, true},
        {"before exactly on the section", {0, 0, 0.0, 0, 2}, {0, 0, 0.01, 0, 2}, true},
        // The inner rod's motion counts: l1 phiDot cos(phi) + l2 psiDot.
        {"inner rod carries the bob in +x", {0, 0, 0.01, 2, -1}, {0, 0, -0.01, 2, -1}, true},
        {"inner rod upside down", {0, pi, -0.01, 2, 1}, {0, pi, 0.01, 2, 1}, false},
        {"zero velocity is no crossing", {0, 0, -0.01, 0, 0}, {0, 0, 0.01, 0, 0}, false},
        // Past the upward vertical the integrator's result is not wrapped,
        // so both states lie on the same side.
        {"through pi", {0, 0, 3.1, 0, 2}, {0, 0, 3.2, 0, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(poincare::IsSectionCrossing(model::pendulumParams, c.before, c.after), c.crossing) << c.name;
    }
    // The ratio of the rods weighs the inner rod's part.
    model::pendulumParams.l2 = 4.0;
    EXPECT_FALSE(poincare::IsSectionCrossing(model::pendulumParams, {0, 0, 0.01, 2, -1}, {0, 0, -0.01, 2, -1}));
}

// The state on the section by a bisection on the time of one classical
// Runge-Kutta step from before.
PendulumState BisectedCrossing(const PendulumState& before, double h) {
    double low = 0.0, high = h;
    PendulumState s;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (low + high);
        model::RungeKuttaStep(model::ProgramMotion().coefficients, before, s, mid);
        (s.psi < 0.0 ? low : high) = mid;
    }
    model::RungeKuttaStep(model::ProgramMotion().coefficients, before, s, 0.5 * (low + high));
    return s;
}

TEST_F(SectionTest, RefinementFindsTheCrossingOfAnOrbit) {
    // An orbit of the default energy from (30 degrees, 1/s), integrated as
    // the runs do until it crosses the section again three times.
    const poincare::EnergyBalance balance = poincare::BalanceAt(30.0, 1.0);
    PendulumState before = poincare::StateAt(30.0, 1.0, balance);
    model::ResetAdaptiveStepControl(model::adaptiveStepControl, model::ProgramMotion());
    int crossings = 0;
    while (crossings < 3) {
        PendulumState after;
        model::RungeKuttaAdaptedStep(model::ProgramMotion(), before, after, model::adaptiveStepControl);
        if (before.psi != 0.0 && poincare::IsSectionCrossing(model::pendulumParams, before, after)) {
            ++crossings;
            const double h = std::ldexp(model::integrationSettings.stepSize, model::adaptiveStepControl.stepExponent);
            const PendulumState refined =
                poincare::RefineCrossing(model::ProgramMotion().coefficients, before, after, h);
            const PendulumState exact = BisectedCrossing(before, after.t - before.t);
            EXPECT_LE(std::abs(refined.psi), 1e-4);
            EXPECT_GT(refined.t, before.t);
            EXPECT_LE(refined.t, after.t);
            // |psi| <= 1e-4 at dpsi/dt of several 1/s is within 1e-4 s.
            EXPECT_NEAR(refined.t, exact.t, 1e-4);
            EXPECT_NEAR(refined.phi, exact.phi, 1e-3);
            EXPECT_NEAR(refined.phiDot, exact.phiDot, 1e-2);
        }
        model::CommitState(before, after);
    }
}

TEST_F(SectionTest, RefinementEdgeCases) {
    // A state on the section is its own crossing, whatever follows.
    const PendulumState on{1.0, 0.2, 0.0, 0.5, 3.0};
    EXPECT_EQ(poincare::RefineCrossing(model::ProgramMotion().coefficients, on, PendulumState{9, 9, 9, 9, 9}, 0.01),
              on);
    // A step width far too small: the first step overshoots and is tried
    // again at half the width, then 29 short steps follow, and the 30th
    // estimate is taken as it is.
    const PendulumState before{0.0, 0.0, -0.1, 0.0, 4.0};
    PendulumState after;
    model::RungeKuttaStep(model::ProgramMotion().coefficients, before, after, 0.05);
    const PendulumState refined = poincare::RefineCrossing(model::ProgramMotion().coefficients, before, after, 1e-6);
    EXPECT_GT(std::abs(refined.psi), 1e-4);
    EXPECT_NEAR(refined.t, 30 * 0.5e-6, 1e-15);
}

TEST_F(SectionTest, DefaultWindowFollowsTheEnergy) {
    struct Case {
        const char* name;
        double energy, g;
        double angle, velocity;
    };
    const Case cases[] = {
        {"defaults", 10.0, 9.81, std::acos(1.0 - 10.0 / (2 * 9.81)) * 180.0 / std::numbers::pi, std::sqrt(20.0)},
        {"no gravity", 10.0, 0.0, 180.0, std::sqrt(20.0)},
        {"energy over the top", 2 * 2 * 9.81, 9.81, 180.0, std::sqrt(4 * 9.81 * 2)},
    };
    for (const Case& c : cases) {
        model::poincareSettings.energy = c.energy;
        model::pendulumParams.g = c.g;
        views::ComputeViewScales();
        const poincare::MapWindow w = poincare::DefaultWindow();
        EXPECT_NEAR(w.xMax, c.angle, 1e-4) << c.name;
        EXPECT_EQ(w.xMin, -w.xMax) << c.name;
        EXPECT_NEAR(w.yMax, c.velocity, 1e-12) << c.name;
        EXPECT_EQ(w.yMin, -w.yMax) << c.name;
    }
}

TEST_F(SectionTest, CrossingsAreDrawnInTheOrbitColourInsideTheFrameOnly) {
    graphics::OpenGraphics();
    views::SetViewTexts();
    views::DrawFrame();
    const poincare::MapWindow window{-22, 22, -15.8, 15.8};  // 0.1 unit per pixel
    model::poincareSettings.colourIndex = 3;
    const PendulumState on{0.0, 4.4 * std::numbers::pi / 180.0, 0.0, 1.0, 3.0};
    poincare::PlotCrossing(model::ProgramMotion(), on, on, 0.01, window);
    const views_test::Screen screen = CurrentScreen();
    EXPECT_EQ(screen.At(230 + 44, 167 - 10), model::poincareSettings.orbitColours[3]);
    EXPECT_EQ(CountColour(screen, 11, 10, 449, 324, 0), 439 * 315 - 1);

    // On a frame line or outside: nothing. The default orbit (index 0) is
    // drawn in light grey.
    model::poincareSettings.colourIndex = 0;
    for (const auto& [x, y] : {std::pair{-22.0, 0.0}, {22.0, 0.0}, {0.0, 15.8}, {60.0, 0.0}, {0.0, -40.0}}) {
        poincare::PlotInFrame(x, y, window, poincare::OrbitColour(0));
    }
    poincare::PlotInFrame(1.0, 1.0, window, poincare::OrbitColour(0));
    const views_test::Screen after = CurrentScreen();
    EXPECT_EQ(views_test::CountDifferences(screen, after), 1);
    EXPECT_EQ(after.At(240, 157), poincare::kDefaultOrbitColour);
}

}  // namespace
