// The BIOS services the program calls: video mode, screen size, cursor shape
// and position, keyboard shift state.
#pragma once

#include <cstdint>

namespace platform::console {

inline constexpr uint16_t kCursorHidden = 0x2000;

// Video function 0Fh: mode 3 (colour text) or 7 (monochrome text).
uint8_t VideoMode();
int ScreenColumns();
// Video function 1130h: character rows on the screen.
int ScreenRows();
// Video function 00h for the text modes: clears the screen and resets the cursor.
void SetVideoMode(uint8_t mode);

// Video function 01h: start scan line in the high byte, end in the low byte.
void SetCursorShape(uint16_t startEnd);
uint16_t CursorShape();
// Video functions 02h and 03h, counted from 0.
void SetCursorPosition(int row, int column);
int CursorRow();
int CursorColumn();

// Keyboard function 02h.
uint8_t KeyboardShiftState();

}  // namespace platform::console
