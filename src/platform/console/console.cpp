// The text console on the emulated adapter's video memory.
#include "platform/console/console.h"

#include <algorithm>
#include <cstring>

#include "platform/console/bios.h"
#include "platform/console/keyboard.h"
#include "platform/host/backend.h"
#include "platform/printer/printer.h"
#include "platform/video/notice.h"
#include "platform/video/video.h"

namespace platform::console {
namespace {

// The cursor is not kept here but in the video module, so console calls and BIOS calls move the
// same one.
struct ConsoleState {
    uint8_t attribute = 0x07;
    TextWindow window;
};

ConsoleState& State() {
    static ConsoleState state;
    return state;
}

// Two bytes per cell: with 80 columns, column 1 of row 2 lies at offset 160. Nothing is checked
// here, so callers must pass a position on the screen.
uint8_t* Cell(int column, int row) {  // screen position counted from 1
    return video::TextMemory() + 2 * ((row - 1) * video::kTextColumns + (column - 1));
}

// Both ends are included, and the current attribute colours the blanks, so clearing and scrolling
// fill with the present background.
void BlankRow(int row, int from, int to) {
    for (int column = from; column <= to; ++column) {
        uint8_t* cell = Cell(column, row);
        cell[0] = ' ';
        cell[1] = State().attribute;
    }
}

void CopyRow(int to, int from) {
    const TextWindow& w = State().window;
    // Only the window's columns are copied; the screen to the left and right of it stays as it is.
    std::memmove(Cell(w.left, to), Cell(w.left, from), size_t(2 * (w.right - w.left + 1)));
}

// Rows first..last of the window move up one; last becomes blank.
void ScrollUp(int first, int last) {
    const TextWindow& w = State().window;
    // Runs from the top down so that each row is copied before it is overwritten.
    for (int row = first; row < last; ++row) {
        CopyRow(row, row + 1);
    }
    BlankRow(last, w.left, w.right);
}

// Rows first..last move down one; first becomes blank.
void ScrollDown(int first, int last) {
    const TextWindow& w = State().window;
    // Runs from the bottom up for the same reason; the other order would repeat the first row all
    // the way down.
    for (int row = last; row > first; --row) {
        CopyRow(row, row - 1);
    }
    BlankRow(first, w.left, w.right);
}

// The cursor in screen coordinates counted from 1.
int ScreenX() { return CursorColumn() + 1; }
int ScreenY() { return CursorRow() + 1; }
void MoveTo(int x, int y) { SetCursorPosition(y - 1, x - 1); }

// The column is kept, as a bare LF does not return to the left edge.
void LineFeed() {
    const TextWindow& w = State().window;
    int y = ScreenY() + 1;
    if (y > w.bottom) {
        ScrollUp(w.top, w.bottom);
        y = w.bottom;
    }
    MoveTo(ScreenX(), y);
}

}  // namespace

uint8_t TextAttr() { return State().attribute; }
void SetTextAttr(uint8_t attribute) { State().attribute = attribute; }

// 70h keeps the background. Blink is replaced along with the foreground, so a colour without +128
// turns blinking off: attribute 17h with colour 14 becomes 1Eh.
void TextColor(int colour) { State().attribute = uint8_t((State().attribute & 0x70) | (colour & 0x8F)); }

void TextBackground(int colour) { State().attribute = uint8_t((State().attribute & 0x8F) | ((colour & 0x07) << 4)); }

void Window(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > video::kTextColumns || bottom > video::kTextRows || left > right ||
        top > bottom) {
        return;
    }
    State().window = TextWindow{left, top, right, bottom};
    MoveTo(left, top);
}

TextWindow CurrentWindow() { return State().window; }

void GotoXY(int x, int y) {
    // Positions are relative: in a window whose left edge is 10, x = 1 means screen column 10.
    const TextWindow& w = State().window;
    const int column = w.left + x - 1;
    const int row = w.top + y - 1;
    if (x < 1 || y < 1 || column > w.right || row > w.bottom) {
        return;
    }
    MoveTo(column, row);
}

