// Mask drawing in video memory. The opening and closing effects have no
// delay: on the old machine their speed was the machine's.
#include "masks/mask_display.h"

#include <algorithm>

#include "input/key_input.h"
#include "platform/console/bios.h"
#include "platform/console/console.h"
#include "platform/video/video.h"

namespace masks {
namespace {

namespace con = platform::console;
namespace video = platform::video;

constexpr int kColumns = video::kTextColumns;
constexpr int kRows = video::kTextRows;

bool OnScreen(int column, int row) { return column >= 1 && column <= kColumns && row >= 1 && row <= kRows; }

// A row takes 160 bytes, two per cell, character first and then attribute. Column 80 of row 25 is
// at 24 * 160 + 79 * 2 = 3998, the last cell of 4000 bytes. The position must have passed
// OnScreen.
uint8_t* CellAt(int column, int row) { return video::TextMemory() + (row - 1) * 160 + (column - 1) * 2; }

}  // namespace

// Keeps the colours in the module as well as in the console, so that an editor can return to them
// after using its highlight. Background 1 with foreground 14 gives the cell attribute 0x1E.
void SetTextColors(int foreground, int background) {
    // Must come before the monochrome flag is read, because this call detects the adapter.
    EnsureModuleStarted();
    MaskModule& m = maskModule;
    if (m.monochrome) {
        foreground |= 4;
        background = 0;
    }
    m.foreground = foreground;
    m.background = background;
    con::TextColor(foreground);
    con::TextBackground(background);
    m.cellAttribute = uint8_t(background * 16 + foreground);
}

void SetCursorShape(CursorShape shape) {
    EnsureModuleStarted();
    const bool mono = maskModule.monochrome;
    switch (shape) {
    case CursorShape::Hidden:
        con::SetCursorShape(con::kCursorHidden);
        break;
    case CursorShape::Normal:
        con::SetCursorShape(mono ? 0x0C0D : 0x0607);
        break;
    case CursorShape::Block:
        con::SetCursorShape(mono ? 0x000C : 0x0007);
        break;
    }
}

// The key is not returned but left in input::keyInput, where callers look for it.
void ReadKeyAt(int column, int row) {
    con::GotoXY(column, row);
    input::ReadCommandKey();
}

// With code 0 EditLine takes the character as typed text, and 27 is in none of the editors'
// allowed sets, so nothing is inserted.
void ClearLastKey() {
    input::keyInput.lastKeyChar = input::key::kCommandChar;
    input::keyInput.lastKeyCode = 0;
}

void PutCell(int column, int row, uint8_t character, uint8_t attribute) {
    if (OnScreen(column, row)) {
        uint8_t* cell = CellAt(column, row);
        cell[0] = character;
        cell[1] = attribute;
    }
}

uint16_t GetCell(int column, int row) {
    if (!OnScreen(column, row)) {
        // A blank with attribute 07, so HighlightAttribute sees a black background to the left of
        // a field in column 1.
        return 0x0720;
    }
    const uint8_t* cell = CellAt(column, row);
    return uint16_t(cell[0] | (cell[1] << 8));
}

// The reverse of GetCell, so a cell saved as a word comes back unchanged.
void PutCellWord(int column, int row, uint16_t cell) { PutCell(column, row, uint8_t(cell & 0xFF), uint8_t(cell >> 8)); }

// Text does not wrap: PutCell drops whatever runs past the right edge.
void WriteText(int column, int row, std::string_view text, uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        PutCell(column + int(i), row, uint8_t(text[i]), attribute);
    }
}

void SetAttributes(int column, int row, int width, uint8_t attribute) {
    for (int i = 0; i < width; ++i) {
        if (OnScreen(column + i, row)) {
            CellAt(column + i, row)[1] = attribute;
        }
    }
}

// The origin counts from 0 and the field's column from 1, so origin 10 and column 5 give screen
// column 15.
int FieldColumn(const Mask& mask, const MaskField& field) { return mask.originColumn + field.column; }
int FieldRow(const Mask& mask, const MaskField& field) { return mask.originRow + field.row; }
uint8_t FieldAttribute(const MaskField& field) { return uint8_t((field.background * 16 + field.foreground) & 0xFF); }

uint8_t HighlightAttribute(const Mask& mask, const MaskField& field) {
    constexpr uint8_t kHighlight = 0x70, kOnLightGrey = 0x30;
    // Looks at the cell left of the field, as the field's own cells may already be highlighted.
    // Bits 12 to 14 are the background: 0x7020 gives 7, light grey, and so the cyan highlight.
    const uint16_t before = GetCell(FieldColumn(mask, field) - 1, FieldRow(mask, field));
    return ((before >> 12) & 7) == 7 && !maskModule.monochrome ? kOnLightGrey : kHighlight;
}

