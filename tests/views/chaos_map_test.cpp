// The chaos map as a user meets it: keys are answered while its passes
// still run, and the adapter's palette is the one from before the map
// however the map is left.
#include "views/chaos_map.h"

#include <cstdio>

#include "atlas/grid.h"
#include "input/key_input.h"
#include "platform/mouse/mouse_device.h"
#include "views/view_fixture.h"

namespace {

class ChaosMapTest : public views_test::ViewTest {
protected:
    void RunMap(const std::string& script) {
        model::runFlags.view = model::ViewMode::ChaosMap;
        Script(script);
        views::RunChaosMap();
        EXPECT_EQ(platform::video::CurrentMode(), platform::video::ScreenMode::Text);
    }
    void TearDown() override {
        views::ResetChaosMap();
        ViewTest::TearDown();
    }
};

// A map of Lyapunov exponents at 300 s takes minutes; the cursor keys move
// the crosshair (8 pixels a key) and its read-out during its first passes.
TEST_F(ChaosMapTest, KeysAreAnsweredWhilePassesRun) {
    RunMap("ticks 1\nkey + +\nkey m\nticks 2\nkey Right Right Right\nticks 1\nsnap moved\nkey Esc\n");
    const views_test::Screen shot = Snap("moved");
    const atlas::Grid grid{439, 315, -180.0, 180.0, -180.0, 180.0};
    char phi[64];
    std::snprintf(phi, sizeof phi, " phi0 : %10.5f[Deg]", grid.PhiDeg(219 + 3 * 8));
    ExpectText(shot, 453, 110, phi, 0);
    ExpectText(shot, 453, 95, " Lyapunov    300 s", 0);
    ExpectText(shot, 455, 158, "Pass ", 0);
}

TEST_F(ChaosMapTest, ThePaletteIsRestoredWhenTheMapEnds) {
    struct Case {
        const char* way;
        const char* script;
    };
    const Case cases[] = {
        {"Escape", "ticks 2\nkey Esc\n"},
        {"right button", "ticks 2\nclick right 200 200\n"},
        {"through the motion view", "ticks 2\nkey Enter\nticks 5\nkey Esc\nticks 2\nkey Esc\n"},
    };
    platform::mouse::SetMode(platform::mouse::PointerMode::Pointing);
    input::keyInput.mousePresent = true;
    graphics::OpenGraphics();
    const platform::graph::Palette before = platform::graph::GetPalette();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
    for (const Case& c : cases) {
        RunMap(c.script);
        const platform::graph::Palette after = platform::graph::GetPalette();
        EXPECT_EQ(after.colours, before.colours) << c.way;
    }
    input::keyInput.mousePresent = false;
}

}  // namespace
