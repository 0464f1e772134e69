// Initial conditions on the map: the energy of a picked state, the refusal
// outside the allowed region, Escape, the orbit colours, the collection of
// a run's starts, and the boundary curve on the zero-velocity curve.
#include "poincare/initial_conditions.h"

#include <cmath>
#include <numbers>

#include "model/equations.h"
#include "poincare/map_fixture.h"
#include "poincare/map_runs.h"
#include "views/layouts.h"

namespace {

using model::PendulumState;
using views_test::CurrentScreen;
using views_test::Screen;

double TotalEnergy(const PendulumState& s) { return model::KineticEnergy(s) + model::PotentialEnergy(s); }

class InitialConditionsTest : public poincare_test::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        views::ComputeViewScales();
        window = poincare::DefaultWindow();
        poincare::PrepareMapScreen(window);
        poincare::mapRun.pickPosition = {0.0, 0.0};
    }
    poincare::MapWindow window;
};

TEST_F(InitialConditionsTest, AllowedPointsGetTheMapEnergy) {
    struct Case {
        double energy, x, y;
        double psiDot;  // NaN: only the energy is checked
    };
    const double any = std::nan("");
    const Case cases[] = {
        {10.0, 0.0, 0.0, std::sqrt(20.0)},
        {8.0, 0.0, 4.0, -4.0},  // D = 0 exactly: on the boundary, psiDot = -a
        {10.0, 30.0, 1.5, any},
        {10.0, -45.0, -2.0, any},
        {45.0, 170.0, 0.5, any},
    };
    for (const Case& c : cases) {
        model::poincareSettings.energy = c.energy;
        const poincare::EnergyBalance balance = poincare::BalanceAt(c.x, c.y);
        ASSERT_TRUE(balance.allowed()) << c.x << ", " << c.y;
        const PendulumState s = poincare::StateAt(c.x, c.y, balance);
        EXPECT_EQ(s.psi, 0.0);
        EXPECT_NEAR(s.phi, c.x * std::numbers::pi / 180.0, 1e-15);
        EXPECT_EQ(s.phiDot, c.y);
        EXPECT_NEAR(TotalEnergy(s), c.energy, 1e-12) << c.x << ", " << c.y;
        if (!std::isnan(c.psiDot)) {
            EXPECT_EQ(s.psiDot, c.psiDot);
        }
    }
    model::poincareSettings.energy = 10.0;
    EXPECT_FALSE(poincare::BalanceAt(0.0, 4.5).allowed());
    EXPECT_FALSE(poincare::BalanceAt(61.0, 0.0).allowed());
    model::pendulumParams.l2 = 0.0;  // NaN is refused too
    EXPECT_FALSE(poincare::BalanceAt(0.0, 0.0).allowed());
}

TEST_F(InitialConditionsTest, APickedPointBecomesTheStateAndTheInitialConditions) {
    Script("key Right Right Up Enter\n");
    PendulumState state;
    bool cancelled = true;
    poincare::ChooseInitialCondition(state, window, cancelled);
    EXPECT_FALSE(cancelled);
    const double x = 16 * (window.xMax - window.xMin) / 440;
    const double y = 8 * (window.yMax - window.yMin) / 316;
    EXPECT_NEAR(state.phi * 180 / std::numbers::pi, x, 1e-9);
    EXPECT_NEAR(state.phiDot, y, 1e-9);
    EXPECT_EQ(state.psi, 0.0);
    EXPECT_NEAR(TotalEnergy(state), model::poincareSettings.energy, 1e-12);
    const model::InitialConditions& ic = model::initialConditions;
    EXPECT_NEAR(ic.phi0, x, 1e-9);
    EXPECT_EQ(ic.psi0, 0.0);
    EXPECT_NEAR(ic.phiDot0, y, 1e-9);
    EXPECT_EQ(ic.psiDot0, state.psiDot);
    EXPECT_NEAR(poincare::mapRun.pickPosition.x, x, 1e-9);
    // The labels and the prompt are gone again.
    const Screen after = CurrentScreen();
    EXPECT_EQ(CountColour(after, 453, 168, 637, 208, 7), 185 * 41);
    EXPECT_EQ(CountColour(after, 2, 340, 400, 346, 7), 399 * 7);
}