MaskField* FieldAt(const Mask& mask, int column, int row) {
    // Fields are tried in file order, so the first wins where two overlap. A field at column 15
    // with width 8 covers 15 to 22, and one of width 0 covers nothing.
    for (const auto& field : mask.fields) {
        const bool pointable = FieldTypeOf(field->type) == FieldType::Button || IsEditableType(field->type);
        const int first = FieldColumn(mask, *field);
        if (pointable && row == FieldRow(mask, *field) && column >= first && column < first + field->width) {
            return field.get();
        }
    }
    return nullptr;
}

// Grows a box from the middle cell, drawing its outer columns on every pass and its outer rows
// when they have moved. cells must hold width * height * 2 bytes, row by row.
void DrawMaskImage(const Mask& mask, const uint8_t* cells) {
    const int w = mask.width;
    const int h = mask.height;
    if (w == 0 || h == 0) {
        return;
    }
    const bool mono = maskModule.monochrome;
    auto copy = [&](int i, int j) {  // image row i, column j, counted from 1
        const uint8_t* cell = cells + ((i - 1) * w + (j - 1)) * 2;
        uint8_t attribute = cell[1];
        if (mono) {
            // Drops the background and blink bits and sets bit 2, so 0x1A becomes 0x0E.
            attribute = uint8_t((attribute & 0x0F) | 0x04);
        }
        PutCell(mask.originColumn + j, mask.originRow + i, cell[0], attribute);
    };
    int colLo = w / 2 + 1, colHi = colLo;
    int rowLo = h / 2 + 1, rowHi = rowLo;
    const double ratio = double(h) / double(w);
    int columnSteps = 0, rowSteps = 0;
    bool drawRows = true;
    for (;;) {
        for (int i = rowLo; i <= rowHi; ++i) {
            copy(i, colLo);
            copy(i, colHi);
        }
        if (drawRows) {
            for (int j = colLo; j <= colHi; ++j) {
                copy(rowLo, j);
                copy(rowHi, j);
            }
            drawRows = false;
        }
        if (colLo == 1 && colHi == w && rowLo == 1 && rowHi == h) {
            return;
        }
        colLo = std::max(1, colLo - 1);
        colHi = std::min(w, colHi + 1);
        ++columnSteps;
        // Keeps the box in the image's proportions: at 20 by 10 the ratio is 0.5, so rows grow on
        // every second column step. Once the right edge is reached they grow on each pass, which
        // lets the loop end.
        if (columnSteps * ratio > rowSteps || colHi == w) {
            rowLo = std::max(1, rowLo - 1);
            rowHi = std::min(h, rowHi + 1);
            ++rowSteps;
            drawRows = true;
        }
    }
}

// Shrinks a rectangle from the full screen, copying each edge that has just moved. After the
// copying, everything outside the rectangle and on its edges is restored.
void RestoreScreen(const uint8_t* saved) {
    const int rows = kRows;
    double cx = 41, cy = rows / 2;
    if (const Mask* mask = maskModule.currentMask) {
        cx = mask->originColumn + mask->width / 2 + 1;
        cy = mask->originRow + mask->height / 2 + 1;
    }
    // Each ratio is an edge's distance to the centre per unit of the other dimension. An edge
    // moves only while its remaining distance is at least that share, so all four close in
    // together.
    const double leftRatio = cx / rows;
    const double rightRatio = (kColumns - cx) / rows;
    const double topRatio = cy / kColumns;
    const double bottomRatio = (rows - cy) / kColumns;
    auto copy = [&](int column, int row) {
        const uint8_t* cell = saved + (row - 1) * 160 + (column - 1) * 2;
        PutCell(column, row, cell[0], cell[1]);
    };
    int l = 1, r = kColumns, t = 1, b = rows;
    bool left = true, right = true, top = true, bottom = true;
    for (;;) {
        for (int row = t; row <= b; ++row) {
            if (left) {
                copy(l, row);
            }
            if (right) {
                copy(r, row);
            }
        }
        for (int column = l; column <= r; ++column) {
            if (top) {
                copy(column, t);
            }
            if (bottom) {
                copy(column, b);
            }
        }
        // A single column or row is left, and the loops above have just copied it, since an edge
        // had to move to get here.
        if (l == r || t == b) {
            return;
        }
        left = l != r && (cx - l + 1) >= (b - t + 1) * leftRatio;
        if (left) {
            ++l;
        }
        // Tests l as already moved, so the two edges can meet but never cross; top and bottom work
        // the same way.
        right = l != r && (r - cx + 1) >= (b - t + 1) * rightRatio;
        if (right) {
            --r;
        }
        top = t != b && (cy - t + 1) >= (r - l + 1) * topRatio;
        if (top) {
            ++t;
        }
        bottom = t != b && (b - cy + 1) >= (r - l + 1) * bottomRatio;
        if (bottom) {
            --b;
        }
        if (!left && !right && !top && !bottom) {
            // No edge can move any more: copy what is left at once, so
            // that the whole saved screen always comes back.
            for (int row = t; row <= b; ++row) {
                for (int column = l; column <= r; ++column) {
                    copy(column, row);
                }
            }
            return;
        }
    }
}

}  // namespace masks
