// Saving and restoring the graphics settings, with the write-mode test.
#include "graphics/graph_state.h"

#include "platform/graph/graph_fixture.h"

namespace {

namespace graph = platform::graph;

using GraphStateTest = GraphTest;

// Runs each write mode over an empty and two coloured pixels at (0, 0). The coloured ones matter
// because on colour 0 both modes give the same result: drawing 1 over 0 leaves 1 either way, while
// over 1 Copy leaves 1 and Xor leaves 0.
TEST_F(GraphStateTest, WriteModeIsFoundWithoutChangingPixelZeroOrTheSettings) {
    struct Case {
        graph::WriteMode mode;
        int pixel;  // colour of (0, 0) before the save
    };
    const Case cases[] = {
        {graph::WriteMode::Copy, 0}, {graph::WriteMode::Copy, 1}, {graph::WriteMode::Copy, 9},
        {graph::WriteMode::Xor, 0},  {graph::WriteMode::Xor, 1},  {graph::WriteMode::Xor, 9},
    };
    for (const Case& c : cases) {
        // Setting the mode clears the screen for each case, which the count of empty pixels below
        // depends on.
        graph::SetGraphMode(graph::kEgaHi);
        // The pixel is set before the viewport moves the origin to (100, 50) and before the write
        // mode changes, so it lands in the screen's own corner with exactly the colour of the
        // case.
        graph::PutPixel(0, 0, c.pixel);
        graph::SetViewPort(100, 50, 300, 200, graph::Clip::Off);
        graph::MoveTo(17, 23);
        graph::SetColor(12);
        graph::SetLineStyle(graph::LineStyle::Dashed, 0xFFFF, graph::LineThickness::Thick);
        graph::SetWriteMode(c.mode);

        graphics::GraphState state;
        graphics::SaveGraphState(state);
        const std::string label = "mode " + std::to_string(int(c.mode)) + ", pixel " + std::to_string(c.pixel);
        EXPECT_EQ(state.writeMode, c.mode) << label;
        EXPECT_EQ(Pixel(0, 0), c.pixel) << label;
        // The screen has 640 x 350 = 224000 pixels, and all but the corner pixel must still have
        // colour 0, so 223999 when that pixel is coloured. A mark left anywhere else fails here.
        EXPECT_EQ(Count(0), 640 * 350 - (c.pixel != 0 ? 1 : 0)) << label;
        // Everything the test touched is as before.
        EXPECT_EQ(graph::GetViewSettings().x1, 100) << label;
        EXPECT_EQ(graph::GetViewSettings().clip, graph::Clip::Off) << label;
        EXPECT_EQ(graph::GetColor(), 12) << label;
        EXPECT_EQ(graph::GetLineSettings().lineStyle, graph::LineStyle::Dashed) << label;
        EXPECT_EQ(graph::GetLineSettings().thickness, graph::LineThickness::Thick) << label;
        // The current point is relative to the viewport, so it reads 17, 23 and not 117, 73. It is
        // checked both as the live setting and as the saved value, since a save could store it
        // rightly and still leave it moved.
        EXPECT_EQ(graph::GetX(), 17) << label;
        EXPECT_EQ(graph::GetY(), 23) << label;
        EXPECT_EQ(state.x, 17) << label;
        EXPECT_EQ(state.y, 23) << label;
    }
}

// Xor is not the mode in force when the state is restored, so the test passes only if the restore
// sets the mode itself.
TEST_F(GraphStateTest, XorModeComesBackAfterCopy) {
    graph::SetWriteMode(graph::WriteMode::Xor);
    graphics::GraphState state;
    graphics::SaveGraphState(state);
    graph::SetWriteMode(graph::WriteMode::Copy);
    graphics::RestoreGraphState(state);
    EXPECT_EQ(graph::GetWriteMode(), graph::WriteMode::Xor);
}

TEST_F(GraphStateTest, EverySettingComesBackWithoutClearingTheScreen) {
    graph::SetAllPalette(graph::Palette{16, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}});
    graph::SetViewPort(10, 20, 400, 300, graph::Clip::On);
    graph::SetColor(5);
    graph::SetBkColor(0);
    // The point is set after the viewport because, in the BGI, setting a viewport puts the current
    // point back at its origin. A restore has to keep the same order.
    graph::MoveTo(30, 40);
    graph::SetAspectRatio(9000, 10000);
    graph::SetFillStyle(graph::FillStyle::Hatch, 3);
    graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Vertical, 2);
    graph::SetTextJustify(graph::HorizJustify::Center, graph::VertJustify::Bottom);
    graph::SetLineStyle(graph::LineStyle::UserBit, 0xF0F0, graph::LineThickness::Thick);
    // Relative to the viewport at (10, 20), so this is screen pixel (15, 25), the one looked up
    // after the restore.
    graph::PutPixel(5, 5, 14);
    graphics::GraphState state;
    graphics::SaveGraphState(state);

    // Each setting checked below first gets another value, so that none of the checks can pass
    // just because a setting was left alone.
    graph::SetAllPalette(graph::Palette{16, {63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63}});
    graph::SetViewPort(0, 0, 639, 349, graph::Clip::Off);
    graph::SetColor(1);
    graph::MoveTo(1, 2);
    graph::SetAspectRatio(10000, 10000);
    graph::SetFillStyle(graph::FillStyle::Solid, 15);
    graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Horizontal, 1);
    graph::SetTextJustify(graph::HorizJustify::Left, graph::VertJustify::Top);
    graph::SetLineStyle(graph::LineStyle::Solid, 0xFFFF, graph::LineThickness::Normal);
    graph::SetWriteMode(graph::WriteMode::Xor);

    graphics::RestoreGraphState(state);
    EXPECT_EQ(Pixel(15, 25), 14);  // same mode: the screen stays
    EXPECT_EQ(graph::GetPalette().colours[6], 20);
    EXPECT_EQ(graph::GetPalette().colours[8], 56);
    const graph::ViewPort v = graph::GetViewSettings();
    EXPECT_EQ((Box{v.x1, v.y1, v.x2, v.y2}), (Box{10, 20, 400, 300}));
    EXPECT_EQ(v.clip, graph::Clip::On);
    EXPECT_EQ(graph::GetColor(), 5);
    EXPECT_EQ(graph::GetX(), 30);
    EXPECT_EQ(graph::GetY(), 40);
    int xAsp = 0, yAsp = 0;
    graph::GetAspectRatio(xAsp, yAsp);
    EXPECT_EQ(xAsp, 9000);
    EXPECT_EQ(graph::GetFillSettings().pattern, graph::FillStyle::Hatch);
    EXPECT_EQ(graph::GetFillSettings().colour, 3);
    EXPECT_EQ(graph::GetTextSettings().direction, graph::TextDirection::Vertical);
    EXPECT_EQ(graph::GetTextSettings().charSize, 2);
    EXPECT_EQ(graph::GetTextSettings().horiz, graph::HorizJustify::Center);
    EXPECT_EQ(graph::GetTextSettings().vert, graph::VertJustify::Bottom);
    EXPECT_EQ(graph::GetLineSettings().lineStyle, graph::LineStyle::UserBit);
    EXPECT_EQ(graph::GetLineSettings().pattern, 0xF0F0);
    // The state was saved before the switch to Xor, so the mode found by the save was Copy.
    EXPECT_EQ(graph::GetWriteMode(), graph::WriteMode::Copy);
}

