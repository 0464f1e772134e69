// The chaos explorer's views through the run loop: golden snapshots, the
// picture's world window against the pixels drawn, a trail that never
// builds up, the keys c and n, the butterfly read-out against the lyapunov
// subcommand, and degenerate parameters.
#include "views/chaos_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "cli/command_fixture.h"
#include "cli/lyapunov_command.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "views/chaos_picture.h"
#include "views/layouts.h"
#include "views/run_loop.h"
#include "views/view_fixture.h"

namespace {

using model::ViewMode;
using views_test::Screen;
using views_test::ViewTest;

constexpr uint8_t kWhite = 15, kLightGrey = 7, kDarkGrey = 8;

class ChaosViewsTest : public ViewTest {
protected:
    // Pixels of the trail's colours inside the picture.
    static int TrailPixels(const Screen& shot) {
        int count = 0;
        for (const uint8_t colour : {kWhite, kLightGrey, kDarkGrey}) {
            count += CountColour(shot, views::kPictureLeft, views::kPictureTop, views::kPictureRight,
                                 views::kPictureBottom, colour);
        }
        return count;
    }

    // The outer bob's pixels of the first steps of the default motion,
    // stepped here as the view steps slot 1, through the picture window.
    static std::vector<draw::Pixel> OuterBobPixels(int steps) {
        graphics::OpenGraphics();
        const views::PictureWindow window = views::ComputePictureWindow();
        graphics::CloseGraphics(graphics::CloseKind::TextMode);
        model::InitSlots();
        std::vector<draw::Pixel> pixels;
        const views::PictureScope scope(window);
        const model::PendulumParams& p = model::pendulumParams;
        for (int i = 0; i < steps; ++i) {
            const model::PendulumState& s = model::slotState[1];
            pixels.push_back(draw::WorldToScreen(p.l1 * std::sin(s.phi) + p.l2 * std::sin(s.psi),
                                                 p.l1 * std::cos(s.phi) + p.l2 * std::cos(s.psi)));
            model::StepSlot(model::ProgramMotion());
            model::CommitState(model::slotState[1], model::slotNext[1]);
        }
        return pixels;
    }
};

TEST_F(ChaosViewsTest, GoldenSnapshotsAfterAFixedNumberOfSteps) {
    RunView(ViewMode::PendulumMotion, "ticks 300\nsnap chaos_motion\nkey Esc\n");
    ExpectGolden("chaos_motion");
    ExpectText(Snap("chaos_motion"), 10, 9, "Pendulum in Motion", 0);
    RunView(ViewMode::ButterflyEffect, "ticks 300\nsnap chaos_butterfly\nkey Esc\n");
    ExpectGolden("chaos_butterfly");
    ExpectText(Snap("chaos_butterfly"), 10, 9, "Butterfly Effect", 0);
}

// Lengths are true on the 4:3 screen: the rods reach as far down when
// hanging as sideways when horizontal, measured from the pixels of the outer
// bob (8 pixels across, 6 up and down) against the pivot at (230, 167).
TEST_F(ChaosViewsTest, ThePictureKeepsLengthsTrue) {
    RunView(ViewMode::PendulumMotion, "snap across\nkey Esc\n");
    int right = 0;
    const Screen across = Snap("across");
    for (int x = views::kPictureLeft; x <= views::kPictureRight; ++x) {
        right = across.At(x, 167) == 12 ? x : right;
    }
    model::initialConditions.phi0 = 0.0;
    model::initialConditions.psi0 = 0.0;
    RunView(ViewMode::PendulumMotion, "snap down\nkey Esc\n");
    int bottom = 0;
    const Screen down = Snap("down");
    for (int y = views::kPictureTop; y <= views::kPictureBottom; ++y) {
        bottom = down.At(230, y) == 12 ? y : bottom;
    }
    const double horizontal = right - 8 - 230, vertical = bottom - 6 - 167;
    EXPECT_GT(horizontal, 150.0);  // the picture is large
    // A pixel of the 640 x 350 screen shown at 4:3 is 480 / 350 times as high as wide.
    EXPECT_NEAR(vertical / horizontal, 350.0 / 480.0, 0.01);
    EXPECT_EQ(down.At(228, 167), 14);  // the pivot, beside the rod
}

// The trail is where the outer bob was in the last 3 seconds, through the
// same window: every trail pixel lies on the path between two of the bob's
// positions, the newest ones white.
TEST_F(ChaosViewsTest, TheTrailFollowsTheOuterBobThroughTheSameWindow) {
    RunView(ViewMode::PendulumMotion, "ticks 1500\nsnap trail\nkey Esc\n");
    const int steps = int(std::lround(model::slotState[1].t / model::integrationSettings.stepSize));
    const std::vector<draw::Pixel> bob = OuterBobPixels(steps);
    const Screen shot = Snap("trail");
    int checked = 0;
    for (int y = views::kPictureTop; y <= views::kPictureBottom; ++y) {
        for (int x = views::kPictureLeft; x <= views::kPictureRight; ++x) {
            const uint8_t colour = shot.At(x, y);
            if (colour != kWhite && colour != kLightGrey && colour != kDarkGrey) {
                continue;
            }
            // White: the last second; all of the trail: the last 3 seconds.
            const int age = colour == kWhite ? 334 : 1001;
            bool near = false;
            for (int i = std::max(0, steps - age); i < steps && !near; ++i) {
                near = std::abs(bob[size_t(i)].x - x) <= 2 && std::abs(bob[size_t(i)].y - y) <= 2;
            }
            EXPECT_TRUE(near) << "colour " << int(colour) << " at " << x << ", " << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
}

// After 100 000 steps the trail holds no more than its 3 seconds: 1000
// segments, none longer than 4 pixels, since the outer bob is at most
// sqrt(2 E / m2) = 7.7 m/s fast, 2.3 pixels a step. A trail that built up
// would have covered most of the region the bob reaches by then.
TEST_F(ChaosViewsTest, TheTrailNeverBuildsUp) {
    RunView(ViewMode::PendulumMotion, "ticks 100000\nsnap late\nkey Esc\n");
    const Screen late = Snap("late");
    EXPECT_LE(TrailPixels(late), 1001 * 4);
    for (const uint8_t colour : {kWhite, kLightGrey, kDarkGrey}) {
        EXPECT_GT(CountColour(late, views::kPictureLeft, views::kPictureTop, views::kPictureRight,
                              views::kPictureBottom, colour),
                  100)
            << int(colour);
    }
}

// Steps so small that 3 seconds are more segments than the trail keeps:
// it is shorter, and fades all the same.
TEST_F(ChaosViewsTest, TheTrailOfTinyStepsIsShorterAndFades) {
    model::integrationSettings.stepSize = 1e-4;
    RunView(ViewMode::PendulumMotion, "ticks 20000\nsnap tiny\nkey Esc\n");
    const Screen tiny = Snap("tiny");
    for (const uint8_t colour : {kWhite, kLightGrey, kDarkGrey}) {
        EXPECT_GT(CountColour(tiny, views::kPictureLeft, views::kPictureTop, views::kPictureRight,
                              views::kPictureBottom, colour),
                  5)
            << int(colour);
    }
    EXPECT_LE(TrailPixels(tiny), 4096 * 2);
}

TEST_F(ChaosViewsTest, ClearAndStartAgainEmptyTheTrail) {
    RunView(ViewMode::PendulumMotion, "ticks 500\nkey c\nsnap cleared\nticks 500\nkey n\nsnap restarted\nkey Esc\n");
    EXPECT_LE(TrailPixels(Snap("cleared")), 8);  // the step after c
    EXPECT_LE(TrailPixels(Snap("restarted")), 8);
    EXPECT_LT(model::slotState[1].t, 0.01);
}

// The explorer's symplectic choice: both views step with Gauss-Legendre,
// whatever method the main menu has.
TEST_F(ChaosViewsTest, SymplecticChoiceStepsBothViewsWithGaussLegendre) {
    model::butterflySettings.symplectic = true;
    model::integrationSettings.method = model::IntegrationMethod::Euler;
    RunView(ViewMode::ButterflyEffect, "ticks 10\nkey Esc\n");
    EXPECT_EQ(views::butterflyRun.motion.method, model::IntegrationMethod::GaussLegendre);
    RunView(ViewMode::PendulumMotion, "ticks 10\nkey Esc\n");
    const model::PendulumState reached = model::slotState[1];
    const long steps = std::lround(reached.t / model::integrationSettings.stepSize);
    ASSERT_GT(steps, 0);
    model::InitSlots();
    model::PendulumState s = model::slotState[1];
    for (long i = 0; i < steps; ++i) {
        model::PendulumState next;
        model::GaussLegendreStep(model::ProgramMotion(), s, next);
        model::CommitState(s, next);
    }
    EXPECT_EQ(reached, s);
}

// The read-out of the butterfly view is what the lyapunov subcommand writes
// for the same steps, to the last bit, with other pendulums and spread.
TEST_F(ChaosViewsTest, ButterflyReadoutMatchesTheSubcommand) {
    model::butterflySettings = {4, 1e-4};
    model::integrationSettings.method = model::IntegrationMethod::Leapfrog;
    RunView(ViewMode::ButterflyEffect, "ticks 700\nsnap readout\nkey Esc\n");
    const model::LyapunovRun view = views::butterflyRun;
    const long steps = std::lround(view.pendulums[0].t / model::integrationSettings.stepSize);
    ASSERT_GT(steps, 600);

    const std::filesystem::path csv = snapDir_ / "lyapunov.csv";
    testing::internal::CaptureStdout();
    const int code = cli::RunLyapunovCommand({"--method", "leapfrog", "--count", "4", "--spread", "1e-4", "--duration",
                                              std::to_string(double(steps) * 0.003), "--csv", csv.string(), "--quiet"});
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    const cli_test::Csv table = cli_test::ReadCsv(csv);
    ASSERT_EQ(table.rows.size(), size_t(steps + 1));
    const std::vector<double>& row = table.rows.back();
    EXPECT_EQ(row[1], view.pendulums[0].t);
    EXPECT_EQ(row[2], view.separation);
    // Not yet grown tenfold from the spread: no slope.
    EXPECT_TRUE(std::isnan(row[3]) && std::isnan(model::SlopeEstimate(view)));
    EXPECT_EQ(row[4], model::BenettinEstimate(view));
    EXPECT_EQ(row[5], model::BenettinUncertainty(view));

    const Screen shot = Snap("readout");
    // Its digits, at most three on the screen.
    const int decimals = std::min(model::EstimateDecimals(row[5]), 3);
    char benettin[64];
    std::snprintf(benettin, sizeof benettin, " Benettin %.*f \xF1 %.*f", decimals, row[4], decimals, row[5]);
    ExpectText(shot, 453, 192, " slope    ---", 0);
    ExpectText(shot, 453, 202, benettin, 0);
    ExpectText(shot, 453, 214, " N=4 spread 1.000E-04", 0);
}

// The strip chart shows the separation rising from the spread: its first
// column at log10(1e-6), two decades above the bottom.
TEST_F(ChaosViewsTest, StripChartStartsAtTheSpread) {
    RunView(ViewMode::ButterflyEffect, "ticks 20\nsnap chart\nkey Esc\n");
    const Screen chart = Snap("chart");
    // Values 2 at y 19 down to -8 at y 129: -6 is at y 107.
    int lowest = 0;
    for (int y = 19; y <= 129; ++y) {
        lowest = chart.At(485, y) == 4 ? y : lowest;
    }
    EXPECT_NEAR(lowest, 107, 1);
    ExpectText(chart, 456, 130, " -8", 0);
}

// Zero masses or lengths: nothing is drawn outside the picture and nothing
// hangs.
TEST_F(ChaosViewsTest, DegenerateParametersStayInThePicture) {
    double model::PendulumParams::*const fields[] = {&model::PendulumParams::m1, &model::PendulumParams::m2,
                                                     &model::PendulumParams::l1, &model::PendulumParams::l2};
    for (const ViewMode view : {ViewMode::PendulumMotion, ViewMode::ButterflyEffect}) {
        for (auto field : fields) {
            model::SetDefaults();
            model::pendulumParams.*field = 0.0;
            RunView(view, "ticks 50\nsnap shot\nkey Esc\n");
            const Screen shot = Snap("shot");
            // The frame's outline is intact.
            EXPECT_EQ(CountColour(shot, 10, 9, 10, 325, 0), 317) << int(view);
            EXPECT_EQ(CountColour(shot, 450, 9, 450, 325, 0), 317) << int(view);
        }
    }
}

}  // namespace
