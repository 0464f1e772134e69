// The text file viewer: shows a text file in a window of the text screen and
// scrolls through it with the cursor keys or the mouse until Escape. The
// whole file is loaded into one heap block and split into lines in place,
// each line made a length-prefixed string by the byte just before it; a
// table of 16-bit offsets finds them.
#pragma once

#include <cstdint>

#include "platform/short_string.h"

namespace input {

// The viewer's messages; the application puts its own texts in at start-up.
struct ViewerMessages {
    platform::ShortString<40> notFoundMessage = "Datei nicht gefunden";
    platform::ShortString<40> tooLargeMessage = "Datei zu gro\xE1";  // code page 437 sharp s
    platform::ShortString<40> loadingMessage = "Informationen werden geladen...";
};

inline ViewerMessages viewerMessages;

// Files above this size are refused, and the line table never holds more.
inline constexpr uint32_t kViewerMaxBytes = 64000;

// Shows lines firstLine..lastLine of the file in the window (x1, y1)-(x2, y2)
// in the given colours until Escape (or the right mouse button). Positions
// the console does not accept (0, for instance) leave its cursor and window
// as the caller set them. The name is used as it is: no default extension.
// Refusals (not found, unreadable, too large) write their message at the
// cursor, ring the bell and pause 3 seconds.
void ViewTextFile(uint16_t firstLine, uint16_t lastLine, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2,
                  uint8_t textColour, uint8_t backgroundColour, const platform::String255& fileName);

}  // namespace input