// A fill style and a user pattern are separate settings. The first half guards against a restore
// that brings back the pattern and thereby turns a solid fill into a user fill; the second against
// one that brings back the style but keeps the pattern set last.
TEST_F(GraphStateTest, FillStylesComeBackWithTheirOwnPattern) {
    const graph::FillPattern checker{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    const graph::FillPattern stripes{0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};

    // A solid fill saved before a user pattern was drawn stays solid.
    graph::SetFillStyle(graph::FillStyle::Solid, 2);
    graphics::GraphState solid;
    graphics::SaveGraphState(solid);
    graph::SetFillPattern(checker, 4);
    graph::SetFillStyle(graph::FillStyle::User, 4);
    graph::Bar(0, 0, 7, 7);
    graphics::RestoreGraphState(solid);
    EXPECT_EQ(graph::GetFillSettings().pattern, graph::FillStyle::Solid);
    graph::Bar(20, 0, 27, 7);
    // Row 1 read from x = 20 to 27 gives one digit a pixel. With the checker pattern still in
    // force, half of them would be 0.
    EXPECT_EQ(Row(1, 20, 27), "22222222");

    // A saved user fill comes back with its own pattern.
    graph::SetFillPattern(checker, 4);
    graphics::GraphState user;
    graphics::SaveGraphState(user);
    graph::SetFillPattern(stripes, 6);
    graphics::RestoreGraphState(user);
    EXPECT_EQ(graph::GetFillSettings().pattern, graph::FillStyle::User);
    EXPECT_EQ(graph::GetFillPattern(), checker);
}

// The counterpart to the test where the pixel survives: when the saved mode is not the current
// one, the restore has to set it, and that clears the screen. Setting a mode also puts the BGI
// settings back to their defaults, so colour 5 comes back only if the settings are restored after
// the mode.
TEST_F(GraphStateTest, ADifferentModeIsSetAgainAndClearsTheScreen) {
    graph::SetColor(5);
    graphics::GraphState state;
    graphics::SaveGraphState(state);
    graph::SetGraphMode(graph::kEgaLo);
    graph::PutPixel(3, 3, 9);
    graphics::RestoreGraphState(state);
    EXPECT_EQ(graph::GetGraphMode(), graph::kEgaHi);
    EXPECT_EQ(graph::GetMaxY(), 349);
    EXPECT_EQ(Pixel(3, 3), 0);
    EXPECT_EQ(graph::GetColor(), 5);
}

TEST_F(GraphStateTest, TheMaskSelectsWhatIsRestored) {
    graph::SetColor(5);
    graphics::GraphState state;
    graphics::SaveGraphState(state);
    graph::SetColor(9);
    graph::SetViewPort(1, 1, 50, 50, graph::Clip::On);
    // Clears just the colour's bit. The complement is worked out as an int, hence the cast back to
    // 16 bits.
    graphics::restoreMask = uint16_t(0xFFFF & ~graphics::kRestoreColor);
    graphics::RestoreGraphState(state);
    // The mask is a global, so it is set back before the checks; otherwise later tests in the same
    // process would restore without the colour. Colour 9 then shows that the masked setting was
    // left alone, and x2 = 639 that the viewport still came back.
    graphics::restoreMask = 0xFFFF;
    EXPECT_EQ(graph::GetColor(), 9);
    EXPECT_EQ(graph::GetViewSettings().x2, 639);
}

}  // namespace
