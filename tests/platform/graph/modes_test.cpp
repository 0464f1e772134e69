// Starting, switching and closing the graphics library.
#include "platform/graph/modes.h"

#include <set>

#include "platform/console/bios.h"
#include "platform/graph/graph_fixture.h"

namespace graph = platform::graph;
namespace video = platform::video;

namespace {

using ModesTest = FreshMachine;

// Starts the library once per table row and checks that the driver and mode written back, the
// library's own getters and the framebuffer agree on the screen.
TEST_F(ModesTest, DriversAndModesGiveTheirScreens) {
    struct Case {
        int driver, mode;
        int wantDriver, wantMode, maxY;
    };
    // Detection picks the VGA in its 480-line mode; a named driver keeps the mode asked for.
    const Case cases[] = {
        {graph::kDetect, 0, graph::kVga, graph::kVgaHi, 479},
        {graph::kEga, graph::kEgaLo, graph::kEga, graph::kEgaLo, 199},
        {graph::kEga, graph::kEgaHi, graph::kEga, graph::kEgaHi, 349},
        {graph::kVga, graph::kVgaLo, graph::kVga, graph::kVgaLo, 199},
        {graph::kVga, graph::kVgaMed, graph::kVga, graph::kVgaMed, 349},
        {graph::kVga, graph::kVgaHi, graph::kVga, graph::kVgaHi, 479},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not per row, so without this reset a row would start with the
        // library left running by the row before.
        platform::ResetMachine();
        int driver = c.driver;
        int mode = c.mode;
        graph::InitGraph(driver, mode, "C:\\DRIVERS");
        EXPECT_EQ(graph::GraphResult(), graph::GraphCode::Ok);
        EXPECT_EQ(driver, c.wantDriver);
        EXPECT_EQ(mode, c.wantMode);
        EXPECT_EQ(graph::GetGraphMode(), c.wantMode);
        EXPECT_EQ(graph::GetMaxX(), 639);
        EXPECT_EQ(graph::GetMaxY(), c.maxY);
        EXPECT_EQ(graph::GetMaxColor(), 15);
        EXPECT_EQ(graph::GetDriverPath(), "C:\\DRIVERS");
        EXPECT_EQ(video::CurrentMode(), video::ScreenMode::Graphics);
        EXPECT_EQ(video::Graphics().height, c.maxY + 1);
    }
}

TEST_F(ModesTest, BadDriverOrModeLeavesTheLibraryUninitialised) {
    struct Case {
        int driver, mode;
        graph::GraphCode code;
    };
    // The modes lie just outside each driver's range: the EGA has 0 and 1, the VGA 0 to 2. Drivers
    // 1 and 7 are reported as not detected, 15 and -3 as no valid driver.
    const Case cases[] = {
        {graph::kEga, 2, graph::GraphCode::InvalidMode},
        {graph::kVga, 3, graph::GraphCode::InvalidMode},
        {graph::kVga, -1, graph::GraphCode::InvalidMode},
        {1, 0, graph::GraphCode::NotDetected},
        {7, 0, graph::GraphCode::NotDetected},
        {15, 0, graph::GraphCode::InvalidDriver},
        {-3, 0, graph::GraphCode::InvalidDriver},
    };
    for (const Case& c : cases) {
        platform::ResetMachine();
        int driver = c.driver;
        int mode = c.mode;
        graph::InitGraph(driver, mode, "");
        // This read also clears the result, so the NotInitialised below can only come from
        // PutPixel.
        EXPECT_EQ(graph::GraphResult(), c.code) << c.driver << " " << c.mode;
        EXPECT_EQ(driver, int(c.code));  // the code comes back as the driver
        EXPECT_EQ(video::CurrentMode(), video::ScreenMode::Text);
        graph::PutPixel(1, 1, 4);
        EXPECT_EQ(graph::GraphResult(), graph::GraphCode::NotInitialised);
        // In a framebuffer 640 wide, element 641 is pixel (1, 1), the one PutPixel aimed at.
        EXPECT_EQ(video::Graphics().pixels[641], 0);
    }
}

TEST_F(ModesTest, ResultIsKeptUntilReadThenCleared) {
    int driver = graph::kEga;
    // Mode 5 is outside the EGA's range, so InitGraph leaves InvalidMode. The failing SetColor
    // then replaces it, which is why the first read gives the later error and the second gives Ok.
    int mode = 5;
    graph::InitGraph(driver, mode, "");
    graph::SetColor(3);  // fails as well, still not initialised
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::NotInitialised);
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::Ok);
}

