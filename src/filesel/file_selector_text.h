// The file selection dialog of the text screen: a framed window over the
// present screen listing the directories and the files matching a pattern,
// with drive column, recently used directories, quick search and name entry.
#pragma once

#include <string_view>

#include "platform/short_string.h"

namespace filesel {

// Empties the dialog's recently used directories and shows the drive column
// from A again; the main program calls it once at start-up.
void InitFileSelectorText();

// True when a file was chosen: result then holds the directory followed by
// the file name (or the typed name). False after Escape, or when memory does
// not suffice for the window; result is then empty. directory (empty: where
// the previous call ended) comes back as the last directory shown, ending
// in "\"; pattern comes back as the pattern typed, if any.
bool SelectFileText(std::string_view title, platform::String79& directory, platform::String79& pattern,
                    platform::String79& result);

}  // namespace filesel