int WhereX() { return ScreenX() - State().window.left + 1; }
int WhereY() { return ScreenY() - State().window.top + 1; }

// Each character is handled by itself, with the cursor read from the adapter every time. Control
// characters continue the loop before the cell is written, so they leave no glyph.
void Write(std::string_view text) {
    const TextWindow& w = State().window;
    for (char c : text) {
        const auto ch = uint8_t(c);
        switch (ch) {
        case 7:
            Bell();
            continue;
        case 8:
            if (ScreenX() > w.left) {
                MoveTo(ScreenX() - 1, ScreenY());
            }
            continue;
        case 10:
            LineFeed();
            continue;
        case 13:
            MoveTo(w.left, ScreenY());
            continue;
        default:
            break;
        }
        uint8_t* cell = Cell(ScreenX(), ScreenY());
        cell[0] = ch;
        cell[1] = State().attribute;
        // The wrap happens as soon as the last column is filled, not at the next character.
        // Filling the window's bottom right cell therefore scrolls it at once.
        if (ScreenX() < w.right) {
            MoveTo(ScreenX() + 1, ScreenY());
        } else {
            MoveTo(w.left, ScreenY());
            LineFeed();
        }
    }
}

void WriteLine(std::string_view text) {
    Write(text);
    // After a text that ends exactly at the right edge the cursor has already wrapped, so this
    // moves down one more row and leaves a blank one.
    Write("\r\n");
}

void ClrScr() {
    const TextWindow& w = State().window;
    for (int row = w.top; row <= w.bottom; ++row) {
        BlankRow(row, w.left, w.right);
    }
    MoveTo(w.left, w.top);
}

void ClrEol() { BlankRow(ScreenY(), ScreenX(), State().window.right); }

void InsLine() { ScrollDown(ScreenY(), State().window.bottom); }

void DelLine() { ScrollUp(ScreenY(), State().window.bottom); }

void WaitForInput() { host::Current().Idle(); }

// An extended key takes two calls: the first returns 0 and stores the scan code, the second
// returns that code without waiting. A caller that gets 0 must call again, or the next reader
// takes the scan code for a character.
uint8_t ReadKey() {
    // Asking for a key ends a print job.
    printer::EndJobIfAny();
    // -1 stands for nothing pending, since 0 is a possible scan code: KeyForCharacter returns it
    // for characters it does not find.
    if (detail::pendingScanCode >= 0) {
        const auto code = uint8_t(detail::pendingScanCode);
        detail::pendingScanCode = -1;
        return code;
    }
    while (!KeyPressed()) {
        WaitForInput();
    }
    // PopKey returns an empty optional when the buffer is empty, so this dereference relies on the
    // loop above having seen a key.
    const KeyPair key = *PopKey();
    // A notice stays until the next key.
    video::ClearNoticeIfAny();
    if (key.character == 0) {
        detail::pendingScanCode = key.scanCode;
    }
    return key.character;
}

Key ReadFullKey() { return ReadKeyFrom(ReadKey); }

void Delay(int milliseconds) {
    if (milliseconds > 0) {
        host::Current().Delay(milliseconds);
    }
}

void Bell() { host::Current().Bell(); }

// Keys already queued, the screen's contents and the cursor are left alone; ResetKeyboard clears
// the queue.
void ResetConsole() {
    State() = ConsoleState{};
    detail::pendingScanCode = -1;
    detail::pollCountdown = 1;
}

}  // namespace platform::console

namespace platform::console::detail {

// Ends a print job just as ReadKey does, then lets the backend choose the next countdown through
// Poll's result.
void SlowPoll() {
    printer::EndJobIfAny();
    pollCountdown = host::Current().Poll();
}

}  // namespace platform::console::detail
