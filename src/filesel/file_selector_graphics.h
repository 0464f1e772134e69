// The file selection dialog for the graphics screen: the text-mode
// dialog's list, keys and directory handling, drawn in the graphics mode
// with its own recently used directories, colours and memory-sized window.
#pragma once

#include <string_view>

#include "platform/short_string.h"

namespace filesel {

// Empties the dialog's recently used directories and shows the drive column
// from A again; the main program calls it once at start-up.
void InitFileSelectorGraphics();

// As SelectFileText, on the graphics screen. Every graphics setting it
// changes is put back, and so is the picture under its window.
bool SelectFileGraphics(std::string_view title, platform::String79& directory, platform::String79& pattern,
                        platform::String79& result);

// The colours of the dialog, chosen from the largest colour number of the
// graphics mode (a two-colour mode has only 0 and the largest one).
struct GraphColours {
    int text = 0;
    int background = 15;
    int titleBar = 12;
    int directory = 12;
    int fileUnderCursor = 7;
    int directoryUnderCursor = 12;
    int cursorBackground = 0;
    int currentDrive = 12;
    int helpBackground = 11;
};
GraphColours ChooseColours(int maxColour);

}  // namespace filesel
