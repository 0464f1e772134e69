// Start-up, defaults and the exit procedure.
#include "app/main_program.h"

#include <cstdint>
#include <string>

#include "app/bindings.h"
#include "app/explanations.h"
#include "app/menus.h"
#include "app/state_link.h"
#include "draw/world_draw.h"
#include "filesel/file_selector_graphics.h"
#include "filesel/file_selector_text.h"
#include "graphics/float_exceptions.h"
#include "graphics/graphics_start.h"
#include "input/console_keys.h"
#include "input/key_input.h"
#include "masks/mask_binding.h"
#include "masks/mask_display.h"
#include "model/state.h"
#include "platform/console/codepage.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/drive.h"
#include "platform/dos/runtime.h"
#include "platform/language/language.h"
#include "platform/machine.h"
#include "views/run_loop.h"
#include "views/screen_buttons.h"

namespace app {
namespace {

// What the start-up keeps for the exit procedure.
struct StartUp {
    platform::dos::ExitProcedure previousExitProc = nullptr;
    uint8_t textAttribute = 0x07;
};

StartUp startUp;

// Started from the desktop menu, drive C: is a folder of the user's own:
// the row above the status line says which.
void ShowWhereFilesGo() {
    if (!platform::Options().userDrive) {
        return;
    }
    const std::string folder = platform::dos::DriveHostFolder('C');
    const std::string text =
        platform::language::Text(platform::language::TextId::FilesAreIn,
                                 {platform::console::Utf8ToCp437(folder).value_or(std::string(folder.size(), '?'))});
    constexpr int kRow = 24;
    masks::WriteText(1, kRow, text.substr(0, 80), uint8_t(masks::GetCell(1, kRow) >> 8));
}

}  // namespace

void InitModules() {
    // The console and the graphics library are part of the machine, which
    // platform::StartMachine has started before the program runs.
    input::InitKeyInput();
    input::SetPressKeyLookup(views::ScreenButtonAt);
    // Alt+L, which no screen reads, writes the link of the state now.
    platform::console::SetHotKey(platform::console::scan::kAltL, ShowStateLink);
    filesel::InitFileSelectorGraphics();
    filesel::InitFileSelectorText();
    graphics::InitNumeric();
    graphics::InitUsrCoord();
}

void SetDefaults() {
    graphics::MaskFloatExceptions();
    startUp.previousExitProc = platform::dos::exitProc;
    platform::dos::exitProc = ExitProcedure;
    model::SetDefaults();
    // Every screen of the program is laid out for 640 x 350 pixels.
    graphics::graphicsStart.forceVgaMed = true;
    startUp.textAttribute = platform::console::TextAttr();
    SetViewerMessages();
    // All drawing of the views is in screen pixels.
    draw::SetWorldWindow(0, 639, 0, 349);
}

void ShowTitle(std::string_view message) {
    masks::ShowMask("zetitel");
    // The title has no field to type into: no cursor blinks on it.
    masks::SetCursorShape(masks::CursorShape::Hidden);
    ShowWhereFilesGo();
    if (!message.empty()) {
        constexpr int kRow = 23;
        const std::string line = " " + std::string(message.substr(0, 78));
        masks::WriteText(1, kRow, line, uint8_t(masks::GetCell(1, kRow) >> 8));
    }
    // A click removes the title as a key does; keys typed ahead and further
    // clicks are dropped.
    input::WaitKeyOrClick();
    while (platform::console::KeyPressed()) {
        platform::console::ReadKey();
    }
    input::DropMouseKeys();
    draw::ClearScreen();
}

void ExitProcedure() {
    graphics::UnmaskFloatExceptions();
    if (graphics::graphicsStart.graphicsOpen) {
        graphics::CloseGraphics(graphics::CloseKind::Full);
    }
    platform::dos::exitProc = startUp.previousExitProc;
    platform::console::SetTextAttr(startUp.textAttribute);
    draw::ClearScreen();
}

void MainProgram() {
    InitModules();
    model::runFlags.quitRequested = false;
    SetDefaults();
    BindMaskFields();
    const StartLink start = TakeStartLink();
    ShowTitle(start.error.empty() ? std::string()
                                  : platform::language::Text(platform::language::TextId::LinkRefused, {start.error}));
    if (start.view) {
        model::runFlags.view = *start.view;
        views::RunSimulation();
        input::DropMouseKeys();
    }
    MainLoop();
    platform::dos::Halt(0);
}

}  // namespace app
