// The comparison of the four integrators: the deviation read-out and its
// keys, the strips, the adaptive slot's lead in time.
#include "views/comparison.h"

#include "views/run_loop.h"
#include "views/view_fixture.h"

namespace {

using model::ViewMode;
using views_test::Screen;
using views_test::ViewTest;

class ComparisonTest : public ViewTest {
protected:
    void Run(const std::string& script) {
        model::runFlags.view = ViewMode::AlgorithmComparison;
        Script(script);
        views::RunSimulation();
    }
};

TEST_F(ComparisonTest, DeviationReadOutFollowsTheKeys) {
    Run("snap start\nkey -\nsnap minus\nkey +\nkey +\nsnap plus\nkey Esc\n");
    ExpectText(Snap("start"), 200, 347, "max. deviation : 3.000 %", 0);
    ExpectText(Snap("minus"), 200, 347, "max. deviation : 1.500 %", 0);
    ExpectText(Snap("plus"), 200, 347, "max. deviation : 6.000 %", 0);
    EXPECT_EQ(views::deviationScale, 400.0);
    ExpectText(Snap("start"), 12, 45, "Euler Method", 0);
    ExpectText(Snap("start"), 12, 270, "Runge-Kutta (adapted)", 0);
    ExpectText(Snap("start"), 455, 163, "  29.4300000000", 0);
}

TEST_F(ComparisonTest, ConstantEnergyDrawsTheZeroLine) {
    Run("ticks 100\nsnap strips\nkey Esc\n");
    const Screen shot = Snap("strips");
    // Runge-Kutta keeps the energy: strip 3's points lie on its zero line.
    for (int x = 11; x <= 100; ++x) {
        ASSERT_EQ(shot.At(x, 220), 4) << x;
    }
    EXPECT_EQ(CountColour(shot, 11, 196, 449, 219, 4) + CountColour(shot, 11, 221, 449, 244, 4), 0);
    // The adaptive slot is always ahead of the others in time.
    EXPECT_GT(model::slotState[4].t, model::slotState[1].t);
    EXPECT_GT(model::slotState[4].t - model::slotState[1].t, 0.0);
    EXPECT_NEAR(model::slotState[1].t, model::slotState[3].t, 1e-12);
}

TEST_F(ComparisonTest, ZeroReferenceEnergyGivesCyanColumns) {
    model::initialConditions.phi0 = 0.0;
    model::initialConditions.psi0 = 0.0;
    Run("ticks 3\nsnap rest\nkey Esc\n");
    const Screen shot = Snap("rest");
    for (int i = 1; i <= 4; ++i) {
        for (int x = 11; x <= 14; ++x) {
            EXPECT_EQ(CountColour(shot, x, 75 * i - 29, x, 75 * i + 19, 3), 49) << i << " " << x;
        }
    }
}

TEST_F(ComparisonTest, EnergyLabelsAndReadOuts) {
    Run("key e\nsnap shown\nkey e\nsnap hidden\nkey Esc\n");
    for (int i = 1; i <= 4; ++i) {
        ExpectText(Snap("shown"), 200, 75 * i - 30, " Total Energy :", 0);
        EXPECT_EQ(CountColour(Snap("hidden"), 200, 75 * i - 37, 439, 75 * i - 31, 0), 0) << i;
    }
    // Runge-Kutta (simple) keeps the energy to ten digits.
    ExpectText(Snap("shown"), 325, 195, "29.430000000", 0);
}

// A step size of 0 never brings the adaptive slot ahead; the run must not
// hang in the catch-up loop.
TEST_F(ComparisonTest, ZeroStepSizeDoesNotHang) {
    model::integrationSettings.stepSize = 0.0;
    Run("ticks 10\nkey Esc\n");
    EXPECT_EQ(model::slotState[4].t, 0.0);
}

// Parameters far outside any pendulum (found parameter files) leave the
// adaptive slot a step so small that catching up would take hours: in the
// first the state stops being a number after many halvings, in the second
// it stays finite with a huge outer angle and no gravity. The view must go
// on reading its keys.
TEST_F(ComparisonTest, AdaptiveSlotWithATinyStepDoesNotHang) {
    struct Case {
        model::PendulumParams params;
        model::InitialConditions start;
    };
    const Case cases[] = {
        {{.m1 = 1.3350443152652854e-306,
          .m2 = 8.188619127577566e-306,
          .l1 = -3.105036187490394e+231,
          .l2 = 1.5178031043234385e+82,
          .g = 2.661114429339239e+268},
         {.t0 = 0.0,
          .phi0 = 3.1e-322,
          .phiDot0 = 1.36392108369e-312,
          .psi0 = 7.34238772125806e-303,
          .psiDot0 = 2.1e-322}},
        {{.m1 = 1.0, .m2 = 1.0, .l1 = 1.0, .l2 = 1.0000000000000409, .g = 0.0},
         {.t0 = 0.0,
          .phi0 = 5.312e-320,
          .phiDot0 = 1.0630810343e-314,
          .psi0 = 1.3923965499361466e+98,
          .psiDot0 = 90.2500000000007}},
    };
    for (const Case& c : cases) {
        model::pendulumParams = c.params;
        model::initialConditions = c.start;
        Run("ticks 10\nkey Esc\n");
        EXPECT_NEAR(model::slotState[1].t, 0.03, 0.004);
    }
}

}  // namespace
