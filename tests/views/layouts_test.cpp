// Scales, axis labels and the small plotting routines of the view layout.
#include "views/layouts.h"

#include <cmath>
#include <numbers>

#include "model/equations.h"
#include "model/integrators.h"
#include "views/traces.h"
#include "views/view_fixture.h"

namespace {

using model::ViewMode;
using views_test::ViewTest;

class LayoutTest : public ViewTest {
protected:
    void Prepare(ViewMode view) {
        model::runFlags.view = view;
        model::InitSlots();
        views::ComputeViewScales();
        views::MakeAxisLabels();
        views::SetViewTexts();
    }
};

TEST_F(LayoutTest, AxisLabelsAtTheDefaults) {
    struct Case {
        ViewMode view;
        const char* xMin;
        const char* xMax;
        const char* yMin;
        const char* yMax;
    };
    const Case cases[] = {
        {ViewMode::DoublePendulum, "-180.00", "180.00", "-180.00", "180.00"},
        {ViewMode::PhaseSpaceInner, "-180.00", "180.00", "  -7.67203", "   7.67203"},
        {ViewMode::PhaseSpaceOuter, "-180.00", "180.00", "  -7.67203", "   7.67203"},
        // At rest the kinetic scales are 22 pixels per joule; 2 m1 g l1 of
        // Epot1 reaches three quarters of the frame's height.
        {ViewMode::EnergiesInner, "0", "  20.00000", "0", "  27.31899"},
        {ViewMode::EnergiesOuter, "0", "  20.00000", "0", "  54.63797"},
        {ViewMode::IndividualEnergies, "", "", "", ""},
        {ViewMode::AlgorithmComparison, "", "", "", ""},
    };
    for (const Case& c : cases) {
        Prepare(c.view);
        const views::ViewTexts& t = views::viewTexts;
        EXPECT_EQ(t.xMinLabel, c.xMin) << int(c.view);
        EXPECT_EQ(t.xMaxLabel, c.xMax) << int(c.view);
        EXPECT_EQ(t.yMinLabel, c.yMin) << int(c.view);
        EXPECT_EQ(t.yMaxLabel, c.yMax) << int(c.view);
    }
    EXPECT_DOUBLE_EQ(views::viewScales.energyRef, 29.43);
    EXPECT_DOUBLE_EQ(views::viewScales.omegaRange, std::sqrt(58.86));
}

TEST_F(LayoutTest, ScalesFollowTheEnergyAndTheSettings) {
    // Outside views 0 to 2 the angle axis reaches the largest angle the
    // energy allows the inner rod: arccos(1 - 29.43 / 19.62), 120 degrees.
    Prepare(ViewMode::EnergiesInner);
    EXPECT_NEAR(views::viewScales.angleRange, 120.0, 1e-12);
    EXPECT_NEAR(views::viewScales.angleScale, 220.0 / (2 * std::numbers::pi / 3), 1e-12);
    Prepare(ViewMode::DoublePendulum);
    EXPECT_EQ(views::viewScales.angleRange, 180.0);
    EXPECT_EQ(views::viewScales.rod1Px, 46.0);

    // g = 0 keeps the potential scales of the last run.
    const double epotInner = views::viewScales.epotInnerScale;
    model::pendulumParams.g = 0.0;
    model::initialConditions.phiDot0 = 2.0;
    Prepare(ViewMode::EnergiesInner);
    EXPECT_EQ(views::viewScales.epotInnerScale, epotInner);
    EXPECT_EQ(views::viewScales.angleRange, 180.0);
    EXPECT_EQ(views::viewScales.ekinInnerScale, 440.0 / (0.5 * 1 * 1 * 1 * 4.0));
    EXPECT_EQ(views::viewScales.ekinOuterScale, 440.0 / (2 * 0.5 * 4.0));

    // Picture back at its start position.
    views::pendulumPicture.x1 = 1;
    Prepare(ViewMode::DoublePendulum);
    EXPECT_EQ(views::pendulumPicture.x1, 550.0);
    EXPECT_EQ(views::pendulumPicture.y2, 50.0);
}

TEST_F(LayoutTest, KeySetsOfTheViews) {
    using namespace std::string_view_literals;
    struct Case {
        ViewMode view;
        bool saveToFile;
        std::string_view keys;
    };
    const Case cases[] = {
        {ViewMode::DoublePendulum, false, "\0 bcehnpq"sv},     {ViewMode::EnergiesOuter, false, "\0 +-cehnpq"sv},
        {ViewMode::AlgorithmComparison, false, " +-cehnpq"sv}, {ViewMode::PoincareMap, true, "ciqz"sv},
        {ViewMode::PoincareMap, false, "bchilpqsz"sv},
    };
    for (const Case& c : cases) {
        model::runFlags.view = c.view;
        model::poincareSettings.saveToFile = c.saveToFile;
        views::SetViewTexts();
        views::ViewKeySet expected;
        for (const char key : c.keys) {
            expected.set(uint8_t(key));
        }
        EXPECT_EQ(views::viewTexts.keySet, expected) << int(c.view);
    }
}

TEST_F(LayoutTest, PlotInFrameSkipsTheFrameOutline) {
    graphics::OpenGraphics();
    const views::PlotWindow window{-180, 180, -10, 10};
    struct Case {
        double x, y;
        int px, py;
        bool drawn;
    };
    const Case cases[] = {
        {0, 0, 230, 167, true},    {-180, 0, 10, 167, false},  // on the left edge of the frame
        {180, 0, 450, 167, false}, {0, 10, 230, 9, false},    {0, -10, 230, 325, false}, {-179, -9.9, 11, 323, true},
    };
    for (const Case& c : cases) {
        draw::FillBar(c.px, c.py, c.px, c.py, 7);
        views::PlotInFrame(c.x, c.y, window, 12);
        EXPECT_EQ(views_test::CurrentScreen().At(c.px, c.py) == 12, c.drawn) << c.x << " " << c.y;
    }
}

TEST(FixedTextTest, RightAlignedInAtLeastTheWidth) {
    EXPECT_EQ(views::FixedText(-180.0, 6, 2), "-180.00");
    EXPECT_EQ(views::FixedText(7.672027, 10, 5), "   7.67203");
    EXPECT_EQ(views::FixedText(29.43, 15, 10), "  29.4300000000");
    EXPECT_EQ(views::FixedText(3.0, 3, 3), "3.000");
    EXPECT_EQ(views::Blocks(3), "\xDB\xDB\xDB");
}

}  // namespace

