// World-coordinate drawing: the maps, rounding to nearest with ties to even,
// the colour cache and reduction, and the primitives on the framebuffer.
#include "draw/world_draw.h"

#include <cmath>
#include <limits>

#include "graphics/graphics_start.h"
#include "platform/graph/graph.h"
#include "platform/machine_fixture.h"
#include "platform/video/video.h"

namespace graph = platform::graph;

namespace {

class WorldDrawTest : public FreshMachine {
protected:
    void SetUp() override {
        FreshMachine::SetUp();
        graph::ResetGraph();
        graphics::InitUsrCoord();
        draw::ResetWorldDraw();
        draw::SetWorldWindow(0, 639, 0, 349);
        graphics::OpenGraphics();
    }
    void TearDown() override {
        graph::ResetGraph();
        FreshMachine::TearDown();
    }
    static int Pixel(int x, int y) { return platform::video::Graphics().pixels[size_t(y) * 640 + size_t(x)]; }
};

TEST(AffineMapTest, ComposeAppliesTheSecondMapFirst) {
    const draw::AffineMap scale{{0, 2, 0}, {0, 0, 3}};
    const draw::AffineMap shift{{1, 1, 0}, {-1, 0, 1}};
    // scale after shift: x' = 2 (x + 1), y' = 3 (y - 1).
    EXPECT_EQ(draw::Compose(scale, shift), (draw::AffineMap{{2, 2, 0}, {-3, 0, 3}}));
    // shift after scale: x' = 2 x + 1.
    EXPECT_EQ(draw::Compose(shift, scale), (draw::AffineMap{{1, 2, 0}, {-1, 0, 3}}));
    draw::AffineMap a = scale;
    a = draw::Compose(a, a);
    EXPECT_EQ(a, (draw::AffineMap{{0, 4, 0}, {0, 0, 9}}));
}

TEST(ToPixelTest, RoundsToNearestWithTiesToEven) {
    struct Case {
        double value;
        int expected;
    };
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {10.49, 10},
        {10.51, 11},
        {32767.4, 32767},
        {-32768.0, -32768},
        {40000.0, -32768},
        {-1e300, -32768},
        {std::numeric_limits<double>::quiet_NaN(), -32768},
        {std::numeric_limits<double>::infinity(), -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(draw::ToPixel(c.value), c.expected) << c.value;
    }
}

TEST_F(WorldDrawTest, StartUpWindowMapsWorldCoordinatesOntoPixels) {
    draw::DrawPoint(10.5, 20.5, 3);
    draw::DrawPoint(11.5, 21.5, 3);
    EXPECT_EQ(Pixel(10, 20), 3);
    EXPECT_EQ(Pixel(12, 22), 3);
    EXPECT_EQ(Pixel(11, 21), 0);

    // yMin is the top row: the y axis is not turned over.
    draw::SetWorldWindow(-1, 1, -1, 1);
    draw::DrawPoint(-1, -1, 5);
    draw::DrawPoint(1, 1, 6);
    EXPECT_EQ(Pixel(0, 0), 5);
    EXPECT_EQ(Pixel(639, 349), 6);
}

TEST_F(WorldDrawTest, ColourNumbersAreReducedAndCached) {
    struct Case {
        int16_t colour;
        uint16_t selected;
        int drawn;
    };
    // 16 is passed on as 16; the adapter's four planes then show colour 0.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {15, 15, 15}, {16, 16, 0}, {17, 1, 1}, {33, 1, 1}, {-1, 15, 15}};
    int x = 100;
    for (const Case& c : cases) {
        draw::FillBar(x, 100, x, 100, 9);
        draw::DrawPoint(x, 100, c.colour);
        EXPECT_EQ(draw::worldDraw.currentColour, c.selected) << c.colour;
        EXPECT_EQ(Pixel(x, 100), c.drawn) << c.colour;
        x += 2;
    }
}

TEST_F(WorldDrawTest, ColourIsSelectedOnlyWhenItChanges) {
    // A colour set behind the module's back is not seen: the second line in
    // colour 4 does not select it again.
    draw::DrawLine(10, 10, 20, 10, 4);
    graph::SetColor(2);
    draw::DrawLine(10, 12, 20, 12, 4);
    EXPECT_EQ(Pixel(15, 10), 4);
    EXPECT_EQ(Pixel(15, 12), 2);

    // FillArea selects both of its colours on every call.
    draw::DrawRectangle(50, 50, 60, 60, 4);
    graph::SetFillStyle(graph::FillStyle::Solid, 2);
    draw::FillArea(55, 55, 4, 4);
    EXPECT_EQ(Pixel(55, 55), 4);
    EXPECT_EQ(draw::worldDraw.currentColour, 4);
    draw::DrawRectangle(70, 50, 80, 60, 1);
    draw::FillArea(75, 55, 17, 1);  // the border colour is reduced as well
    EXPECT_EQ(Pixel(75, 55), 1);
}

TEST_F(WorldDrawTest, PrimitivesDrawAtTheMappedPoints) {
    draw::SetWorldWindow(0, 319.5, 0, 349);
    draw::DrawCircle(100, 100, 10, 2);  // centre (200, 100), radius 20 pixels
    EXPECT_EQ(Pixel(220, 100), 2);
    EXPECT_EQ(Pixel(180, 100), 2);
    EXPECT_EQ(Pixel(200, 100), 0);
    EXPECT_EQ(Pixel(221, 100), 0);

    draw::SetWorldWindow(0, 639, 0, 349);
    draw::FillBar(300, 200, 302, 201, 5);  // both corners included
    EXPECT_EQ(Pixel(300, 200), 5);
    EXPECT_EQ(Pixel(302, 201), 5);
    EXPECT_EQ(Pixel(303, 201), 0);
    draw::DrawRectangle(400, 200, 410, 210, 6);
    EXPECT_EQ(Pixel(400, 205), 6);
    EXPECT_EQ(Pixel(405, 205), 0);

    // Text stands on its point: the full block fills the 8 x 8 cell above
    // and right of it; vertical text lies left of it.
    draw::DrawText(100, 50, "\xDB", 12);
    EXPECT_EQ(Pixel(100, 50), 12);
    EXPECT_EQ(Pixel(107, 43), 12);
    EXPECT_EQ(Pixel(108, 50), 0);
    EXPECT_EQ(Pixel(100, 51), 0);
    draw::DrawTextVertical(200, 50, "\xDB", 13);
    EXPECT_EQ(Pixel(200, 50), 13);
    EXPECT_EQ(Pixel(193, 43), 13);
    EXPECT_EQ(Pixel(201, 50), 0);

    draw::SetDottedLines();
    EXPECT_EQ(graph::GetLineSettings().lineStyle, graph::LineStyle::Dotted);
    draw::DrawLine(0, 300, 100, 300, 14);
    int drawn = 0;
    for (int x = 0; x <= 100; ++x) {
        drawn += Pixel(x, 300) == 14 ? 1 : 0;
    }
    EXPECT_GT(drawn, 20);
    EXPECT_LT(drawn, 80);
}

TEST_F(WorldDrawTest, ResetGivesTheRecordOfAFreshStart) {
    draw::SetWorldWindow(-5.0, 5.0, -2.0, 2.0);
    draw::SelectColor(13);
    ASSERT_NE(draw::worldDraw, draw::WorldDraw{});
    draw::ResetWorldDraw();
    EXPECT_EQ(draw::worldDraw, draw::WorldDraw{});
}

}  // namespace
