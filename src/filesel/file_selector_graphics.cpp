// The graphics-mode file selector: window sizing by memory, drawing in the
// 8 x 8 font, saving the picture under the window, and putting back every
// graphics setting it changes.
#include "filesel/file_selector_graphics.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "filesel/file_dialog.h"
#include "graphics/graph_state.h"
#include "input/key_input.h"
#include "platform/graph/graph.h"
#include "platform/heap/heap.h"
#include "platform/language/language.h"

namespace filesel {
namespace {

namespace graph = platform::graph;
namespace heap = platform::heap;

// SelectFileGraphics sizes a centred window, saves the picture under it and hands a GraphScreen to
// RunFileDialog, which calls back to draw slots, drives, path field and help and to turn mouse
// pixels into slots. SizeWindow settles the column count, and the window width, the path field and
// the hit tests all follow from it. DrawFrame has to come first, because it leaves the viewport
// inset by 2 pixels, and the other drawing counts from there. This variable carries the recent
// directories and the first drive letter from one call to the next.
SelectorMemory graphicsMemory;

// The distance from the top edge to the bottom edge in pixels; both edges are drawn and saved, so
// the picture is 133 rows tall.
constexpr int kHeight = 132;
constexpr int kMaxCols = 4;
// The label of the path field, in the language of the screens; the field
// starts after the cells of the longest label.
std::string_view Label() { return platform::language::Text(platform::language::TextId::FilePathLabel); }
constexpr int kLabelCells = 11;
std::string_view ListHelp() { return platform::language::Text(platform::language::TextId::ListHelp); }
std::string_view EntryHelp() { return platform::language::Text(platform::language::TextId::EntryHelp); }
// Counted in the inset viewport: the field's bar covers rows 105 to 115, between the rule at 101
// and the help bar, which starts at 120 there.
constexpr int kFieldBaseline = 115;

// The window reaches from left to left + width inclusive. With cols at 0 there is no usable window
// and the caller gives up.
struct WindowGeometry {
    int cols = 0;
    int left = 0;
    int top = 0;
    int width = 0;
};

// As many columns as the screen and the memory allow: the saved picture of
// the window and 750 bytes of entries must fit into the largest free block.
WindowGeometry SizeWindow() {
    WindowGeometry window;
    const int maxX = graph::GetMaxX();
    window.top = (graph::GetMaxY() - 128) / 2;
    // A column takes 112 pixels, and 36 go to the drive column and the frame. A largest x of 319
    // gives 283 / 112 = 2 columns, while 639 gives 5, cut to 4.
    window.cols = std::min((maxX - 36) / 112, kMaxCols);
    for (;;) {
        // Each pass with fewer columns computes width and left again, so the narrower window stays
        // centred: 4 columns on a 640-pixel screen give width 484 and left 77.
        window.width = 112 * window.cols + 36;
        window.left = (maxX - window.width) / 2;
        if (window.cols <= 0) {
            break;
        }
        const size_t image =
            graph::ImageSize(window.left, window.top, window.left + window.width, window.top + kHeight);
        // The picture and the entries are taken from the heap one after the other, so the test
        // asks for room for both at once.
        if (heap::MaxAvail() > image + 750) {
            break;
        }
        --window.cols;
    }
    return window;
}

class GraphScreen final : public DialogScreen {
public:
    GraphScreen(const WindowGeometry& window, const GraphColours& colours) : window_(window), colours_(colours) {}

    void DrawFrame(std::string_view title) {
        const int width = window_.width;
        graph::SetViewPort(window_.left, window_.top, window_.left + width, window_.top + kHeight, graph::Clip::On);
        graph::SetFillStyle(graph::FillStyle::Solid, colours_.background);
        graph::Bar(0, 0, width, kHeight);
        graph::SetColor(colours_.text);
        graph::Rectangle(0, 0, width, kHeight);
        graph::Rectangle(2, 2, width - 2, kHeight - 2);
        // This call also moves the viewport 2 pixels in from the frame. The lines, title bar and
        // label below count from that inset corner, so it must stay ahead of them.
        DrawHelp(HelpText::List);

        graph::Line(0, 21, width - 4, 21);
        graph::Line(0, 101, width - 4, 101);
        for (int i = 1; i <= window_.cols; ++i) {
            // The first rule is at x = 32, right of the drive letters, and the next at 144, just
            // past the first column's bars, which end at 141.
            graph::Line(112 * i - 80, 21, 112 * i - 80, 101);
        }

        const std::string_view cut = title.substr(0, std::min(title.size(), size_t((width - 4) / 8)));
        graph::SetFillStyle(graph::FillStyle::Solid, colours_.titleBar);
        graph::Bar(2, 6, width - 6, 16);
        graph::SetColor(colours_.text);
        graph::OutTextXY((width - 8 * int(cut.size()) - 4) / 2, 16, cut);
        // A single column leaves no room beside the label, so the field then starts at the left
        // edge instead; PathFieldWidth and FieldX make the same distinction and must change
        // together with this.
        if (window_.cols > 1) {
            TextOnBar(4, kFieldBaseline, Label(), 1, colours_.text, colours_.background);
        }
    }

