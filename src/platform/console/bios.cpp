// BIOS video and keyboard services on the emulated adapter.
#include "platform/console/bios.h"

#include <algorithm>

#include "platform/console/keyboard.h"
#include "platform/video/video.h"

namespace platform::console {

uint8_t VideoMode() { return video::CurrentAdapter() == video::Adapter::Monochrome ? 7 : 3; }
int ScreenColumns() { return video::kTextColumns; }
int ScreenRows() { return video::kTextRows; }

// Any mode other than 7 selects the colour adapter. The text attribute and window that the console
// keeps are not touched.
void SetVideoMode(uint8_t mode) {
    video::SetAdapter(mode == 7 ? video::Adapter::Monochrome : video::Adapter::Colour);
    video::SetMode(video::ScreenMode::Text);
    uint8_t* cells = video::TextMemory();
    // Each cell is a character byte followed by its attribute byte, hence the step of 2; 07h is
    // light grey on black.
    for (int i = 0; i < video::kTextBytes; i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    video::TextCursor() = video::Cursor{uint16_t(mode == 7 ? 0x0B0C : 0x0607), 0, 0};
}

void SetCursorShape(uint16_t startEnd) { video::TextCursor().shape = startEnd; }
uint16_t CursorShape() { return video::TextCursor().shape; }

void SetCursorPosition(int row, int column) {
    // Clamping keeps the cursor on the screen, which matters because the console computes cell
    // addresses from it without a check of its own.
    video::TextCursor().row = std::clamp(row, 0, video::kTextRows - 1);
    video::TextCursor().column = std::clamp(column, 0, video::kTextColumns - 1);
}

int CursorRow() { return video::TextCursor().row; }
int CursorColumn() { return video::TextCursor().column; }

// This is the state stored with the key last taken from the buffer, unless SetShiftState has
// replaced it since.
uint8_t KeyboardShiftState() { return ShiftState(); }

}  // namespace platform::console
