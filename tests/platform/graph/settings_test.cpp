// Settings of the graphics library: checks of bad values, palette and
// background, aspect ratio, viewport and position.
#include "platform/graph/settings.h"

#include "platform/graph/graph_fixture.h"

namespace graph = platform::graph;
namespace video = platform::video;

namespace {

using SettingsTest = GraphTest;

// Pixel shape follows from the resolution: on a 4:3 screen width to height is (4 / 3) * (rows /
// columns). With 640 x 350 that is 0.72917, so xAsp is 7292 against a yAsp of 10000; 640 x 480
// gives exactly 1.
TEST_F(SettingsTest, AspectRatioMakesCirclesRoundOnA43Display) {
    struct Case {
        int mode, xAsp;
    };
    for (const Case& c : {Case{graph::kVgaLo, 4167}, Case{graph::kVgaMed, 7292}, Case{graph::kVgaHi, 10000}}) {
        int driver = graph::kVga;
        int mode = c.mode;
        graph::InitGraph(driver, mode, "");
        int xAsp = 0;
        int yAsp = 0;
        graph::GetAspectRatio(xAsp, yAsp);
        EXPECT_EQ(xAsp, c.xAsp);
        EXPECT_EQ(yAsp, 10000);
    }
    graph::SetAspectRatio(1, 0);
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::Error);
}

TEST_F(SettingsTest, BadValuesAreRefusedAndChangeNothing) {
    // These three calls are accepted and set values that differ from those in the refused calls
    // below, so a partly applied setter would show in the getters.
    graph::SetViewPort(10, 10, 100, 100, graph::Clip::Off);
    graph::SetLineStyle(graph::LineStyle::Dotted, 0, graph::LineThickness::Normal);
    graph::SetFillStyle(graph::FillStyle::Hatch, 3);
    const auto refused = [] { return graph::GraphResult() == graph::GraphCode::Error; };

    // Columns run from 0 to 639, so a right edge of 640 is one too far; the next two calls have
    // the right edge left of the left one and a negative left edge.
    graph::SetViewPort(0, 0, 640, 349, graph::Clip::On);
    EXPECT_TRUE(refused());
    graph::SetViewPort(50, 0, 40, 349, graph::Clip::On);
    EXPECT_TRUE(refused());
    graph::SetViewPort(-1, 0, 40, 349, graph::Clip::On);
    EXPECT_TRUE(refused());
    EXPECT_EQ(graph::GetViewSettings().x1, 10);
    EXPECT_EQ(graph::GetViewSettings().clip, graph::Clip::Off);

    graph::SetLineStyle(graph::LineStyle(5), 0, graph::LineThickness::Normal);
    EXPECT_TRUE(refused());
    // Solid is a valid style, but the bad thickness refuses the whole call and Dotted stays.
    graph::SetLineStyle(graph::LineStyle::Solid, 0, graph::LineThickness(2));
    EXPECT_TRUE(refused());
    EXPECT_EQ(graph::GetLineSettings().lineStyle, graph::LineStyle::Dotted);

    // Colour 1 is valid here, yet it is not stored either: style and colour are taken together or
    // not at all.
    graph::SetFillStyle(graph::FillStyle(13), 1);
    EXPECT_TRUE(refused());
    EXPECT_EQ(graph::GetFillSettings().pattern, graph::FillStyle::Hatch);
    EXPECT_EQ(graph::GetFillSettings().colour, 3);

    graph::SetWriteMode(graph::WriteMode(2));
    EXPECT_TRUE(refused());
    EXPECT_EQ(graph::GetWriteMode(), graph::WriteMode::Copy);

    // Entries are 0 to 15 and colour values 0 to 63, so 16 and 64 are the first ones past each
    // end.
    graph::SetPalette(16, 1);
    EXPECT_TRUE(refused());
    graph::SetPalette(1, 64);
    EXPECT_TRUE(refused());
    EXPECT_EQ(video::Graphics().palette, video::kDefaultPalette);

    graph::SetTextStyle(graph::Font(1), graph::TextDirection::Vertical, 2);
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::FontNotFound);
    EXPECT_EQ(graph::GetTextSettings().direction, graph::TextDirection::Horizontal);
}

TEST_F(SettingsTest, PaletteAndBackgroundChangeWhatTheScreenShows) {
    graph::SetPalette(5, 0x3F);
    EXPECT_EQ(video::Graphics().palette[5], 0x3F);
    EXPECT_EQ(graph::GetPalette().colours[5], 0x3F);
    EXPECT_EQ(graph::GetPalette().size, 16);

    // Entry 0 takes the default value of entry 7, while GetBkColor returns the number 7 itself.
    graph::SetBkColor(7);
    EXPECT_EQ(graph::GetBkColor(), 7);
    EXPECT_EQ(video::Graphics().palette[0], video::kDefaultPalette[7]);
    graph::SetBkColor(0);
    EXPECT_EQ(video::Graphics().palette[0], 0);

    // Entry 5 still holds 0x3F from the first call, so the last check shows that -1 entries are
    // skipped.
    graph::Palette palette = graph::GetPalette();
    palette.colours.fill(-1);  // leave unchanged
    palette.colours[2] = 0x24;
    graph::SetAllPalette(palette);
    EXPECT_EQ(video::Graphics().palette[2], 0x24);
    EXPECT_EQ(video::Graphics().palette[5], 0x3F);
}

TEST_F(SettingsTest, ColoursAreTakenModulo16) {
    graph::SetColor(17);
    EXPECT_EQ(graph::GetColor(), 1);
    graph::PutPixel(0, 0, 16);
    EXPECT_EQ(Pixel(0, 0), 0);
    graph::PutPixel(0, 0, 20);
    EXPECT_EQ(Pixel(0, 0), 4);
}

TEST_F(SettingsTest, PositionIsRelativeToTheViewportAndResetByIt) {
    graph::MoveTo(7, 8);
    EXPECT_EQ(graph::GetX(), 7);
    EXPECT_EQ(graph::GetY(), 8);
    // The new viewport puts the position at its own corner, read as (0, 0) and not as (100, 50).
    graph::SetViewPort(100, 50, 200, 150, graph::Clip::On);
    EXPECT_EQ(graph::GetX(), 0);
    EXPECT_EQ(graph::GetY(), 0);
}

TEST_F(SettingsTest, FillPatternAndStyleRoundTrip) {
    const graph::FillPattern pattern{1, 2, 3, 4, 5, 6, 7, 8};
    // Setting a pattern also selects the User style and its colour, with no SetFillStyle call.
    graph::SetFillPattern(pattern, 9);
    EXPECT_EQ(graph::GetFillPattern(), pattern);
    EXPECT_EQ(graph::GetFillSettings().pattern, graph::FillStyle::User);
    EXPECT_EQ(graph::GetFillSettings().colour, 9);
    graph::SetFillStyle(graph::FillStyle::Solid, 4);
    EXPECT_EQ(graph::GetFillPattern(), pattern);  // kept for a later user fill
    graph::SetFillStyle(graph::FillStyle::User, 4);
    EXPECT_EQ(graph::GetFillSettings().pattern, graph::FillStyle::User);
    graph::SetLineStyle(graph::LineStyle::UserBit, 0x1234, graph::LineThickness::Thick);
    const graph::LineSettings line = graph::GetLineSettings();
    EXPECT_EQ(line.lineStyle, graph::LineStyle::UserBit);
    EXPECT_EQ(line.pattern, 0x1234);
    EXPECT_EQ(line.thickness, graph::LineThickness::Thick);
}

}  // namespace
