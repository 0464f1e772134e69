// Saved screens and message boxes.
#include "masks/screen_stack.h"

#include <cstring>
#include <span>
#include <string>

#include "graphics/graph_state.h"
#include "input/key_input.h"
#include "masks/mask_catalog.h"
#include "masks/mask_display.h"
#include "platform/console/console.h"
#include "platform/dos/runtime.h"
#include "platform/graph/graph.h"
#include "platform/heap/heap.h"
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

// The box covers columns 3 to 78 of rows 11 to 13; on the graphics screen
// the same place in 8 x 14 pixel cells.
constexpr int kBoxLeft = 2 * 8, kBoxTop = 10 * 14, kBoxRight = 78 * 8 - 1, kBoxBottom = 13 * 14 - 1;

// The console writes in the whole screen while it lives (a dialog may have
// narrowed the window), and puts the window and cursor back afterwards.
class WholeScreenWindow {
public:
    WholeScreenWindow() : window_(con::CurrentWindow()), x_(con::WhereX()), y_(con::WhereY()) {
        con::Window(1, 1, video::kTextColumns, video::kTextRows);
    }
    ~WholeScreenWindow() {
        con::Window(window_.left, window_.top, window_.right, window_.bottom);
        con::GotoXY(x_, y_);
    }
    WholeScreenWindow(const WholeScreenWindow&) = delete;
    WholeScreenWindow& operator=(const WholeScreenWindow&) = delete;

private:
    con::TextWindow window_;
    int x_, y_;
};

// The message box drawn over a graphics screen: white on red with a double
// frame, the picture under it saved and put back after a key.
void GraphicsErrorBox(std::string_view text) {
    namespace graph = platform::graph;
    const graphics::GraphStateSaver state;
    graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), graph::Clip::On);
    auto saved = platform::heap::Block::Take(graph::ImageSize(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom));
    if (!saved) {
        platform::dos::RunError(kHeapOverflow);
    }
    graph::GetImage(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, std::span(saved->data(), saved->size()));
    graph::SetWriteMode(graph::WriteMode::Copy);
    graph::SetLineStyle(graph::LineStyle::Solid, 0xFFFF, graph::LineThickness::Normal);
    graph::SetFillStyle(graph::FillStyle::Solid, 4);
    graph::Bar(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
    graph::SetColor(15);
    graph::Rectangle(kBoxLeft + 2, kBoxTop + 2, kBoxRight - 2, kBoxBottom - 2);
    graph::Rectangle(kBoxLeft + 5, kBoxTop + 5, kBoxRight - 5, kBoxBottom - 5);
    graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Horizontal, 1);
    graph::SetTextJustify(graph::HorizJustify::Left, graph::VertJustify::Top);
    graph::OutTextXY(4 * 8, kBoxTop + 17, text.substr(0, kMessageRoom));
    input::ReadCommandKey();
    graph::PutImage(kBoxLeft, kBoxTop, std::span<const uint8_t>(saved->data(), saved->size()), graph::PutOp::Copy);
}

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
    const WholeScreenWindow whole;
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
    if (video::CurrentMode() == video::ScreenMode::Graphics) {
        GraphicsErrorBox(text);
        return;
    }
    ShowMessageBox(text);
    {
        const WholeScreenWindow whole;
        con::GotoXY(68, 12);
        input::ReadCommandKey();
    }
    PopScreen();
}

}  // namespace masks