TEST_F(InitialConditionsTest, AForbiddenPointIsRefusedAndEscapeKeepsTheState) {
    // To the top left corner of the window, where no energy is left.
    Script(
        "snap labels\nkey Home Home Home Home Home Home Home Home Home Home Home Home Home Home Home Home Home "
        "Home Home Home Home Home Home Home Home Home Home Home Home Home Enter\nsnap refused\nkey x\nticks 1\n"
        "key Esc\n");
    const PendulumState old{1, 2, 3, 4, 5};
    PendulumState state = old;
    bool cancelled = false;
    poincare::ChooseInitialCondition(state, window, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(state, old);
    EXPECT_EQ(poincare::mapRun.pickPosition.x, window.xMin);
    EXPECT_EQ(poincare::mapRun.pickPosition.y, window.yMax);
    ExpectText(Snap("refused"), 2, 347, " Initial Condition not allowed < Press any key >", 4);
    const Screen labels = Snap("labels");
    ExpectText(labels, 454, 177, "New Initial Cond. : ", 0);
    ExpectText(labels, 454, 207, "city :", 0);
    ExpectText(labels, 2, 347, " Selection <RETURN>,  Toggle Stepwidth <TAB>", 4);

    // Escape at the first pick takes the starting point (0, 0).
    Script("key Right Esc\n");
    poincare::mapRun.pickPosition = {0.0, 0.0};
    poincare::ChooseInitialCondition(state, window, cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(state, (PendulumState{0, 0, 0, 0, std::sqrt(20.0)}));
}

TEST_F(InitialConditionsTest, OrbitColours) {
    int16_t colour = 0;
    for (const int expected : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}) {
        poincare::ChooseOrbitColour(colour);
        EXPECT_EQ(colour, expected);
    }
    model::poincareSettings.autoColour = false;
    Script("snap prompt\nkey a Esc Enter Left F3\n");
    poincare::ChooseOrbitColour(colour);
    EXPECT_EQ(colour, 3);
    EXPECT_EQ(CountColour(CurrentScreen(), 2, 340, 637, 346, 7), 636 * 7);  // prompt and key erased
    EXPECT_EQ(CountColour(CurrentScreen(), 638, 336, 638, 348, 0), 13);     // inside the status line's box
    const Screen prompt = Snap("prompt");
    ExpectText(prompt, 2, 347, " Select Color   < F1 - F10 >", 4);
    EXPECT_GT(CountColour(prompt, 460, 340, 470, 346, uint8_t(model::poincareSettings.orbitColours[3])), 0);
}

TEST_F(InitialConditionsTest, ACollectionPicksEveryOrbitOrStopsAtEscape) {
    model::poincareSettings.orbitCount = 3;
    poincare::mapRun.pickPosition = {5.0, 1.0};  // every collection starts at (0, 0)
    Script("key Enter\nkey Right Enter\nkey Down Enter\n");
    bool quit = false;
    poincare::CollectInitialConditions(window, quit);
    EXPECT_FALSE(quit);
    const auto& starts = poincare::mapRun.orbitStarts;
    EXPECT_EQ(starts[1], (PendulumState{0, 0, 0, 0, std::sqrt(20.0)}));
    EXPECT_GT(starts[2].phi, 0.0);  // from the last picked point on
    EXPECT_GT(starts[3].phi, 0.0);
    EXPECT_LT(starts[3].phiDot, 0.0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(poincare::mapRun.orbitStartColours[i], i);
    }
    // Each start is drawn in its colour.
    const Screen screen = CurrentScreen();
    EXPECT_EQ(screen.At(230, 167), model::poincareSettings.orbitColours[1]);
    EXPECT_EQ(screen.At(238, 167), model::poincareSettings.orbitColours[2]);
    EXPECT_EQ(screen.At(238, 175), model::poincareSettings.orbitColours[3]);
    // Erasing the labels and the orbit numbers keeps the boxes' right edge.
    EXPECT_EQ(CountColour(screen, 638, 0, 638, 349, 0), 345);

    // Escape at the second pick still completes it; the third is skipped.
    poincare::mapRun.orbitStarts[3] = PendulumState{};
    Script("key Enter\nkey Right Esc\n");
    poincare::CollectInitialConditions(window, quit);
    EXPECT_TRUE(quit);
    EXPECT_EQ(poincare::mapRun.orbitStartColours[2], 2);
    EXPECT_EQ(poincare::mapRun.orbitStarts[3], PendulumState{});
}

TEST_F(InitialConditionsTest, TheBoundaryLiesOnTheZeroVelocityCurve) {
    poincare::DrawSectionBoundary(window);
    const Screen screen = CurrentScreen();
    int checked = 0;
    for (int px = 11; px < 450; ++px) {
        const double x = window.xMin + (px - 10) * (window.xMax - window.xMin) / 440;
        // The root of D in dphi/dt, by bisection.
        double low = 0.0, high = 2 * window.yMax;
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (low + high);
            (poincare::BalanceAt(x, mid).allowed() ? low : high) = mid;
        }
        const double py = (low - window.yMax) * 316 / (window.yMin - window.yMax) + 9;
        if (py > 10 && py < 324) {
            const int row = int(std::nearbyint(py));
            EXPECT_EQ(screen.At(px, row), 15) << px;
            EXPECT_EQ(screen.At(px, 334 - row), 15) << px;
            ++checked;
        }
    }
    EXPECT_GT(checked, 400);
    // At phi = 0 the curve reaches the window's top and bottom exactly:
    // the frame lines, where nothing is drawn.
    EXPECT_EQ(CountColour(screen, 230, 10, 230, 324, 15), 0);
}

}  // namespace