TEST_F(ModesTest, ModeRanges) {
    struct Case {
        int driver, lo, hi;
    };
    // The ranges can be asked for without starting the library. A driver number without a range
    // gives -1 for both ends.
    for (const Case& c : {Case{graph::kEga, 0, 1}, Case{graph::kVga, 0, 2}, Case{5, -1, -1}, Case{0, -1, -1}}) {
        // 99 is no expected answer, so an output that is not written shows up.
        int lo = 99;
        int hi = 99;
        graph::GetModeRange(c.driver, lo, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
}

TEST_F(ModesTest, EveryCodeHasItsOwnMessage) {
    // A set drops duplicates, so its size matches the number of codes only if no two messages are
    // equal.
    std::set<std::string> texts;
    using graph::GraphCode;
    const GraphCode codes[] = {
        GraphCode::Ok,           GraphCode::NotInitialised, GraphCode::NotDetected, GraphCode::InvalidDriver,
        GraphCode::FontNotFound, GraphCode::InvalidMode,    GraphCode::Error,
    };
    for (GraphCode code : codes) {
        texts.insert(graph::GraphErrorMsg(code));
    }
    EXPECT_EQ(texts.size(), std::size(codes));
    EXPECT_EQ(graph::GraphErrorMsg(graph::GraphCode::InvalidMode), "Invalid graphics mode for selected driver");
    // A code without a message of its own gets a general text with its number.
    EXPECT_EQ(graph::GraphErrorMsg(graph::GraphCode(-99)), "Graphics error #-99");
}

// Moves the settings away from their defaults before the mode change, so that one which is not
// reset shows up in the checks. A new setting belongs in both halves of this test.
TEST_F(GraphTest, SettingAModeClearsTheScreenAndRestoresDefaults) {
    graph::SetColor(4);
    graph::SetBkColor(1);
    graph::SetPalette(3, 40);
    graph::SetViewPort(10, 10, 100, 100, graph::Clip::Off);
    graph::SetWriteMode(graph::WriteMode::Xor);
    graph::SetLineStyle(graph::LineStyle::Dashed, 0, graph::LineThickness::Thick);
    graph::SetFillStyle(graph::FillStyle::Hatch, 2);
    graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Vertical, 3);
    graph::SetTextJustify(graph::HorizJustify::Right, graph::VertJustify::Bottom);
    graph::MoveTo(5, 6);
    graph::Bar(0, 0, 20, 20);

    graph::SetGraphMode(graph::kEgaLo);
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::Ok);
    EXPECT_EQ(graph::GetMaxY(), 199);
    // Count walks the framebuffer in its new size, so this total means that the whole 200-line
    // screen is blank.
    EXPECT_EQ(Count(0), 640 * 200);
    EXPECT_EQ(graph::GetColor(), 15);
    EXPECT_EQ(graph::GetBkColor(), 0);
    EXPECT_EQ(video::Graphics().palette, video::kDefaultPalette);
    const graph::ViewPort view = graph::GetViewSettings();
    EXPECT_EQ(view.x2, 639);
    EXPECT_EQ(view.y2, 199);
    EXPECT_EQ(view.clip, graph::Clip::On);
    EXPECT_EQ(graph::GetWriteMode(), graph::WriteMode::Copy);
    EXPECT_EQ(graph::GetLineSettings().lineStyle, graph::LineStyle::Solid);
    EXPECT_EQ(graph::GetLineSettings().thickness, graph::LineThickness::Normal);
    EXPECT_EQ(graph::GetFillSettings().pattern, graph::FillStyle::Solid);
    EXPECT_EQ(graph::GetFillSettings().colour, 15);
    EXPECT_EQ(graph::GetTextSettings().direction, graph::TextDirection::Horizontal);
    EXPECT_EQ(graph::GetTextSettings().charSize, 1);
    EXPECT_EQ(graph::GetTextSettings().vert, graph::VertJustify::Top);
    EXPECT_EQ(graph::GetX(), 0);
    EXPECT_EQ(graph::GetY(), 0);

    // A refused mode change must leave the current mode as it was, which the GetGraphMode check
    // below confirms.
    graph::SetGraphMode(2);  // the EGA has no 640 x 480
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::InvalidMode);
    EXPECT_EQ(graph::GetGraphMode(), graph::kEgaLo);
}

