// The Poincaré map tests: the views' fixture with the map view chosen, the
// mouse as a second keyboard, and drive C: on a fresh temporary folder for
// the map files and the printer's spool folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <stdlib.h>

#include "filesel/file_selector_graphics.h"
#include "graphics/graphics_start.h"
#include "input/key_input.h"
#include "platform/dos/drive.h"
#include "platform/graph/graph.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/printer/printer.h"
#include "poincare/map_runs.h"
#include "views/view_fixture.h"

namespace poincare_test {

class MapTest : public views_test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "pendulum-map-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        platform::dos::MountDrive('C', folder, platform::dos::Access::ReadWrite);
        ASSERT_FALSE(platform::printer::Configure("", folder + "/hardcopy"));
        input::ResetKeyInput();
        platform::mouse::SetDriverInstalled(true);
        input::InitKeyInput();
        filesel::InitFileSelectorGraphics();
        poincare::ResetMapRun();
        model::runFlags.view = model::ViewMode::PoincareMap;
    }
    void TearDown() override {
        input::ResetKeyInput();
        ViewTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    std::string Host(const std::string& name) const { return folder + "/" + name; }

    // The shot shows the error box over the graphics screen (rows 11 to 13
    // of the text screen in 8 x 14 cells) with this text, white on red.
    static void ExpectErrorBox(const views_test::Screen& shot, std::string_view text) {
        namespace graph = platform::graph;
        ASSERT_FALSE(shot.pixels.empty());
        graphics::OpenGraphics();
        graph::SetFillStyle(graph::FillStyle::Solid, 4);
        graph::Bar(0, 0, 639, 349);
        graph::SetColor(15);
        graph::SetTextJustify(graph::HorizJustify::Left, graph::VertJustify::Top);
        graph::OutTextXY(32, 157, text);
        const views_test::Screen reference = views_test::CurrentScreen();
        graphics::CloseGraphics(graphics::CloseKind::TextMode);
        int differences = 0;
        for (int y = 150; y < 170; ++y) {
            for (int x = 24; x < 616; ++x) {
                differences += shot.At(x, y) != reference.At(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differences, 0) << "error box \"" << text << "\"";
    }
    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void PutFile(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }

    std::string folder;
};

}  // namespace poincare_test
