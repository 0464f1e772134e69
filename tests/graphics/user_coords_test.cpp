// User coordinates and picking: the frame maps, the read-out formats, the
// crosshair and the rubber rectangle by keyboard and mouse, snapping, and
// the screen left as it was found.
#include "graphics/user_coords.h"

#include <cmath>
#include <limits>

#include "input/key_input.h"
#include "platform/graph/graph.h"
#include "platform/mouse/mouse_device.h"
#include "platform/mouse/mouse_driver.h"
#include "views/view_fixture.h"

namespace {

namespace graph = platform::graph;
using graphics::PixelRectangle;
using graphics::UserPoint;
using views_test::CurrentScreen;
using views_test::Screen;

class UserCoordsTest : public views_test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        input::ResetKeyInput();
        platform::mouse::SetDriverInstalled(true);
        input::InitKeyInput();
        graphics::OpenGraphics();
        graph::SetFillStyle(graph::FillStyle::Solid, 7);
        graph::Bar(0, 0, 639, 349);
        // The plot frame with one user unit per pixel, (0, 0) at (230, 167)
        // and y upward.
        graphics::SetUserFrame({10, 9, 450, 325, -220, 158, 220, -158});
    }
    void TearDown() override {
        input::ResetKeyInput();
        ViewTest::TearDown();
    }

    static constexpr graphics::PickArea kArea{{-220, 158}, {220, -158}, {280, -20}, {280, -40}};

    // Picks from start with the script's keys; the result and the point.
    static bool Pick(UserPoint& point) { return graphics::PickPoint(point, kArea, 15); }
};

TEST_F(UserCoordsTest, FrameMapsBothCornersAndReversedAxes) {
    graphics::SetUserFrame({10, 325, 450, 9, -3.2, -1, 3.2, 1});
    struct Case {
        double x, y;
        int px, py;
    };
    for (const Case& c : {Case{-3.2, -1, 10, 325}, Case{0, 0, 230, 167}, Case{3.2, 1, 450, 9}}) {
        int16_t px = 0, py = 0;
        graphics::UserToPixel(c.x, c.y, px, py);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
        double x = 0, y = 0;
        graphics::PixelToUser(px, py, x, y);
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
    }
    // A 640 x 480 screen changes the device maps, not the frame's pixels.
    graphics::RecomputeUserCoordinateMaps(639, 479);
    int16_t px = 0, py = 0;
    graphics::UserToPixel(0, 0, px, py);
    EXPECT_EQ(px, 230);
    EXPECT_EQ(py, 167);
}

TEST_F(UserCoordsTest, ReadoutFormats) {
    EXPECT_EQ(graphics::ReadoutText(123, 5.0), "      123");
    EXPECT_EQ(graphics::ReadoutText(-7, 5.0), "       -7");
    graphics::userCoordinates.readoutFormat = graphics::ReadoutFormat::User;
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {125, " 1.25E+02"},
        {-0.3, "-3.00E-01"},
        {0, " 0.00E+00"},
        {9.999, " 1.00E+01"},
        {-4.4721, "-4.47E+00"},
        {1e-5, " 1.00E-05"},
        {2.5e150, " 2.50E+50"},  // the exponent modulo 100
        {std::numeric_limits<double>::quiet_NaN(), "      NAN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graphics::ReadoutText(0, c.value), c.text) << c.value;
    }
    graphics::userCoordinates.readoutFormat = graphics::ReadoutFormat::Integer;
}

TEST_F(UserCoordsTest, KeysMoveTheCrosshairByTheStep) {
    struct Case {
        const char* keys;
        double x, y;
    };
    const Case cases[] = {
        {"Right Right Tab Right Down", 17, -1},
        {"Home", -8, 8},
        {"PgUp", 8, 8},
        {"End", -8, -8},
        {"PgDn", 8, -8},
        {"Tab Tab Left Up", -8, 8},
        {"a Left", -8, 0},  // other keys do nothing
    };
    for (const Case& c : cases) {
        Script(std::string("key ") + c.keys + " Enter\n");
        UserPoint point{0, 0};
        ASSERT_TRUE(Pick(point)) << c.keys;
        EXPECT_NEAR(point.x, c.x, 1e-9) << c.keys;
        EXPECT_NEAR(point.y, c.y, 1e-9) << c.keys;
    }
}

