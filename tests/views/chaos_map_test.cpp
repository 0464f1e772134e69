// The chaos map as a user meets it: its ramp of colours rises evenly in
// lightness, keys are answered while its passes still run, and the
// adapter's palette is the one from before the map however the map is
// left.
#include "views/chaos_map.h"

#include <cmath>
#include <cstdio>

#include "atlas/grid.h"
#include "input/key_input.h"
#include "platform/mouse/mouse_device.h"
#include "views/view_fixture.h"

namespace {

// The Oklab lightness and chroma of a 6-bit colour value (rgbRGB: bits 0
// to 2 the two-thirds of blue, green and red, bits 3 to 5 their third).
struct Oklab {
    double lightness, chroma;
};
Oklab OklabOf(int value) {
    auto linear = [&](int high, int low) {
        const double c = (0xAA * ((value >> high) & 1) + 0x55 * ((value >> low) & 1)) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(2, 5), g = linear(1, 4), b = linear(0, 3);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double bb = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s, std::hypot(a, bb)};
}

TEST(ChaosMapColours, TheRampRisesEvenlyInLightnessAndIsNeverGrey) {
    const auto& ramp = views::kRampColours;
    const double step = (OklabOf(ramp.back()).lightness - OklabOf(ramp.front()).lightness) / double(ramp.size() - 1);
    EXPECT_GT(step, 0.045);
    for (size_t i = 0; i < ramp.size(); ++i) {
        EXPECT_GT(OklabOf(ramp[i]).chroma, 0.04) << i;
        if (i > 0) {
            EXPECT_NEAR(OklabOf(ramp[i]).lightness - OklabOf(ramp[i - 1]).lightness, step, 0.036) << i;
        }
    }
}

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

// A map of flip times at 300 s takes seconds on all cores; the cursor keys
// move the crosshair (8 pixels a key) and its read-out during its first
// passes.
TEST_F(ChaosMapTest, KeysAreAnsweredWhilePassesRun) {
    RunMap("ticks 1\nkey + +\nticks 2\nkey Right Right Right\nticks 1\nsnap moved\nkey Esc\n");
    const views_test::Screen shot = Snap("moved");
    const atlas::Grid grid{439, 315, -180.0, 180.0, -180.0, 180.0};
    char phi[64];
    std::snprintf(phi, sizeof phi, " phi0 :%16.10g", grid.PhiDeg(219 + 3 * 8));
    ExpectText(shot, 453, 110, phi, 0);
    ExpectText(shot, 453, 95, " Flip time   300 s", 0);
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
