// A fresh machine with drives C: and Z:, the printer spooling into C:, the
// graphics library in 640 x 350 and the print buffer taken: what the
// hardcopies need. The job a hardcopy sent is read back from the spool.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/graphics_start.h"
#include "graphics/raster_hardcopy.h"
#include "platform/dos/dos_fixture.h"
#include "platform/graph/graph.h"
#include "platform/printer/printer.h"
#include "platform/video/video.h"

class HardcopyTest : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        spool = cFolder + "/hardcopy";
        ASSERT_FALSE(platform::printer::Configure("", spool));
        graphics::ResetGraphics();
        StartGraphics(platform::graph::kEga, platform::graph::kEgaHi);
        graphics::InitPrintBuffer();
        ASSERT_EQ(graphics::hardcopySettings.printBufferSize, graphics::kPrintBufferBytes);
    }
    void TearDown() override {
        graphics::ResetGraphics();
        DosFixture::TearDown();
    }

    static void StartGraphics(int driver, int mode) {
        platform::graph::InitGraph(driver, mode, "");
        ASSERT_EQ(platform::graph::GraphResult(), platform::graph::GraphCode::Ok);
    }

    // The spool files, by name.
    std::vector<std::filesystem::path> SpoolFiles() const {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(spool)) {
            for (const auto& entry : std::filesystem::directory_iterator(spool)) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // Ends the print job and returns it; empty when no file was spooled.
    std::string Job() const {
        platform::printer::EndJobIfAny();
        const auto files = SpoolFiles();
        return files.size() == 1 ? FileText(files[0].string()) : std::string();
    }

    static std::vector<uint8_t> Framebuffer() {
        const auto& fb = platform::video::Graphics();
        return std::vector<uint8_t>(fb.pixels.begin(), fb.pixels.begin() + fb.width * fb.height);
    }

    std::string spool;
};
