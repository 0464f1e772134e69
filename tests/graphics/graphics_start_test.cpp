// Graphics start-up: driver and mode from the environment or by detection,
// the driver path, the mode switch without a second start, and a failed
// start that is tried again.
#include "graphics/graphics_start.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "graphics/float_exceptions.h"
#include "graphics/raster_hardcopy.h"
#include "graphics/user_coords.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/fpu/fpu.h"
#include "platform/graph/graph.h"
#include "platform/machine_fixture.h"
#include "platform/mouse/mouse_device.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/video.h"

namespace graph = platform::graph;

namespace {

// The environment belongs to the whole process, so both SetUp and TearDown clear these names: a
// value left by one test would choose the driver or path for the next. A test that sets a further
// variable needs it added here.
constexpr const char* kVariables[] = {"GRAPHDRIVER", "GRAPHMODE", "BGIP55", "BGIDIR"};

class GraphicsStartTest : public FreshMachine {
protected:
    void SetUp() override {
        FreshMachine::SetUp();
        graph::ResetGraph();
        graphics::InitUsrCoord();
        for (const char* name : kVariables) {
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : kVariables) {
            unsetenv(name);
        }
        // The hook is a global that one test points at a lambda with its own expectations; it must
        // not outlive that test.
        graphics::recomputeUserCoordinateMaps = nullptr;
        graph::ResetGraph();
        FreshMachine::TearDown();
    }
    // An absent value removes the variable, while an empty string sets it to empty; the table uses
    // both. The final 1 overwrites what an earlier row left.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
};

TEST_F(GraphicsStartTest, EnvironmentChoosesDriverModeAndPath) {
    struct Case {
        std::optional<std::string> driver, mode, bgip55, bgidir;
        // On, every VGA row expects kVgaMed whatever GRAPHMODE says; the EGA rows keep the mode
        // they chose.
        bool forceVgaMed;
        int expectedDriver, expectedMode;
        std::string expectedPath;
    };
    // The path rows show the order of the two variables: a filled BGIP55 wins over BGIDIR, an
    // empty one lets BGIDIR through, and 100 characters are cut to 79. In the "31"/"07" row the
    // leading 3 and 0 count, which gives the same result as "3"/"0".
    const Case cases[] = {
        {"9", "2", {}, {}, true, graph::kVga, graph::kVgaMed, ""},  // the 640 x 350 rule
        {"9", "2", {}, {}, false, graph::kVga, graph::kVgaHi, ""},  // without it the mode stays
        {"9", "0", {}, {}, true, graph::kVga, graph::kVgaMed, ""},
        {"3", {}, {}, {}, true, graph::kEga, graph::kEgaHi, ""},  // the highest EGA mode
        {"3", "0", {}, {}, true, graph::kEga, graph::kEgaLo, ""},
        {"0", "0", {}, {}, true, graph::kVga, graph::kVgaMed, ""},  // detection
        {{}, "0", {}, {}, true, graph::kVga, graph::kVgaMed, ""},
        {"", "", {}, {}, true, graph::kVga, graph::kVgaMed, ""},
        {"31", {}, {}, {}, true, graph::kEga, graph::kEgaHi, ""},  // only the first character counts
        {"31", "07", {}, {}, true, graph::kEga, graph::kEgaLo, ""},
        {{}, {}, "", "C:\\DRIVERS", true, graph::kVga, graph::kVgaMed, "C:\\DRIVERS"},
        {{}, {}, "D:\\GRAPHICS", "C:\\DRIVERS", true, graph::kVga, graph::kVgaMed, "D:\\GRAPHICS"},
        {{}, {}, std::string(100, 'X'), {}, true, graph::kVga, graph::kVgaMed, std::string(79, 'X')},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole table, so each row resets for itself. While graphics
        // counts as open, OpenGraphics does not read the environment again, and a later row would
        // see the first row's driver.
        graph::ResetGraph();
        graphics::InitUsrCoord();
        graphics::graphicsStart.forceVgaMed = c.forceVgaMed;
        Set("GRAPHDRIVER", c.driver);
        Set("GRAPHMODE", c.mode);
        Set("BGIP55", c.bgip55);
        Set("BGIDIR", c.bgidir);
        const std::string label = c.driver.value_or("unset") + "/" + c.mode.value_or("unset");
        graphics::OpenGraphics();
        EXPECT_TRUE(graphics::graphicsStart.graphicsOpen) << label;
        EXPECT_EQ(graphics::graphicsStart.graphDriver, c.expectedDriver) << label;
        EXPECT_EQ(graph::GetGraphMode(), c.expectedMode) << label;
        EXPECT_EQ(graph::GetDriverPath(), c.expectedPath) << label;
        EXPECT_EQ(platform::video::CurrentMode(), platform::video::ScreenMode::Graphics) << label;
    }
}

TEST_F(GraphicsStartTest, LaterEntriesOnlySwitchTheMode) {
    // The lambda captures nothing, so the counter has to be static for it to reach. A static keeps
    // its value if the test is repeated in one process, hence the separate zeroing.
    static int entries;
    entries = 0;
    // Called on each entry to graphics with the largest pixel coordinates, so 640 x 350 arrives as
    // 639 and 349.
    graphics::recomputeUserCoordinateMaps = [](int maxX, int maxY) {
        ++entries;
        EXPECT_EQ(maxX, 639);
        EXPECT_EQ(maxY, 349);
    };
    setenv("GRAPHDRIVER", "3", 1);
    graphics::OpenGraphics();
    // This kind of close only returns to text and leaves graphicsOpen set, which is what makes the
    // next OpenGraphics a mere mode switch.
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
    EXPECT_EQ(platform::video::CurrentMode(), platform::video::ScreenMode::Text);
    EXPECT_TRUE(graphics::graphicsStart.graphicsOpen);

    setenv("GRAPHDRIVER", "9", 1);  // not read again
    setenv("GRAPHMODE", "0", 1);
    graphics::OpenGraphics();
    EXPECT_EQ(graphics::graphicsStart.graphDriver, graph::kEga);
    EXPECT_EQ(graph::GetGraphMode(), graph::kEgaHi);
    EXPECT_EQ(platform::video::CurrentMode(), platform::video::ScreenMode::Graphics);
    // One call for the start and one for the return from text. The count is taken before the third
    // OpenGraphics below, where the hook is still installed; its limits fit there too, as VGA
    // medium is also 640 x 350.
    EXPECT_EQ(entries, 2);

    graphics::CloseGraphics(graphics::CloseKind::Full);
    EXPECT_FALSE(graphics::graphicsStart.graphicsOpen);
    EXPECT_EQ(platform::video::CurrentMode(), platform::video::ScreenMode::Text);
    graphics::OpenGraphics();  // after a full close the environment counts again
    EXPECT_EQ(graphics::graphicsStart.graphDriver, graph::kVga);
    // GRAPHMODE is 0 here, yet the mode is medium, as in the table's "9"/"0" row with forceVgaMed
    // on.
    EXPECT_EQ(graph::GetGraphMode(), graph::kVgaMed);
}

TEST_F(GraphicsStartTest, FailedStartWritesTheMessageLineAndIsTriedAgain) {
    setenv("GRAPHDRIVER", "5", 1);  // a driver that finds no hardware
    graphics::OpenGraphics();
    // Because the flag stays false after a failure, the next call is a full start that reads the
    // changed GRAPHDRIVER, not a mode switch.
    EXPECT_FALSE(graphics::graphicsStart.graphicsOpen);
    EXPECT_EQ(platform::video::CurrentMode(), platform::video::ScreenMode::Text);
    EXPECT_TRUE(platform::backend::TextScreenShows(graph::GraphErrorMsg(graph::GraphCode::NotDetected)));

    setenv("GRAPHDRIVER", "9", 1);
    graphics::OpenGraphics();
    EXPECT_TRUE(graphics::graphicsStart.graphicsOpen);
    EXPECT_EQ(graphics::graphicsStart.graphDriver, graph::kVga);
}

TEST_F(GraphicsStartTest, EntryGivesTheMouseTheScreensRange) {
    namespace mouse = platform::mouse;
    mouse::SetDriverInstalled(true);
    // Narrowed on purpose before the start: the pointer can pass 10 below only if OpenGraphics set
    // new ranges.
    mouse::SetHorizontalRange(0, 10);
    mouse::SetVerticalRange(0, 10);
    graphics::OpenGraphics();
    // More counts than the screen has pixels either way, so the pointer stops at the upper end of
    // each range.
    mouse::FeedMotion(5000, 5000);
    EXPECT_EQ(mouse::PositionX(), 639);
    EXPECT_EQ(mouse::PositionY(), 349);
}

TEST_F(GraphicsStartTest, NumericSetUpMasksAndUnmasks) {
    graphics::InitNumeric();
    EXPECT_TRUE(platform::fpu::ExceptionsMasked());
    // Volatile keeps the division at run time; a constant could be folded by the compiler and
    // never reach the FPU. It must also run before the unmasking, after which dividing by zero may
    // trap instead of giving infinity.
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isinf(1.0 / zero));
    graphics::UnmaskFloatExceptions();
    EXPECT_FALSE(platform::fpu::ExceptionsMasked());
}

// The reset gives the module's records those of a fresh start, the print
// buffer given back.
TEST_F(GraphicsStartTest, ResetGivesTheRecordsOfAFreshStart) {
    graphics::OpenGraphics();
    // From here to the reset, the records are moved away from their starting values, since
    // comparing untouched records would prove nothing.
    graphics::graphicsStart.driverFromEnvironment = false;
    graphics::hardcopySettings.printerName = "PRN";
    graphics::InitPrintBuffer();
    graphics::SetUserFrame({10, 20, 300, 200, -1.0, -2.0, 1.0, 2.0});
    graphics::userCoordinates.readoutFormat = graphics::ReadoutFormat::User;
    graphics::ResetGraphics();
    EXPECT_EQ(graphics::graphicsStart, graphics::GraphicsStart{});
    EXPECT_EQ(graphics::hardcopySettings.printerName, "LPT1");
    // Size and buffer are separate fields, and both must return to the state of no buffer taken.
    EXPECT_EQ(graphics::hardcopySettings.printBufferSize, 0);
    EXPECT_FALSE(graphics::hardcopySettings.printBuffer.has_value());
    EXPECT_EQ(graphics::userCoordinates, graphics::UserCoordinates{});
}

}  // namespace