TEST_F(UserCoordsTest, ConfirmedPointsSnapToTheInitialPointAndTheCorners) {
    // Off and back onto the initial pixel: the exact initial values.
    Script("key Up Right Left Down Enter\n");
    UserPoint point{0.3, -0.2};
    ASSERT_TRUE(Pick(point));
    EXPECT_EQ(point.x, 0.3);
    EXPECT_EQ(point.y, -0.2);
    // Held against the limits: the exact corner values, even from 3 pixels
    // before the edge with a step of 8.
    Script(
        "key Right Right Right Right Right Right Right Right Right Right Right Right Right Right Right Right "
        "Right Right Right Right Right Right Right Right Right Right Right Right Up Up Up Up Up Up Up Up Up Up Up "
        "Up Up Up Up Up Up Up Up Up Up Enter\n");
    point = {0, 0};
    ASSERT_TRUE(Pick(point));
    EXPECT_EQ(point.x, 220.0);
    EXPECT_EQ(point.y, 158.0);
    Script("key Tab Left Left Left Tab Left Enter\n");
    point = {-214, 0};
    ASSERT_TRUE(Pick(point));
    EXPECT_EQ(point.x, -220.0);
}

TEST_F(UserCoordsTest, TheCrosshairAndItsReadoutShowWhileMovingAndGoAway) {
    const Screen before = CurrentScreen();
    Script("key Right\nsnap moved\nkey Esc\n");
    UserPoint point{0.5, 0.25};
    EXPECT_FALSE(Pick(point));
    EXPECT_EQ(point.x, 0.5);
    EXPECT_EQ(point.y, 0.25);
    EXPECT_EQ(CurrentScreen(), before);

    const Screen moved = Snap("moved");
    // XOR of colour 15 on 7 gives 8, over the whole limits; the crossing
    // pixel is drawn twice and keeps its colour.
    EXPECT_EQ(moved.At(238, 9), 8);
    EXPECT_EQ(moved.At(238, 325), 8);
    EXPECT_EQ(moved.At(10, 167), 8);
    EXPECT_EQ(moved.At(450, 167), 8);
    EXPECT_EQ(moved.At(238, 167), 7);
    EXPECT_EQ(moved.At(239, 100), 7);
    // The read-outs at (280, -20) and (280, -40): pixels (510, 187), (510, 207).
    ExpectText(moved, 510, 187, " 8.00E+00", 15);
    ExpectText(moved, 510, 207, " 0.00E+00", 15);
}

TEST_F(UserCoordsTest, MouseMotionMovesOnePixelPerCount) {
    // A diagonal motion is taken in full, with nothing left over that would
    // come as a further cursor key.
    Script("mouse 5 3\nmouse -2 0\nclick left\n");
    UserPoint point{0, 0};
    ASSERT_TRUE(Pick(point));
    EXPECT_NEAR(point.x, 3, 1e-9);
    EXPECT_NEAR(point.y, -3, 1e-9);
    EXPECT_EQ(input::keyInput.motionThreshold, 60);

    Script("mouse 0 -4\nclick right\n");
    point = {1, 1};
    EXPECT_FALSE(Pick(point));
    EXPECT_EQ(point.x, 1);
}

// Pointing, the crosshair goes to the pointer's pixel, clamped to the
// limits; a left click picks there, a right click is Escape; keys still
// move it. The host's pointer is hidden only while the picking runs.
TEST_F(UserCoordsTest, PointingTheCrosshairFollowsThePointerAndAClickPicks) {
    platform::mouse::SetMode(platform::mouse::PointerMode::Pointing);
    struct Case {
        const char* script;
        bool accepted;
        UserPoint result;
    };
    const Case cases[] = {
        {"point 300 100\nclick left 300 100\n", true, {70, 67}},
        {"point 300 100\nkey Left Enter\n", true, {62, 67}},
        {"point 100 200\nwheel 1\nclick left\n", true, {-130, -33}},
        // Beyond the limits the crosshair stays on their edge: the corner's
        // exact value.
        {"click left 600 340\n", true, {220, -158}},
        {"point 300 100\nclick right\n", false, {5, 5}},
    };
    for (const Case& c : cases) {
        Script(c.script);
        UserPoint point{5, 5};
        EXPECT_EQ(Pick(point), c.accepted) << c.script;
        EXPECT_NEAR(point.x, c.result.x, 1e-9) << c.script;
        EXPECT_NEAR(point.y, c.result.y, 1e-9) << c.script;
        EXPECT_FALSE(platform::mouse::SystemPointerHidden());
    }
}

