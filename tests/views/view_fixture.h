// A fresh machine with the program's start-up done (defaults, exceptions
// masked, world window on the screen), a headless script as the keyboard,
// and the screen snapshots of the script read back as colour numbers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "draw/world_draw.h"
#include "fixture/snapshot_reader.h"
#include "graphics/float_exceptions.h"
#include "graphics/graphics_start.h"
#include "model/state.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/graph/graph.h"
#include "platform/host/backend.h"
#include "platform/machine_fixture.h"
#include "platform/video/video.h"
#include "views/run_loop.h"

namespace views_test {

// The framebuffer as it is now.
inline Screen CurrentScreen() {
    const platform::video::Framebuffer& fb = platform::video::Graphics();
    Screen screen{fb.width, fb.height, {}};
    screen.pixels.assign(fb.pixels.begin(), fb.pixels.begin() + fb.width * fb.height);
    return screen;
}

inline int CountDifferences(const Screen& a, const Screen& b) {
    if (a.pixels.size() != b.pixels.size()) {
        return -1;
    }
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        count += a.pixels[i] != b.pixels[i] ? 1 : 0;
    }
    return count;
}

// Whether the pixel is in the cells of the simulated time, which changes
// with every key command of a run: comparisons of screens leave it out.
inline bool InTimeReadout(model::ViewMode view, int x, int y) {
    const int left = int(views::kTimeReadoutX), bottom = int(views::TimeReadoutY(view));
    return x >= left && x < left + 8 * views::kTimeReadoutCells && y > bottom - 8 && y <= bottom;
}

inline int CountDifferencesOutsideTime(const Screen& a, const Screen& b, model::ViewMode view) {
    if (a.pixels.size() != b.pixels.size()) {
        return -1;
    }
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            count += !InTimeReadout(view, x, y) && a.At(x, y) != b.At(x, y) ? 1 : 0;
        }
    }
    return count;
}

class ViewTest : public FreshMachine {
protected:
    void SetUp() override {
        FreshMachine::SetUp();
        platform::graph::ResetGraph();
        for (const char* name : {"GRAPHDRIVER", "GRAPHMODE", "BGIP55", "BGIDIR"}) {
            unsetenv(name);
        }
        // The start-up steps the views rely on.
        graphics::InitUsrCoord();
        graphics::MaskFloatExceptions();
        model::ResetSettings();
        model::ResetRunRecords();
        views::ResetViews();
        draw::ResetWorldDraw();
        draw::SetWorldWindow(0, 639, 0, 349);
        std::filesystem::create_directories(snapDir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(snapDir_);
        platform::graph::ResetGraph();
        FreshMachine::TearDown();
    }

    platform::backend::HeadlessBackend& Script(const std::string& text) {
        auto loaded = platform::backend::HeadlessBackend::FromText(text, "view.script", snapDir_.string(), {});
        EXPECT_TRUE(loaded.backend) << loaded.error;
        auto* raw = loaded.backend.get();
        platform::host::Install(std::move(loaded.backend));
        return *raw;
    }

    // Runs the view with the script as its keyboard; the run ends in text
    // mode.
    void RunView(model::ViewMode view, const std::string& script) {
        model::runFlags.view = view;
        Script(script);
        views::RunSimulation();
        EXPECT_EQ(platform::video::CurrentMode(), platform::video::ScreenMode::Text);
    }

    Screen Snap(const std::string& name) const { return ReadPng(snapDir_ / (name + ".png")); }

    // Compares a snapshot with its golden PNG pixel for pixel. With
    // PENDULUM_UPDATE_GOLDEN set, the snapshot becomes the golden instead.
    void ExpectGolden(const std::string& name) const {
        const std::filesystem::path golden =
            std::filesystem::path(PENDULUM_TEST_SOURCE_DIR) / "views/golden" / (name + ".png");
        if (std::getenv("PENDULUM_UPDATE_GOLDEN") != nullptr) {
            std::filesystem::copy_file(snapDir_ / (name + ".png"), golden,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const Screen expected = ReadPng(golden);
        const Screen actual = Snap(name);
        ASSERT_FALSE(expected.pixels.empty()) << "no golden " << golden;
        EXPECT_EQ(CountDifferences(actual, expected), 0) << name;
    }

    // The text drawn at (x, y) in the colour on the background colour 7 is
    // what the snapshot shows in the text's cells. The bottom row of the
    // cells, which often carries a frame or strip line, is left out.
    static void ExpectText(const Screen& shot, int x, int y, std::string_view text, int16_t colour) {
        ASSERT_FALSE(shot.pixels.empty());
        graphics::OpenGraphics();
        draw::SelectColor(7);
        draw::FillBar(0, 0, 639, 349, 7);
        draw::SelectColor(colour);
        draw::DrawText(x, y, text, colour);
        const Screen reference = CurrentScreen();
        graphics::CloseGraphics(graphics::CloseKind::TextMode);
        int differences = 0;
        for (int row = y - 7; row < y; ++row) {
            for (int column = x; column < x + 8 * int(text.size()); ++column) {
                differences += shot.At(column, row) != reference.At(column, row) ? 1 : 0;
            }
        }
        EXPECT_EQ(differences, 0) << "text \"" << text << "\" at " << x << ", " << y;
    }

    // Pixels of the colour inside a rectangle (both corners included).
    static int CountColour(const Screen& shot, int x1, int y1, int x2, int y2, uint8_t colour) {
        int count = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                count += shot.At(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    // One folder per process and test: ctest runs tests in parallel.
    std::filesystem::path snapDir_ =
        std::filesystem::temp_directory_path() / ("pendulum_views_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

}  // namespace views_test
