// The text-mode file selector: window layout and memory check, drawing into
// the text screen through the console, and saving and restoring the cells
// under the window.
#include "filesel/file_selector_text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "filesel/file_dialog.h"
#include "input/key_input.h"
#include "platform/console/bios.h"
#include "platform/console/console.h"
#include "platform/heap/heap.h"
#include "platform/language/language.h"
#include "platform/video/video.h"

namespace filesel {
namespace {

namespace con = platform::console;
namespace heap = platform::heap;
namespace video = platform::video;

// SelectFileText notes the console state, fits the column count to memory and screen, saves the
// cells under the window and lets RunFileDialog work through a TextScreen. Drawing uses console
// coordinates inside the window, so the console window must be set before DrawFrame; the hit tests
// instead use the screen position given to PlaceAt. Afterwards the cells go back first, then the
// console window, attribute and cursor. This variable keeps the recent directories and first drive
// letter between calls.
SelectorMemory textMemory;

// Top edge, title, rule, seven list rows, rule, path field and bottom edge with the help text. The
// row numbers in TextScreen depend on this order.
constexpr int kHeight = 13;
constexpr int kMaxCols = 5;
constexpr int kLabelChars = 11;
// The label of the path field, in the language of the screens; the field
// starts after kLabelChars cells, the longest label's.
std::string_view Label() { return platform::language::Text(platform::language::TextId::FilePathLabel); }
std::string_view ListHelp() { return platform::language::Text(platform::language::TextId::ListHelp); }
std::string_view EntryHelp() { return platform::language::Text(platform::language::TextId::EntryHelp); }

constexpr uint8_t kFrame = 0x70, kTitle = 0x60, kHelp = 0x30;
// In a text attribute the high half is the background and the low half the character's colour;
// directories keep the low half F under the cursor too, so they stay distinct from files.
constexpr uint8_t kFile = 0x70, kDirectory = 0x7F, kFileCursor = 0x07, kDirectoryCursor = 0x0F;
constexpr uint8_t kDrive = 0x70, kCurrentDrive = 0x7F;

// Box-drawing characters of code page 437.
constexpr char kDoubleDownRight = char(0xC9), kDoubleHorizontal = char(0xCD), kDoubleDownLeft = char(0xBB);
constexpr char kDoubleVertical = char(0xBA), kDoubleUpRight = char(0xC8), kDoubleUpLeft = char(0xBC);
constexpr char kTeeRight = char(0xC7), kTeeLeft = char(0xB6), kSingleHorizontal = char(0xC4);
constexpr char kSingleVertical = char(0xB3), kTeeDown = char(0xC2), kTeeUp = char(0xC1);

struct CursorShapes {
    uint16_t normal;
    uint16_t block;
};

// Monochrome modes (7 and above) have a 14-line character cell.
CursorShapes ShapesForMode() {
    return con::VideoMode() < 7 ? CursorShapes{0x0607, 0x0007} : CursorShapes{0x0C0D, 0x000C};
}

// The result has exactly width characters, so writing it replaces all of the older text in the
// field without reaching the next one.
std::string Padded(std::string_view text, size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

class TextScreen final : public DialogScreen {
public:
    // One frame cell, three drive cells, 14 cells for each column (a rule and 13 characters) and
    // the closing frame cell: five columns make 75.
    TextScreen(int cols, CursorShapes shapes) : cols_(cols), width_(14 * cols + 5), shapes_(shapes) {}

    int width() const { return width_; }

    void DrawFrame(std::string_view title) {
        const std::string doubleLine(size_t(width_ - 2), kDoubleHorizontal);
        Put(1, 1, kFrame, kDoubleDownRight + doubleLine + kDoubleDownLeft);
        Put(1, 2, kFrame, std::string{kDoubleVertical, ' '});
        Put(3, 2, kTitle, std::string(size_t(width_ - 4), ' '));
        Put(width_ - 1, 2, kFrame, std::string{' ', kDoubleVertical});
        std::string inner = {kDoubleVertical, ' ', ' ', ' '};
        for (int c = 0; c < cols_; ++c) {
            // The column rules fall on window columns 5, 19, 33 and so on; ColumnRule puts its
            // tees on the same ones.
            inner += kSingleVertical + std::string(13, ' ');
        }
        for (int row = 4; row <= 10; ++row) {
            Put(1, row, kFrame, inner + kDoubleVertical);
        }
        Put(1, 3, kFrame, ColumnRule(kTeeDown));
        Put(1, 11, kFrame, ColumnRule(kTeeUp));
        Put(1, 12, kFrame, kDoubleVertical + std::string(size_t(width_ - 2), ' ') + kDoubleVertical);
        Put(1, 13, kFrame, kDoubleUpRight + doubleLine + kDoubleUpLeft);

        const std::string_view cut = title.substr(0, std::min(title.size(), size_t(width_ - 4)));
        // Cutting the title to width - 4 keeps it on the coloured bar: the longest one starts at
        // column 3, where the bar does.
        Put((width_ - int(cut.size())) / 2 + 1, 2, kTitle, cut);
        Put(2, 12, kFrame, Label().substr(0, kLabelChars));
        DrawHelp(HelpText::List);
    }

    // The field runs from column 14 to two cells before the right edge, leaving one blank next to
    // the frame: 60 cells for five columns.
    int PathFieldWidth() const override { return 14 * cols_ + 1 - kLabelChars; }

    void DrawSlot(int slot, std::string_view name, SlotLook look, bool underCursor) override {
        const bool dir = look == SlotLook::Directory;
        const uint8_t attr = underCursor ? (dir ? kDirectoryCursor : kFileCursor) : (dir ? kDirectory : kFile);
        // Slot 8 is column 1, row 1 of the list, so it is written at window column 20, row 5.
        Put(slot / kRowsPerColumn * 14 + 6, slot % kRowsPerColumn + 4, attr, Padded(name, 13));
    }

    void DrawDriveColumn(int firstDrive, char currentDrive) override {
        for (int row = 0; row < kRowsPerColumn; ++row) {
            const char letter = char('A' + firstDrive - 1 + row);
            if (letter == currentDrive) {
                Put(2, row + 4, kCurrentDrive, std::string{'<', letter, '>'});
            } else {
                Put(2, row + 4, kDrive, std::string{' ', letter, ' '});
            }
        }
    }

    void DrawPathField(std::string_view text) override {
        Put(FieldColumn(), 12, kFrame, Padded(text, size_t(PathFieldWidth())));
    }

    void DrawHelp(HelpText help) override {
        // The whole bottom edge is drawn again first, since the next help text may be shorter than
        // the last or not fit at all.
        Put(1, 13, kFrame, kDoubleUpRight + std::string(size_t(width_ - 2), kDoubleHorizontal) + kDoubleUpLeft);
        const std::string_view text = help == HelpText::List ? ListHelp() : EntryHelp();
        if (int(text.size()) > width_ - 2) {
            return;
        }
        // The two added blanks are part of the centring; a text of width - 2 characters just fills
        // the row from column 1.
        Put((width_ - int(text.size()) - 2) / 2 + 1, 13, kHelp, " " + std::string(text) + " ");
    }

    void DrawNameEntry(std::string_view prefix, std::string_view name, int cursor, bool insertMode) override {
        DrawPathField(std::string(prefix) + std::string(name));
        // Writing the field has moved the console cursor, so it is placed only after the drawing.
        // A prefix of 3 characters and cursor 2 give column 14 + 3 + 2 = 19.
        con::GotoXY(FieldColumn() + int(prefix.size()) + cursor, 12);
        // The list runs with the cursor hidden, so the shape is set on each call, which also shows
        // a change of insert mode at once.
        con::SetCursorShape(insertMode ? shapes_.block : shapes_.normal);
    }

    void EndNameEntry() override { con::SetCursorShape(con::kCursorHidden); }

    // The window's top-left cell at column left, row top of the screen, from 0.
    void PlaceAt(int left, int top) {
        left_ = left;
        top_ = top;
    }

    int SlotAt(int x, int y) const override {
        // Pixels become screen cells of 8 by 14, then cells of the list, which begins 5 columns
        // and 3 rows into the window. With the window at column 2, row 6, the pixel (168, 140)
        // gives column 14, row 1: slot 8.
        const int column = x / 8 - left_ - 5, row = y / 14 - top_ - 3;
        // Cell 13 of each 14 is the rule after a column, or the right frame after the last, and
        // belongs to no slot.
        if (column < 0 || column >= 14 * cols_ || column % 14 == 13 || row < 0 || row >= kRowsPerColumn) {
            return -1;
        }
        return column / 14 * kRowsPerColumn + row;
    }

    int DriveRowAt(int x, int y) const override {
        const int column = x / 8 - left_, row = y / 14 - top_ - 3;
        return column >= 1 && column <= 3 && row >= 0 && row < kRowsPerColumn ? row : -1;
    }

private:
    int FieldColumn() const { return kLabelChars + 3; }

    std::string ColumnRule(char tee) const {
        std::string rule = {kTeeRight, kSingleHorizontal, kSingleHorizontal, kSingleHorizontal};
        for (int c = 0; c < cols_; ++c) {
            rule += tee + std::string(13, kSingleHorizontal);
        }
        return rule + kTeeLeft;
    }

    // Writes at a column and row of the window, both counted from 1.
    static void Put(int column, int row, uint8_t attr, std::string_view text) {
        con::SetTextAttr(attr);
        con::GotoXY(column, row);
        con::Write(text);
    }

    int cols_;
    int width_;
    CursorShapes shapes_;
    int left_ = 0, top_ = 0;
};

// The cells under the window, read from and written back to video memory.
class SavedCells {
public:
    static std::optional<SavedCells> Save(int left, int top, int width) {
        // A cell is two bytes, character and attribute; a window 75 wide takes 13 * 75 * 2 = 1950
        // bytes.
        auto block = heap::Block::Take(size_t(kHeight * width * 2));
        if (!block) {
            return std::nullopt;
        }
        SavedCells saved(std::move(*block), left, top, width);
        for (int row = 0; row < kHeight; ++row) {
            // The rows are packed without gaps in the block, while in video memory they lie a full
            // screen line apart, so each is copied on its own.
            std::memcpy(saved.block_.data() + row * width * 2, saved.Cell(row), size_t(width * 2));
        }
        return saved;
    }
    void Restore() {
        for (int row = 0; row < kHeight; ++row) {
            std::memcpy(Cell(row), block_.data() + row * width_ * 2, size_t(width_ * 2));
        }
    }

private:
    SavedCells(heap::Block block, int left, int top, int width)
        : block_(std::move(block)), left_(left), top_(top), width_(width) {}
    // With 80 columns a screen line, a window at column 2, row 6 starts at byte 2 * (6 * 80 + 2) =
    // 964.
    uint8_t* Cell(int row) const { return video::TextMemory() + 2 * ((top_ + row) * video::kTextColumns + left_); }

    heap::Block block_;
    int left_, top_, width_;
};

}  // namespace

void InitFileSelectorText() { textMemory = SelectorMemory{}; }

bool SelectFileText(std::string_view title, platform::String79& directory, platform::String79& pattern,
                    platform::String79& result) {
    // Read before anything is changed, as the end of the function puts these back.
    const uint8_t attr = con::TextAttr();
    const con::TextWindow window = con::CurrentWindow();
    const int cursorX = con::WhereX();
    const int cursorY = con::WhereY();
    result = "";

    // What is left after the saved cells (26 bytes a window column) must
    // hold at least 750 bytes of entries.
    const long columnsByMemory = ((long(heap::MaxAvail()) - 750) / 26 - 5) / 14;
    if (columnsByMemory < 2) {
        return false;
    }
    // Cell computes addresses with the fixed video::kTextColumns, so the window must not reach
    // beyond that area even if the console reports a larger screen.
    const int screenColumns = std::min(con::ScreenColumns(), video::kTextColumns);
    const int screenRows = std::min(con::ScreenRows(), video::kTextRows);
    const int cols = int(std::min<long>({(screenColumns - 5) / 14, kMaxCols, columnsByMemory}));
    // The console window needs one row more than the frame, hence 14 rows at least; fewer than 19
    // screen columns give no list column.
    if (cols < 1 || screenRows < kHeight + 1) {
        return false;
    }

    const CursorShapes shapes = ShapesForMode();
    TextScreen screen(cols, shapes);
    const int left = (screenColumns - screen.width()) / 2;
    const int top = (screenRows - kHeight) / 2;
    screen.PlaceAt(left, top);

    // Saved before the cursor, window or any cell is touched, so a failure here can return without
    // restoring anything.
    auto saved = SavedCells::Save(left, top, screen.width());
    if (!saved) {
        return false;
    }
    con::SetCursorShape(con::kCursorHidden);
    // One row taller than the frame, so that its last character does not scroll.
    con::Window(left + 1, top + 1, left + screen.width(), top + kHeight + 1);
    screen.DrawFrame(title);

    bool chosen = false;
    // If no table can be reserved, the frame has been drawn already; control still runs through
    // the restoring steps and returns false.
    if (auto table = EntryTable::Reserve()) {
        chosen = RunFileDialog(textMemory, screen, *table, cols, directory, pattern, result);
    }
    saved->Restore();
    // The window is set back before GotoXY, since the saved cursor position counts from the corner
    // of the caller's window, not the dialog's.
    con::Window(window.left, window.top, window.right, window.bottom);
    con::SetTextAttr(attr);
    con::GotoXY(cursorX, cursorY);
    con::SetCursorShape(shapes.normal);
    // A click the dialog has not read does not act on the next screen.
    input::DropMouseKeys();
    return chosen;
}

}  // namespace filesel