// A number wider than its read-out's box takes the masks' E-format in the
// cells the box has; one that fits is left as it is.
TEST(FittedTextTest, FixedWhileItFitsTheBoxElseEFormat) {
    struct Case {
        double value;
        int width, digits, cells;
        const char* text;
    };
    const Case cases[] = {
        {29.43, 15, 10, 20, "  29.4300000000"},           {2943000.0, 15, 10, 20, "2943000.0000000000"},
        {2943000000.0, 15, 10, 20, "2.94300000000000E9"}, {294.3, 1, 9, 15, "294.300000000"},
        {2943000.0, 1, 9, 15, "2.94300000000E6"},         {-1.5e20, 15, 5, 19, "-1.5000000000000E20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(views::FittedText(c.value, c.width, c.digits, c.cells), c.text) << c.value;
    }
}

// A read-out that shrinks from 13 to 12 cells leaves nothing of the longer
// number behind; the cells beyond both stay as they were.
TEST_F(LayoutTest, AReadoutErasesWhatTheLastNumberTook) {
    graphics::OpenGraphics();
    draw::FillBar(0, 0, 639, 349, 7);
    draw::DrawLine(300, 45, 450, 45, 0);  // a strip line under the read-out
    views::NumberReadout readout{325, 45, 15};
    readout.Show(100.123456789, 1, 9);
    readout.Show(99.123456789, 1, 9);
    const views_test::Screen shot = views_test::CurrentScreen();
    EXPECT_EQ(views_test::ReadText(shot, 325, 45, 15, 0), "99.123456789   ");
    EXPECT_EQ(CountColour(shot, 325 + 8 * 12, 38, 325 + 8 * 13 - 1, 45, 0), 0);
    EXPECT_EQ(CountColour(shot, 325 + 8 * 13, 45, 450, 45, 0), 450 - 325 - 8 * 13 + 1);
    readout.Erase();
    EXPECT_EQ(CountColour(views_test::CurrentScreen(), 325, 38, 325 + 8 * 13 - 1, 45, 0), 0);
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
}