    // In 8-pixel characters: 47 for four columns, 19 for two. The field then ends just short of
    // the frame.
    int PathFieldWidth() const override { return window_.cols > 1 ? 14 * window_.cols - kLabelCells + 2 : 16; }

    void DrawSlot(int slot, std::string_view name, SlotLook look, bool underCursor) override {
        const bool dir = look == SlotLook::Directory;
        const int colour = underCursor ? (dir ? colours_.directoryUnderCursor : colours_.fileUnderCursor)
                                       : (dir ? colours_.directory : colours_.text);
        const int background = underCursor ? colours_.cursorBackground : colours_.background;
        std::string text(name);
        // The fixed 13 characters wipe out a longer name drawn in this slot before and give the
        // cursor bar the same length on each entry.
        text.resize(13, ' ');
        // Slot 8 is column 1, row 1: x = 149, baseline 44. In the first column the bar covers x
        // from 35 to 141, the range SlotAt accepts.
        TextOnBar(slot / kRowsPerColumn * 112 + 37, slot % kRowsPerColumn * 11 + 33, text, 1, colour, background);
    }

    void DrawDriveColumn(int firstDrive, char currentDrive) override {
        for (int row = 0; row < kRowsPerColumn; ++row) {
            const char letter = char('A' + firstDrive - 1 + row);
            const bool current = letter == currentDrive;
            TextOnBar(5, 11 * (row + 3), current ? std::string{'<', letter, '>'} : std::string{' ', letter, ' '}, 1,
                      current ? colours_.currentDrive : colours_.text, colours_.background);
        }
    }

    void DrawPathField(std::string_view text) override {
        std::string padded(text);
        // The resize cuts a long text as well as padding a short one, so the drawing stays inside
        // the field and covers what was there.
        padded.resize(size_t(PathFieldWidth()), ' ');
        TextOnBar(FieldX(), kFieldBaseline, padded, 2, colours_.text, colours_.background);
    }

    void DrawHelp(HelpText help) override {
        const int width = window_.width;
        // The help line lies on the bottom frame, outside the inset viewport, so the viewport is
        // widened downwards for it and set back at the end.
        graph::SetViewPort(window_.left + 3, window_.top, window_.left + width - 3, window_.top + kHeight,
                           graph::Clip::On);
        graph::SetFillStyle(graph::FillStyle::Solid, colours_.background);
        graph::Bar(0, 122, width - 6, 132);
        graph::SetColor(colours_.text);
        // The bar has just wiped out the bottom of both frame rectangles, so both lines are drawn
        // again before the text goes over them.
        graph::Line(0, 130, width - 6, 130);
        graph::Line(0, 132, width - 6, 132);
        const std::string_view text = help == HelpText::List ? ListHelp() : EntryHelp();
        const int length = int(text.size());
        // A help text wider than the window is left out altogether, and the frame line shows
        // instead. Width 260 takes up to 31 characters.
        if (8 * length <= width - 6) {
            TextOnBar((width - 8 * length - 6) / 2, 132, text, 1, colours_.text, colours_.helpBackground);
        }
        // From here on everything is drawn inside the frame.
        graph::SetViewPort(window_.left + 2, window_.top + 2, window_.left + width - 2, window_.top + 130,
                           graph::Clip::On);
    }

    void DrawNameEntry(std::string_view prefix, std::string_view name, int cursor, bool insertMode) override {
        // Drawing the prefix padded to the full field also clears the name and cursor of the
        // previous call, so a shortened name leaves nothing behind.
        DrawPathField(prefix);
        const int nameX = 8 * int(prefix.size()) + FieldX() + 2;
        if (!name.empty()) {
            TextOnBar(nameX, kFieldBaseline, name, 0, colours_.text, colours_.background);
        }
        // No hardware cursor on the graphics screen: the dialog draws its own.
        const int x = nameX + 8 * cursor;
        if (insertMode) {
            // The cursor may stand one place behind the last character; a blank is then shown
            // inverted there instead of reading past the name.
            const char under = cursor < int(name.size()) ? name[size_t(cursor)] : ' ';
            TextOnBar(x, kFieldBaseline, std::string(1, under), 0, colours_.fileUnderCursor, colours_.cursorBackground);
        } else {
            graph::SetColor(colours_.text);
            graph::Line(x - 1, kFieldBaseline, x + 7, kFieldBaseline);
        }
    }

