// The printer menu and the inversion of the screen for printing.
#include "views/hardcopy_menu.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "draw/colours.h"
#include "draw/world_draw.h"
#include "graphics/raster_hardcopy.h"
#include "input/console_keys.h"
#include "model/state.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dos/drive.h"
#include "platform/dos/io_result.h"
#include "platform/graph/graph.h"
#include "platform/language/language.h"
#include "platform/printer/printer.h"
#include "platform/video/notice.h"
#include "views/chaos_views.h"
#include "views/layouts.h"
#include "views/run_loop.h"
#include "views/screen_buttons.h"

namespace views {
namespace graph = platform::graph;
namespace ctrl = platform::console::ctrl;
namespace {

constexpr int16_t kPromptColour = draw::colour::kRed;

void EraseStatusLine() { EraseStatus(78); }

// A menu key; any other key is dropped, an extended key with its scan code,
// which would otherwise read as a letter (Right arrow is 77, "M").
uint8_t ReadMenuKey() {
    for (;;) {
        const platform::console::Key read = input::ReadRunKey();
        const uint8_t key = input::UpperKey(read.code);
        if (!read.extended && (key == ctrl::kEscape || key == 'E' || key == 'L' || key == 'M' || key == 'P')) {
            return key;
        }
    }
}

void InvertRows(int y1, int y2, int x1, int x2) {
    for (int y = y1; y <= y2; ++y) {
        graph::Line(x1, y, x2, y);
    }
}

}  // namespace

void HardcopyMenu() {
    EraseStatusLine();
    const std::string_view printers = platform::language::Text(platform::language::TextId::Printers);
    ShowStatus(printers, kPromptColour);
    uint8_t key = 0;
    {
        // A tap on a printer line is its letter; the view's legend waits.
        const ScreenButtonsScope printerButtons;
        AddPromptButtons(kStatusLineStart, kStatusLineY, printers);
        key = ReadMenuKey();
    }
    std::string saved;
    if (key == 'M' || key == 'L' || key == 'P') {
        const graphics::PrinterKind kind = key == 'M'   ? graphics::PrinterKind::Matrix
                                           : key == 'L' ? graphics::PrinterKind::LaserJet
                                                        : graphics::PrinterKind::PostScript;
        EraseStatusLine();
        InvertForPrint();
        graphics::hardcopySettings.monochrome = true;
        // Every job gets a new file name: a name other than the last one is
        // the file of this hardcopy.
        const std::string lastFile = platform::printer::LastSpoolFile();
        graphics::Hardcopy(kind);
        graphics::hardcopySettings.monochrome = false;
        int result = platform::dos::IoResult();
        // The job goes to its file now, so that the file can be named and a
        // file that cannot be saved is reported on this hardcopy.
        const platform::printer::Fault finished = platform::printer::FinishJob();
        if (result == 0 && finished != platform::printer::Fault::None) {
            result = platform::dos::kDeviceWriteFault;
        }
        InvertForPrint();
        EraseStatusLine();
        if (result != 0) {
            ShowStatus(platform::language::Text(platform::language::TextId::PrinterNotReady), kPromptColour);
            input::ReadUpperRunKey();
        } else if (platform::printer::TakeBackgroundNotice()) {
            // A print command that takes its time: the program goes on.
            ShowStatus(platform::language::Text(platform::language::TextId::PrintingInBackground), kPromptColour);
            input::ReadUpperRunKey();
        } else if (platform::printer::LastSpoolFile() != lastFile) {
            saved = platform::printer::LastSpoolFile();
        }
    }
    EraseStatusLine();
    if (!saved.empty()) {
        platform::video::ShowNotice(platform::language::Text(platform::language::TextId::HardcopySaved,
                                                             {platform::dos::DosNameOfHostFile(saved)}));
    }
}

void InvertForPrint() {
    // Solid lines whatever style the view left set, or only part of the
    // pixels would be inverted.
    const graph::LineSettings line = graph::GetLineSettings();
    graph::SetLineStyle(graph::LineStyle::Solid, 0xFFFF, graph::LineThickness::Normal);
    graph::SetWriteMode(graph::WriteMode::Xor);
    draw::SelectColor(kBackground);
    // The views drawn on black keep it: it prints as white paper.
    const model::ViewMode view = model::runFlags.view;
    if (view == model::ViewMode::PoincareMap || view == model::ViewMode::ChaosMap || IsChaosView(view)) {
        InvertRows(0, kFrameTop, 0, 639);
        InvertRows(kFrameTop + 1, kFrameBottom - 1, 0, kFrameLeft);
        InvertRows(kFrameTop + 1, kFrameBottom - 1, kFrameRight, 639);
        InvertRows(kFrameBottom, 349, 0, 639);
    } else {
        InvertRows(0, 349, 0, 639);
    }
    graph::SetWriteMode(graph::WriteMode::Copy);
    graph::SetLineStyle(line.lineStyle, line.pattern, line.thickness);
}

}  // namespace views