TEST_F(ModesTest, TextModeAndBackKeepTheAdapter) {
    // Mode 7 is set before the library starts so that the return to text can be seen to restore
    // the mode found at the start.
    platform::console::SetVideoMode(7);
    // Planted so that the blank found after RestoreCrtMode proves that the text screen was
    // cleared.
    platform::video::TextMemory()[0] = 'X';
    int driver = graph::kVga;
    int mode = graph::kVgaMed;
    graph::InitGraph(driver, mode, "");
    graph::PutPixel(0, 0, 9);

    graph::RestoreCrtMode();
    EXPECT_EQ(video::CurrentMode(), video::ScreenMode::Text);
    EXPECT_EQ(platform::console::VideoMode(), 7);
    EXPECT_EQ(platform::video::TextMemory()[0], ' ');  // a BIOS mode set clears the text screen

    // RestoreCrtMode leaves the library initialised and its mode number readable, so SetGraphMode
    // can go back without InitGraph. The pixel drawn earlier is gone, since setting a mode clears
    // the screen.
    graph::SetGraphMode(graph::GetGraphMode());
    EXPECT_EQ(video::CurrentMode(), video::ScreenMode::Graphics);
    EXPECT_EQ(graph::GetPixel(0, 0), 0);

    graph::CloseGraph();
    EXPECT_EQ(video::CurrentMode(), video::ScreenMode::Text);
    EXPECT_EQ(platform::console::VideoMode(), 7);
    // CloseGraph, unlike RestoreCrtMode, ends the library, so a mode change is now refused and the
    // screen stays in text mode.
    graph::SetGraphMode(graph::kVgaMed);
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::NotInitialised);
    EXPECT_EQ(video::CurrentMode(), video::ScreenMode::Text);
}

// What the monitor shows in graphics mode is the framebuffer in its palette,
// so both backends' snapshots show the drawing.
TEST_F(GraphTest, MonitorShowsTheDrawingInThePalette) {
    graph::SetColor(12);
    graph::Line(0, 0, 9, 0);
    // The palette changes after the line is drawn. The pixels keep the number 12 and only the
    // colour shown for it changes, so the picture is checked for both.
    graph::SetPalette(12, 0x07);  // colour 12 now shows light grey
    video::Picture picture;
    video::Render(picture, video::BlinkPhase{});
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 350);
    // Both ends of the line are drawn, so x = 9 is its last pixel and x = 10 is still background.
    EXPECT_EQ(picture.pixels[9], 12);
    EXPECT_EQ(picture.pixels[10], 0);
    EXPECT_EQ(picture.palette[12].r, 0xAA);
    EXPECT_EQ(picture.palette[12].g, 0xAA);
    EXPECT_EQ(picture.palette[12].b, 0xAA);
}

}  // namespace
