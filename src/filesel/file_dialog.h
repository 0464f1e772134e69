// The list logic both file selectors share: the recently used directories,
// changing directory and drive, the page and cursor, the keys of the list,
// quick search and name entry, and the pointer: a click selects, a click on
// the selected entry opens it, the wheel pages, a click on a drive letter
// changes the drive. Each dialog opens its own window, draws through a
// DialogScreen and keeps its own SelectorMemory.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "filesel/entry_table.h"
#include "platform/short_string.h"

namespace filesel {

inline constexpr int kRowsPerColumn = 7;
inline constexpr int kRecentSlots = 6;
inline constexpr int kNameChars = 12;

struct RecentDir {
    platform::String79 path;  // ends in "\"; empty: the slot is free
    uint16_t pos = 0;         // cursor slot
    uint16_t top = 0;         // entry in the first slot
};

// What one kind of dialog keeps for the whole program run. Slot 1 (index 0)
// is the directory shown last; at most one directory per drive, the most
// recent first.
struct SelectorMemory {
    std::array<RecentDir, kRecentSlots> recent{};
    int firstDrive = 1;  // first letter of the drive column, 1 = A
};

enum class SlotLook { File, Directory };
enum class HelpText { List, NameEntry };

// How a dialog shows the list; slots count down the columns from 0.
class DialogScreen {
public:
    virtual ~DialogScreen() = default;
    virtual int PathFieldWidth() const = 0;
    virtual void DrawSlot(int slot, std::string_view name, SlotLook look, bool underCursor) = 0;
    virtual void DrawDriveColumn(int firstDrive, char currentDrive) = 0;
    // The text is cut to the field; the screen pads it.
    virtual void DrawPathField(std::string_view text) = 0;
    virtual void DrawHelp(HelpText help) = 0;
    // The prefix and the typed name in the path field, with the cursor on
    // character `cursor` of the name (0 = its first).
    virtual void DrawNameEntry(std::string_view prefix, std::string_view name, int cursor, bool insertMode) = 0;
    virtual void EndNameEntry() = 0;
    // The slot, or the row of the drive column, at a pixel of the screen;
    // -1 for none.
    virtual int SlotAt(int x, int y) const = 0;
    virtual int DriveRowAt(int x, int y) const = 0;
};

// Runs an opened dialog window with `cols` columns from the directory
// argument to the end: true when a file was chosen (result holds its path).
// directory comes back as the last directory shown, pattern as the pattern
// typed, if any. Changes neither the current drive nor any current
// directory.
bool RunFileDialog(SelectorMemory& memory, DialogScreen& screen, EntryTable& table, int cols,
                   platform::String79& directory, platform::String79& pattern, platform::String79& result);

}  // namespace filesel
