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
#include "input/key_input.h"
#include "platform/dos/drive.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/printer/printer.h"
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
        model::runFlags.view = model::ViewMode::PoincareMap;
        // SetDefaults leaves what the settings mask sets to the mask.
        model::poincareSettings = model::PoincareSettings{};
    }
    void TearDown() override {
        input::ResetKeyInput();
        ViewTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    std::string Host(const std::string& name) const { return folder + "/" + name; }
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
