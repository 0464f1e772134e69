// Start-up and end of the program: the defaults the start-up adds around the
// model's, and the exit procedure, which restores the screen before a fatal
// error's message and hands on to the procedure installed before it.
#include "app/main_program.h"

#include <cstdio>

#include "app/program_data_fixture.h"
#include "draw/world_draw.h"
#include "graphics/graphics_start.h"
#include "input/key_input.h"
#include "platform/console/bios.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/runtime.h"
#include "platform/fpu/fpu.h"
#include "platform/graph/graph.h"
#include "platform/machine_fixture.h"
#include "platform/video/video.h"

namespace {

namespace con = platform::console;
namespace video = platform::video;

using MainProgramDeathTest = FreshMachine;

// Installed before the program's exit procedure, so it runs after it and
// reports what the program left behind.
void ReportScreen() {
    const uint8_t* cells = video::TextMemory();
    bool blank = true;
    for (int i = 0; i < video::kTextBytes; i += 2) {
        blank = blank && cells[i] == ' ' && cells[i + 1] == 0x1E;
    }
    std::fprintf(stderr, "text mode %d, attribute %02X, blank %d, masked %d\n",
                 video::CurrentMode() == video::ScreenMode::Text, con::TextAttr(), blank,
                 platform::fpu::ExceptionsMasked());
}

TEST_F(MainProgramDeathTest, AFatalErrorInGraphicsModeEndsOnAClearedTextScreen) {
    EXPECT_EXIT(
        {
            platform::dos::exitProc = ReportScreen;
            con::SetTextAttr(0x1E);
            app::SetDefaults();
            if (platform::dos::exitProc != app::ExitProcedure || !platform::fpu::ExceptionsMasked() ||
                draw::worldDraw.xMax != 639.0 || draw::worldDraw.yMax != 349.0) {
                std::fprintf(stderr, "start-up incomplete\n");
            }
            con::SetTextAttr(0x4F);
            con::Write("menu text");
            graphics::OpenGraphics();
            if (!graphics::graphicsStart.graphicsOpen || platform::graph::GetMaxY() != 349) {
                std::fprintf(stderr, "no 640 x 350 graphics\n");
            }
            platform::dos::RunError(100);
        },
        ::testing::ExitedWithCode(100), "^text mode 1, attribute 1E, blank 1, masked 0\nRuntime error 100\n$");
}

using MainProgramWithDataTest = ProgramDataFixture;

TEST_F(MainProgramWithDataTest, NoCursorBlinksOnTheTitle) {
    input::InitKeyInput();
    con::SetCursorShape(0x0607);
    con::PushKey(con::KeyForCharacter(' '));
    app::ShowTitle("");
    EXPECT_EQ(con::CursorShape(), con::kCursorHidden);
}

}  // namespace