TEST_F(UserCoordsTest, PointingTheCrosshairAndItsReadoutAreAtThePointedPixel) {
    platform::mouse::SetMode(platform::mouse::PointerMode::Pointing);
    const Screen before = CurrentScreen();
    Script("point 301 99\nsnap pointed\nkey Esc\n");
    UserPoint point{0, 0};
    EXPECT_FALSE(Pick(point));
    EXPECT_EQ(CurrentScreen(), before);
    const Screen pointed = Snap("pointed");
    EXPECT_EQ(CountColour(pointed, 301, 9, 301, 325, 8), 316);  // all but the crossing
    EXPECT_EQ(CountColour(pointed, 10, 99, 450, 99, 8), 440);
    EXPECT_EQ(CountColour(pointed, 300, 9, 300, 325, 8), 1);
    ExpectText(pointed, 510, 187, " 7.10E+01", 15);
    ExpectText(pointed, 510, 207, " 6.80E+01", 15);
}

// Pointing, the rectangle is dragged: the press is one corner, the pointer
// the other, the release takes it. Either way round; a drag of no size
// keeps a pixel between the edges; before the press a move does nothing;
// the keys still move the corners.
TEST_F(UserCoordsTest, PointingTheRubberRectangleIsDragged) {
    platform::mouse::SetMode(platform::mouse::PointerMode::Pointing);
    struct Case {
        const char* script;
        PixelRectangle result;
        bool accepted;
    };
    const Case cases[] = {
        {"point 20 20\npress left 100 50\npoint 200 120\nrelease left 250 150\n", {100, 50, 250, 150}, true},
        {"press left 250 150\npoint 60 60\nrelease left 100 50\n", {100, 50, 250, 150}, true},
        {"press left 500 340\nrelease left 500 340\n", {449, 324, 450, 325}, true},
        {"press left 10 9\nrelease left\n", {10, 9, 11, 10}, true},
        {"press left 100 50\npoint 200 120\nclick right\n", {100, 50, 200, 120}, false},
        {"key Right Down Enter\n", {38, 38, 100, 100}, true},
    };
    for (const Case& c : cases) {
        Script(c.script);
        PixelRectangle r{30, 30, 100, 100};
        EXPECT_EQ(graphics::PickRectangle(r, {10, 9, 450, 325}), c.accepted) << c.script;
        EXPECT_EQ(r, c.result) << c.script;
    }
}

TEST_F(UserCoordsTest, TheRubberRectangleMovesEitherCorner) {
    struct Case {
        const char* keys;
        PixelRectangle start;
        PixelRectangle result;
        bool accepted;
    };
    const Case cases[] = {
        {"Right Down Enter", {30, 30, 100, 100}, {38, 38, 100, 100}, true},
        {"Space Left Up Enter", {30, 30, 100, 100}, {30, 30, 92, 92}, true},
        {"Tab Right Space Tab Down Enter", {30, 30, 100, 100}, {31, 30, 100, 108}, true},
        // The top-left corner past the bottom-right one pushes it ahead.
        {"Right Right Down Down Enter", {30, 30, 40, 40}, {46, 46, 47, 47}, true},
        // The bottom-right corner past the top-left one pushes it back.
        {"Space Left Left Enter", {30, 30, 40, 40}, {23, 30, 24, 40}, true},
        // The limits hold both corners, each one pixel inside the other edge.
        {"Left Left Up Up Enter", {12, 12, 100, 100}, {10, 9, 100, 100}, true},
        {"Space Right Right Enter", {300, 300, 446, 320}, {300, 300, 450, 320}, true},
        {"Right Esc", {30, 30, 100, 100}, {38, 30, 100, 100}, false},
    };
    for (const Case& c : cases) {
        Script(std::string("key ") + c.keys + "\n");
        PixelRectangle r = c.start;
        EXPECT_EQ(graphics::PickRectangle(r, {10, 9, 450, 325}), c.accepted) << c.keys;
        EXPECT_EQ(r, c.result) << c.keys;
    }
}

TEST_F(UserCoordsTest, TheRubberRectangleIsDrawnOnceAndRemoved) {
    const Screen before = CurrentScreen();
    Script("snap frame\nkey Esc\n");
    PixelRectangle r{30, 30, 100, 100};
    graphics::PickRectangle(r, {10, 9, 450, 325});
    EXPECT_EQ(CurrentScreen(), before);
    const Screen frame = Snap("frame");
    // XOR of colour 15 on 7; the corners too, which belong to the
    // horizontal lines only.
    for (const auto& [x, y] : {std::pair{30, 30}, {100, 30}, {30, 100}, {100, 100}, {65, 30}, {30, 65}, {100, 65}}) {
        EXPECT_EQ(frame.At(x, y), 8) << x << ", " << y;
    }
    EXPECT_EQ(frame.At(65, 65), 7);
    EXPECT_EQ(views_test::CountDifferences(frame, before), 2 * 71 + 2 * 69);
}

}  // namespace