    void EndNameEntry() override {}

    int SlotAt(int x, int y) const override {
        // The 2 is the inset of the drawing viewport and 35 the left edge of the first column's
        // bars.
        const int column = x - window_.left - 2 - 35, row = RowAt(y);
        // Each 112-pixel column has 107 pixels of bar; the gap with the rule belongs to no slot.
        // The slot returned may lie beyond the last entry, as the screen does not know how many
        // there are.
        if (column < 0 || column >= 112 * window_.cols || column % 112 > 106 || row < 0) {
            return -1;
        }
        return column / 112 * kRowsPerColumn + row;
    }

    int DriveRowAt(int x, int y) const override {
        const int column = x - window_.left - 2;
        return column >= 3 && column <= 29 ? RowAt(y) : -1;
    }

private:
    // The row of the list at a pixel row of the screen: its bars are 11
    // pixels tall; -1 outside.
    int RowAt(int y) const {
        const int offset = y - window_.top - 2 - 23;
        // The sign is tested before dividing, because -5 / 11 is 0 in C++ and a click just above
        // the list would count as row 0.
        return offset >= 0 && offset < 11 * kRowsPerColumn ? offset / 11 : -1;
    }

    int FieldX() const { return window_.cols > 1 ? 8 * kLabelCells + 12 : 12; }

    // A text of n characters at (x, y) with margin m lies on the bar from
    // (x - m - 1, y - 10) to (x + 8n + m - 1, y); its baseline is y.
    static void TextOnBar(int x, int y, std::string_view text, int margin, int colour, int background) {
        graph::SetFillStyle(graph::FillStyle::Solid, background);
        graph::Bar(x - margin - 1, y - 10, x + 8 * int(text.size()) + margin - 1, y);
        graph::SetColor(colour);
        graph::OutTextXY(x, y, text);
    }

    WindowGeometry window_;
    GraphColours colours_;
};

}  // namespace

// The values follow the field order of GraphColours, so a new field has to go into both lists. The
// first list uses colour numbers up to 12 and therefore needs a mode with at least 16 colours.
GraphColours ChooseColours(int maxColour) {
    if (maxColour >= 15) {
        return GraphColours{0, maxColour, 12, 12, 7, 12, 0, 12, 11};
    }
    // Few colours: directories look like files, the cursor is inverted and
    // the current drive shows only by its angle brackets.
    return GraphColours{0, maxColour, maxColour, 0, maxColour, maxColour, 0, 0, maxColour};
}

void InitFileSelectorGraphics() { graphicsMemory = SelectorMemory{}; }

bool SelectFileGraphics(std::string_view title, platform::String79& directory, platform::String79& pattern,
                        platform::String79& result) {
    bool chosen = false;
    {
        // Leaving the enclosing block destroys the saver, on the early return too, so it must be
        // created before the first graphics setting is changed.
        const graphics::GraphStateSaver state;
        result = "";
        const WindowGeometry window = SizeWindow();
        if (window.cols <= 0) {
            return false;
        }
        const GraphColours colours = ChooseColours(graph::GetMaxColor());
        graph::SetColor(0);
        graph::SetFillStyle(graph::FillStyle::Solid, colours.background);
        graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Horizontal, 1);
        // TextOnBar passes the baseline as y and the left edge as x, and builds its bars around
        // that, so another justification would shift the text off its bar.
        graph::SetTextJustify(graph::HorizJustify::Left, graph::VertJustify::Bottom);
        graph::SetLineStyle(graph::LineStyle::Solid, 0xFFFF, graph::LineThickness::Normal);
        graph::SetWriteMode(graph::WriteMode::Copy);

        const int right = window.left + window.width;
        const int bottom = window.top + kHeight;
        // Under the full-screen viewport the window's coordinates are screen coordinates, for
        // reading the picture here and for putting it back after the dialog.
        graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), graph::Clip::On);
        auto saved = heap::Block::Take(graph::ImageSize(window.left, window.top, right, bottom));
        if (saved) {
            graph::GetImage(window.left, window.top, right, bottom, std::span(saved->data(), saved->size()));
            GraphScreen screen(window, colours);
            screen.DrawFrame(title);
            // Without a table no dialog runs, yet the picture is still put back below, and the
            // caller gets false with an empty result.
            if (auto table = EntryTable::Reserve()) {
                chosen = RunFileDialog(graphicsMemory, screen, *table, window.cols, directory, pattern, result);
            }
            graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), graph::Clip::On);
            graph::PutImage(window.left, window.top, std::span<const uint8_t>(saved->data(), saved->size()),
                            graph::PutOp::Copy);
        }
    }
    // A click the dialog has not read does not act on the next screen.
    input::DropMouseKeys();
    return chosen;
}

}  // namespace filesel
