// Saved screens and message boxes.
#include "masks/screen_stack.h"

#include <cstring>
#include <string>

#include "input/key_input.h"
#include "masks/mask_catalog.h"
#include "masks/mask_display.h"
#include "platform/console/console.h"
#include "platform/dos/runtime.h"
#include "platform/video/video.h"

namespace masks {
namespace {

namespace con = platform::console;
namespace video = platform::video;

// The old frame: a link, two flags, two references, its size and the screen.
constexpr size_t kFrameBytes = 4 + 1 + 1 + 4 + 4 + 2 + video::kTextBytes;
constexpr int kHeapOverflow = 203;
// The text starts at column 5; the right frame is at column 78.
constexpr size_t kMessageRoom = 73;

}  // namespace

void PushScreen() {
    MaskModule& m = maskModule;
    auto block = platform::heap::Block::Take(kFrameBytes);
    if (!block) {
        platform::dos::RunError(kHeapOverflow);
    }
    std::memcpy(block->data(), video::TextMemory(), video::kTextBytes);
    m.screenStack.push_back(ScreenFrame{m.fieldBusy, m.displayPass, m.currentMask, m.currentField,
                                        uint16_t(kFrameBytes), std::move(*block)});
}

void PopScreen() {
    MaskModule& m = maskModule;
    if (m.screenStack.empty()) {
        return;
    }
    ScreenFrame& frame = m.screenStack.back();
    RestoreScreen(frame.block.data());
    m.currentMask = frame.mask;
    m.currentField = frame.field;
    m.fieldBusy = frame.fieldBusy;
    m.displayPass = frame.displayPass;
    m.screenStack.pop_back();
}

void ShowMessageBox(std::string_view text) {
    PushScreen();
    EnsureModuleStarted();
    const MaskModule& m = maskModule;
    const int foreground = m.foreground, background = m.background;
    // White on red; SetTextColors makes it white on black on a monochrome adapter.
    SetTextColors(15, 4);
    const std::string bar(74, '\xCD');
    con::GotoXY(3, 11);
    con::Write("\xC9" + bar + "\xBB");
    con::GotoXY(3, 12);
    con::Write("\xBA" + std::string(74, ' ') + "\xBA");
    con::GotoXY(3, 13);
    con::Write("\xC8" + bar + "\xBC");
    // A longer text would run over the frame and wrap into the next row.
    con::GotoXY(5, 12);
    con::Write(text.substr(0, kMessageRoom));
    SetTextColors(foreground, background);
}

void ShowErrorBox(std::string_view text) {
    ShowMessageBox(text);
    con::GotoXY(68, 12);
    input::ReadCommandKey();
    PopScreen();
}

}  // namespace masks
