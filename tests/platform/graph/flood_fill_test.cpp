// Flood fill: the area it covers and where it stops.
#include "platform/graph/flood_fill.h"

#include "platform/graph/graph_fixture.h"

namespace graph = platform::graph;

namespace {

using FloodFillTest = GraphTest;

TEST_F(FloodFillTest, FillsAroundHolesOverOtherColoursUpToTheBorder) {
    graph::SetColor(4);
    graph::Rectangle(10, 10, 50, 40);
    graph::SetFillStyle(graph::FillStyle::Solid, 4);
    graph::Bar(20, 20, 25, 25);  // an island of the border colour
    graph::SetColor(9);
    graph::Line(12, 30, 48, 30);  // another colour is filled over
    graph::SetFillStyle(graph::FillStyle::Solid, 2);
    graph::FloodFill(15, 15, 4);
    EXPECT_EQ(Count(2), 39 * 29 - 36);
    EXPECT_EQ(Count(9), 0);
    EXPECT_EQ(Pixel(9, 9), 0);
    EXPECT_EQ(Pixel(51, 41), 0);
    EXPECT_EQ(Pixel(22, 22), 4);
}

TEST_F(FloodFillTest, DiagonalOutlineOfLinesIsClosed) {
    graph::SetColor(1);
    graph::Line(100, 20, 160, 90);
    graph::Line(160, 90, 40, 90);
    graph::Line(40, 90, 100, 20);
    graph::SetFillStyle(graph::FillStyle::Solid, 6);
    graph::FloodFill(100, 60, 1);
    EXPECT_EQ(Ink(), (Box{40, 20, 160, 90}));
    EXPECT_EQ(Pixel(60, 40), 0);  // outside the left edge
    EXPECT_EQ(Pixel(100, 60), 6);
    EXPECT_EQ(Pixel(100, 21), 6);
}

TEST_F(FloodFillTest, StopsAtTheViewportAlsoWithoutClipping) {
    graph::SetViewPort(100, 100, 199, 149, graph::Clip::Off);
    graph::SetFillStyle(graph::FillStyle::Solid, 3);
    graph::FloodFill(0, 0, 15);
    EXPECT_EQ(Count(3), 100 * 50);
    EXPECT_EQ(Ink(), (Box{100, 100, 199, 149}));
    graph::FloodFill(-1, 0, 15);  // a seed outside the viewport fills nothing
    EXPECT_EQ(Count(3), 100 * 50);
}

TEST_F(FloodFillTest, EndsWhateverTheFillLooksLike) {
    // 28 of 64 pixels per tile; the last 6 rows hold tile rows 0 to 5.
    constexpr int kHatchPixels = 80 * (43 * 28 + 24);
    struct Case {
        graph::FillStyle style;
        int colour, border, filled;
    };
    const Case cases[] = {
        {graph::FillStyle::Solid, 0, 15, 0},           // the area's own colour
        {graph::FillStyle::Solid, 15, 15, 640 * 350},  // the border colour
        {graph::FillStyle::Hatch, 5, 15, kHatchPixels},
    };
    for (const Case& c : cases) {
        graph::ClearDevice();
        graph::SetFillStyle(c.style, c.colour);
        graph::FloodFill(320, 175, c.border);
        EXPECT_EQ(640 * 350 - Count(0), c.filled) << int(c.style);
    }
    graph::FloodFill(0, 0, 5);  // the seed is on the border colour
    EXPECT_EQ(640 * 350 - Count(0), kHatchPixels);
}

}  // namespace
