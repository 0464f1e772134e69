// The text console: the current text attribute, a text window, the cursor,
// writing with wrapping and scrolling inside the window, line editing
// operations, the keyboard and delays. Positions are counted from 1; window
// coordinates are screen columns and rows, cursor positions are relative to
// the window.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console/keys.h"
#include "platform/console/poll.h"

namespace platform::console {

struct TextWindow {
    int left = 1, top = 1, right = 80, bottom = 25;
};

uint8_t TextAttr();
void SetTextAttr(uint8_t attribute);
void TextColor(int colour);       // foreground 0..15, +128 blinks
void TextBackground(int colour);  // background 0..7

// Ignored unless 1 <= left <= right <= 80 and 1 <= top <= bottom <= 25. The
// cursor moves to the window's top left.
void Window(int left, int top, int right, int bottom);
TextWindow CurrentWindow();

void GotoXY(int x, int y);  // ignored outside the window
int WhereX();
int WhereY();

// Writes code page 437 text at the cursor in the current attribute. CR, LF,
// backspace and bell act as control characters; the text wraps at the
// window's right edge and the window scrolls up at its bottom.
void Write(std::string_view text);
void WriteLine(std::string_view text);

void ClrScr();   // the window, in the current attribute; cursor to its top left
void ClrEol();   // from the cursor to the window's right edge
void InsLine();  // a blank line at the cursor's row; the rows below move down
void DelLine();  // removes the cursor's row; the rows below move up

// True when a key can be read without waiting.
inline bool KeyPressed() { return detail::KeyPressed(); }
// Lets the host wait until input may have arrived, instead of a poll that
// spins a core; for loops that wait on more than the keyboard.
void WaitForInput();
// Waits for a key; an extended key gives 0 first and its scan code next.
uint8_t ReadKey();
// Waits for a key and reads both bytes of an extended key.
Key ReadFullKey();

void Delay(int milliseconds);
void Bell();

void ResetConsole();

}  // namespace platform::console
