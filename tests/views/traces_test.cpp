// The pendulum picture, the boundary curve and the column cycle of view 5,
// drawn directly on the framebuffer.
#include "views/traces.h"

#include <numbers>

#include "model/equations.h"
#include "model/integrators.h"
#include "views/layouts.h"
#include "views/view_fixture.h"

namespace {

using model::ViewMode;
using views_test::CurrentScreen;
using views_test::ViewTest;

class TracesTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        model::InitSlots();
        views::ComputeViewScales();
        graphics::OpenGraphics();
        draw::FillBar(0, 0, 639, 349, 7);
    }
};

TEST_F(TracesTest, PendulumHangsDownAndIsErasedByTheNextPicture) {
    views::DrawPendulum(545, 71, model::PendulumState{}, 1, 4);
    // The inner bob at 71 + 46 * 0.75 = 105.5, which rounds to 106.
    EXPECT_EQ(CurrentScreen().At(545, 71), 1);
    EXPECT_EQ(CurrentScreen().At(545, 105), 1);
    EXPECT_EQ(CurrentScreen().At(545, 106), 4);
    EXPECT_EQ(CurrentScreen().At(545, 140), 4);
    EXPECT_EQ(CurrentScreen().At(545, 141), 7);
    EXPECT_EQ(views::pendulumPicture.y2, 71 + 92 * 0.75);

    model::PendulumState right;
    right.phi = right.psi = std::numbers::pi / 2;
    views::DrawPendulum(545, 71, right, 1, 4);
    EXPECT_EQ(CurrentScreen().At(545, 120), 7);
    EXPECT_EQ(CurrentScreen().At(590, 71), 1);
    EXPECT_EQ(CurrentScreen().At(637, 71), 4);
}

TEST_F(TracesTest, BoundaryAboveTheLargestPotentialEnergyIsEmpty) {
    views::viewScales.energyRef = 58.87;  // above 2 (m1 + m2) g l1 + 2 m2 g l2
    views::DrawBoundary();
    EXPECT_EQ(CountColour(CurrentScreen(), 0, 0, 639, 349, 3), 0);
    views::viewScales.energyRef = 29.43;
    views::DrawBoundary();
    EXPECT_GT(CountColour(CurrentScreen(), 11, 10, 449, 324, 3), 100);
}

TEST_F(TracesTest, IndividualEnergyColumnsCycleThroughTheFrame) {
    model::runFlags.view = ViewMode::IndividualEnergies;
    views::ComputeViewScales();
    views::ResetColumns();
    views::PlotIndividualEnergies();
    EXPECT_EQ(views::writeColumn, 12);
    EXPECT_EQ(views::eraseColumn, 42);
    // The band separators are restored in the written column. Epot1 of the
    // horizontal rods lies in its band; Epot2, two thirds of the total,
    // reaches the top of its band and is not drawn.
    EXPECT_EQ(CurrentScreen().At(12, 246), 0);
    EXPECT_EQ(CurrentScreen().At(12, 88), 0);
    EXPECT_EQ(CountColour(CurrentScreen(), 12, 247, 12, 324, 1), 1);
    EXPECT_EQ(CountColour(CurrentScreen(), 12, 10, 12, 245, 4), 0);
    for (int step = 2; step <= 438; ++step) {
        views::PlotIndividualEnergies();
    }
    EXPECT_EQ(views::writeColumn, 449);
    views::PlotIndividualEnergies();  // the 439th
    EXPECT_EQ(views::writeColumn, 11);
    views::PlotIndividualEnergies();
    EXPECT_EQ(views::writeColumn, 12);
    // The erase column runs 30 columns ahead and clears the whole height.
    EXPECT_EQ(views::eraseColumn, 42);
    EXPECT_EQ(CurrentScreen().At(42, 246), 7);
}

TEST_F(TracesTest, EnergyPlaneSkipsTheLeftEdge) {
    model::runFlags.view = ViewMode::EnergiesInner;
    views::ComputeViewScales();
    views::PlotEnergiesInner();  // at rest: x = 10 exactly
    EXPECT_EQ(CountColour(CurrentScreen(), 0, 0, 639, 349, 1), 0);
    model::slotState[1].phiDot = 1.0;  // Ekin1 = 0.5 J: x = 21
    views::PlotEnergiesInner();
    EXPECT_EQ(CountColour(CurrentScreen(), 21, 0, 21, 349, 1), 1);
}

}  // namespace
