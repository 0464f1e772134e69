// Pixels of lines, rectangles, bars and circles, with styles, write modes
// and clipping.
#include "platform/graph/drawing.h"

#include <vector>

#include "platform/graph/graph_fixture.h"

namespace graph = platform::graph;
namespace video = platform::video;

namespace {

using DrawingTest = GraphTest;

// Draws with the graphics calls and reads the result back from the framebuffer through the
// fixture's Pixel, Count, Row and Ink. Colour, write mode, line style, fill and viewport stay set
// from call to call, so later steps in a test depend on earlier ones. ClearDevice between cases
// removes the old pixels but not those settings. Unless a test sets something else, lines and bars
// come out in colour 15.
std::vector<uint8_t> Screen() {
    const auto& fb = video::Graphics();
    return {fb.pixels.begin(), fb.pixels.begin() + fb.width * fb.height};
}

TEST_F(DrawingTest, LineHasBothEndsOnePixelPerStepAndTheSamePixelsBothWays) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // The cases cover a single point and flat, upright, shallow, steep and diagonal lines. From
    // (10, 10) to (12, 11) the middle pixel lies exactly between two rows, so the rounding must
    // not depend on the direction.
    const Case cases[] = {{10, 10, 10, 10}, {10, 10, 30, 10}, {10, 10, 10, 40}, {10, 10, 12, 11},
                          {10, 10, 14, 11}, {10, 10, 50, 23}, {10, 40, 50, 23}, {10, 10, 17, 60},
                          {60, 10, 17, 60}, {10, 10, 40, 40}, {40, 10, 10, 40}, {5, 100, 600, 101}};
    for (const Case& c : cases) {
        graph::ClearDevice();
        graph::Line(c.x1, c.y1, c.x2, c.y2);
        const std::vector<uint8_t> forward = Screen();
        EXPECT_EQ(Pixel(c.x1, c.y1), 15);
        EXPECT_EQ(Pixel(c.x2, c.y2), 15);
        // A line has one pixel for each step along its longer axis: (10, 10) to (50, 23) gives 40
        // + 1 = 41.
        EXPECT_EQ(Count(15), std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
        graph::ClearDevice();
        graph::Line(c.x2, c.y2, c.x1, c.y1);
        EXPECT_TRUE(Screen() == forward) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(DrawingTest, LineStylesRepeatTheirPatternFromTheFirstPoint) {
    struct Case {
        graph::LineStyle style;
        uint16_t pattern;
        bool backwards;
        const char* row;
    };
    // The pattern argument counts only for UserBit; the other styles pass 0 and still draw. 0x8001
    // repeats after 16 pixels: forwards it sets x = 0, 15 and 16, backwards from x = 17 it sets
    // 17, 2 and 1.
    const Case cases[] = {
        {graph::LineStyle::Solid, 0, false, "ffffffffffffffffff"},
        {graph::LineStyle::Dotted, 0, false, "ff..ff..ff..ff..ff"},
        {graph::LineStyle::Dotted, 0, true, "ff..ff..ff..ff..ff"},
        {graph::LineStyle::Center, 0, false, "ffffff...ffff...ff"},
        {graph::LineStyle::Dashed, 0, false, "fffff...fffff...ff"},
        {graph::LineStyle::UserBit, 0x8001, false, "f..............ff."},
        {graph::LineStyle::UserBit, 0x8001, true, ".ff..............f"},
    };
    for (const Case& c : cases) {
        graph::ClearDevice();
        graph::SetLineStyle(c.style, c.pattern, graph::LineThickness::Normal);
        if (c.backwards) {
            graph::Line(17, 5, 0, 5);
        } else {
            graph::Line(0, 5, 17, 5);
        }
        EXPECT_EQ(Row(5, 0, 17), c.row) << int(c.style) << (c.backwards ? " backwards" : "");
    }
}

TEST_F(DrawingTest, ThickLinesAreThreePixelsAcrossTheirMajorAxis) {
    graph::SetLineStyle(graph::LineStyle::Solid, 0, graph::LineThickness::Thick);
    graph::Line(10, 20, 30, 25);
    // A flat line grows by one pixel above and below, so rows 20 to 25 become 19 to 26, with 3
    // pixels in each of the 21 columns.
    EXPECT_EQ(Ink(), (Box{10, 19, 30, 26}));
    EXPECT_EQ(Count(15), 3 * 21);
    graph::ClearDevice();
    // A steep line grows to the left and right instead: columns 50 to 52 become 49 to 53 over 31
    // rows.
    graph::Line(50, 10, 52, 40);
    EXPECT_EQ(Ink(), (Box{49, 10, 53, 40}));
    EXPECT_EQ(Count(15), 3 * 31);
}

TEST_F(DrawingTest, XorAppliesToLinesAndRectanglesOnly) {
    graph::SetColor(5);
    graph::SetWriteMode(graph::WriteMode::Xor);
    // If PutPixel obeyed the write mode, the second call would give 6 xor 6 = 0. The two bars
    // below check the same for Bar.
    graph::PutPixel(3, 3, 6);
    graph::PutPixel(3, 3, 6);
    EXPECT_EQ(Pixel(3, 3), 6);
    graph::Bar(0, 0, 1, 1);
    graph::Bar(0, 0, 1, 1);
    EXPECT_EQ(Pixel(0, 0), 15);
    graph::Line(3, 3, 10, 3);
    EXPECT_EQ(Row(3, 3, 11), "35555555.");  // 6 xor 5 = 3
    graph::Line(3, 3, 10, 3);
    EXPECT_EQ(Pixel(3, 3), 6);
    EXPECT_EQ(Pixel(4, 3), 0);
}

TEST_F(DrawingTest, XorRectangleDrawsEachPixelOnceAndTwiceLeavesNothing) {
    struct Case {
        int x1, y1, x2, y2;
        graph::LineThickness thickness;
        int pixels;
    };
    // The sides share their corners: 41 by 21 pixels give 2 * 62 - 4 = 120. A thick outline
    // reaches one pixel outwards and one inwards, so it is 43 by 23 less a hole of 37 by 17. When
    // the rectangle is only 3 pixels wide or high no hole is left and the whole area is filled.
    const Case cases[] = {
        {20, 30, 60, 50, graph::LineThickness::Normal, 2 * (41 + 21) - 4},
        {60, 50, 20, 30, graph::LineThickness::Normal, 2 * (41 + 21) - 4},
        {20, 30, 20, 50, graph::LineThickness::Normal, 21},
        {20, 30, 60, 30, graph::LineThickness::Normal, 41},
        {20, 30, 21, 31, graph::LineThickness::Normal, 4},
        {20, 30, 20, 30, graph::LineThickness::Normal, 1},
        {20, 30, 60, 50, graph::LineThickness::Thick, 43 * 23 - 37 * 17},
        {20, 30, 22, 50, graph::LineThickness::Thick, 5 * 23},
        {20, 30, 60, 32, graph::LineThickness::Thick, 43 * 5},
    };
    // Xor exposes pixels drawn twice: they would return to 0 and be missing from the count.
    graph::SetWriteMode(graph::WriteMode::Xor);
    graph::SetColor(9);
    for (const Case& c : cases) {
        graph::SetLineStyle(graph::LineStyle::Solid, 0, c.thickness);
        graph::Rectangle(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Count(9), c.pixels) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        EXPECT_EQ(Pixel(c.x1, c.y1), 9);
        EXPECT_EQ(Pixel(c.x2, c.y2), 9);
        // The second drawing also clears the screen for the next case, which has no ClearDevice of
        // its own.
        graph::Rectangle(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Count(0), 640 * 350);
    }
}

TEST_F(DrawingTest, BarIncludesBothCornersInTheFillStyle) {
    graph::SetColor(2);
    graph::SetFillStyle(graph::FillStyle::Solid, 5);
    // The corners are given in reverse order and both belong to the bar, hence 21 by 21 pixels.
    // The colour is that of the fill, 5, not the drawing colour 2.
    graph::Bar(30, 40, 10, 20);
    EXPECT_EQ(Ink(), (Box{10, 20, 30, 40}));
    EXPECT_EQ(Count(5), 21 * 21);

    // Patterns are aligned to the screen; clear bits take colour 0.
    graph::SetFillStyle(graph::FillStyle::Line, 4);
    graph::Bar(10, 20, 30, 40);
    // Row 24 is 3 * 8, so rows 24 and 25 show pattern rows 0 and 1, although the bar starts at row
    // 20.
    EXPECT_EQ(Pixel(10, 24), 4);
    EXPECT_EQ(Pixel(10, 25), 4);
    EXPECT_EQ(Pixel(10, 26), 0);
    EXPECT_EQ(Pixel(30, 27), 0);
    graph::SetFillStyle(graph::FillStyle::Empty, 4);
    graph::Bar(10, 20, 30, 40);
    EXPECT_EQ(Count(0), 640 * 350);

    // One bit in the first row sets the top left pixel of each 8 by 8 tile. The 16 by 16 bar holds
    // four tiles, with pixels at 0 and 8 in both directions.
    graph::SetFillPattern({0x80, 0, 0, 0, 0, 0, 0, 0}, 3);
    graph::Bar(0, 0, 15, 15);
    EXPECT_EQ(Count(3), 4);
    EXPECT_EQ(Pixel(8, 8), 3);
}

TEST_F(DrawingTest, CircleRadiusInXAndAspectInY) {
    struct Case {
        int mode, radius;
        Box box;
    };
    // The radius in y is rounded to the nearest pixel: 14.6 becomes 15, which gives rows 85 to
    // 115, and 4.2 becomes 4, which gives rows 96 to 104.
    const Case cases[] = {
        {graph::kVgaMed, 20, {80, 85, 120, 115}},  // 20 * 0.7292 = 14.6
        {graph::kVgaHi, 20, {80, 80, 120, 120}},
        {graph::kVgaLo, 10, {90, 96, 110, 104}},  // 10 * 0.4167 = 4.2
        {graph::kVgaHi, 0, {100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        int driver = graph::kVga;
        int mode = c.mode;
        graph::InitGraph(driver, mode, "");
        graph::SetColor(3);
        graph::Circle(100, 100, c.radius);
        EXPECT_EQ(Ink(), c.box) << c.mode << " " << c.radius;
        for (int y = c.box.top; y <= c.box.bottom; ++y) {
            // Both strings include the centre column 100, so the left one must be the right one
            // reversed.
            const std::string right = Row(y, 100, 120);
            EXPECT_EQ(Row(y, 80, 100), std::string(right.rbegin(), right.rend()));
        }
    }
    // The ratio 10000 to 5000 doubles the radius in y to 20, while x keeps 10.
    graph::SetAspectRatio(10000, 5000);
    graph::ClearDevice();
    graph::Circle(100, 100, 10);
    EXPECT_EQ(Ink(), (Box{90, 80, 110, 120}));
}

TEST_F(DrawingTest, ClippingKeepsDrawingInsideTheViewportWhenOn) {
    struct Case {
        graph::Clip clip;
        Box line, bar;
    };
    // Coordinates count from the viewport's corner at (100, 100): x from -50 to 299 is 50 to 399
    // on the screen, and clipping cuts it to 100 to 199.
    const Case cases[] = {
        {graph::Clip::On, {100, 150, 199, 150}, {100, 100, 119, 119}},
        {graph::Clip::Off, {50, 150, 399, 150}, {90, 90, 119, 119}},
    };
    for (const Case& c : cases) {
        graph::ClearDevice();
        graph::SetViewPort(100, 100, 199, 199, c.clip);
        graph::Line(-50, 50, 299, 50);
        EXPECT_EQ(Ink(), c.line);
        graph::ClearDevice();
        graph::Bar(-10, -10, 19, 19);
        EXPECT_EQ(Ink(), c.bar);
    }
    // Far-off end points are cut, not walked.
    graph::SetViewPort(0, 0, 639, 349, graph::Clip::On);
    graph::ClearDevice();
    // The ends are 4000000000 pixels apart, more than a 32-bit int can hold, and just the 640 on
    // the screen may be drawn.
    graph::Line(-2000000000, 7, 2000000000, 7);
    EXPECT_EQ(Count(15), 640);
    graph::Circle(320, 175, 2000000000);
    graph::Bar(-2000000000, 300, 2000000000, 2000000000);
    EXPECT_EQ(Ink(), (Box{0, 7, 639, 349}));
}

TEST_F(DrawingTest, ClearViewPortClearsOnlyTheViewport) {
    graph::Bar(0, 0, 639, 349);
    graph::SetViewPort(10, 10, 19, 29, graph::Clip::Off);
    // The position is moved off the origin so that its return to 0 can be seen.
    graph::MoveTo(3, 3);
    graph::ClearViewPort();
    EXPECT_EQ(Count(0), 10 * 20);
    EXPECT_EQ(Pixel(9, 10), 15);
    EXPECT_EQ(Pixel(10, 10), 0);
    EXPECT_EQ(Pixel(19, 29), 0);
    EXPECT_EQ(Pixel(20, 29), 15);
    EXPECT_EQ(graph::GetX(), 0);
    EXPECT_EQ(graph::GetPixel(0, 0), 0);
    // GetPixel counts from the viewport too: x = -1 is screen column 9, which is still filled, and
    // -11 is column -1.
    EXPECT_EQ(graph::GetPixel(-1, 0), 15);
    EXPECT_EQ(graph::GetPixel(-11, 0), 0);  // off the screen
}

}  // namespace
