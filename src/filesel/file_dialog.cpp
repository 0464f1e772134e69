// The list logic of the file selectors: directory changes with the recently
// used directories, paging, the keys of the list, quick search and name
// entry.
#include "filesel/file_dialog.h"

#include <algorithm>
#include <string>

#include "input/key_input.h"
#include "masks/screen_stack.h"
#include "platform/console/bios.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/console/keys.h"
#include "platform/dos/find.h"
#include "platform/dos/io_result.h"
#include "platform/dos/path.h"
#include "platform/language/language.h"

namespace filesel {
namespace {

namespace con = platform::console;
namespace dos = platform::dos;
namespace scan = platform::console::scan;
using platform::String79;

// Runs the file list as a loop: Run opens the starting directory, then passes each key or pointer
// event to ListKey or ListPointer until one of them ends the dialog. The handlers change the page
// (top_) and the cursor slot (pos_); the loop then clamps the slot and moves the highlight. Slots
// count from 0 and entries from 1, so the entry under the cursor is top_ + pos_. ChangeDir is the
// one place that refills the table, and it also keeps the recently used directories in the
// caller's SelectorMemory, so positions outlast the dialog.
constexpr size_t kMaxDirChars = platform::String79::capacity() - kNameChars;

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// A directory path as the dialog keeps it: "\" added when it is longer than
// a root ("C:\") and lacks one.
std::string WithBackslash(std::string path) {
    if (path.size() > 3 && path.back() != '\\') {
        path += '\\';
    }
    return path;
}

enum class EntryEnd { Enter, Escape, Tab };

bool FolderExists(const std::string& folder) {
    dos::SearchRec rec;
    // Only the path-not-found code counts as missing; a folder in which nothing matches still
    // exists.
    return dos::FindFirst(WithBackslash(dos::FExpand(folder)) + "*.*", dos::kAnyFile, rec) != dos::kPathNotFound;
}

struct PointerOrKey {
    bool pointer = false;  // a pointer event, in input::keyInput.pointer
    con::Key key;
};

// The next key of the list; pointing, or the next pointer event.
PointerOrKey ReadListInput() {
    PointerOrKey read;
    if (!input::Pointing()) {
        read.key = con::ReadFullKey();
        return read;
    }
    const input::PointerReader reader;
    read.pointer = input::ReadKeyOrPointer(read.key);
    return read;
}

class FileDialog {
public:
    FileDialog(SelectorMemory& memory, DialogScreen& screen, EntryTable& table, int cols, String79& pattern)
        : memory_(memory), screen_(screen), table_(table), visible_(kRowsPerColumn * cols), pattern_(pattern) {}

    bool Run(String79& directory, String79& result);

private:
    // The last entry on the page is top_ + visible_ - 1; with 21 slots and top_ = 1 that is entry
    // 21, so entries follow from a count of 22 on.
    bool EntriesFollow() const { return table_.count() > top_ + visible_ - 1; }
    // With 10 entries and top_ = 1 the last filled slot is 9. An empty table gives 0, not a
    // negative slot, so the cursor always has a slot to stand on and Enter has to check the entry
    // number itself.
    void ComputeLast() { last_ = EntriesFollow() ? visible_ - 1 : std::max(0, table_.count() - top_); }
    void DrawSlotAt(int slot, bool underCursor);
    void Unhighlight();
    void MoveHighlight();
    void ShowPage(int t);
    void DrawDriveColumn(char drive);
    void DrawPathField();
    void UpdateRecent(const std::string& dir, int pos, int top);
    void ChangeDir(std::string dir, int pos, int top, bool forceReading);
    void DriveChange(char letter);
    void QuickSearch(char c, bool amongDirectories);
    // True when the entry ended the dialog with a result.
    bool NameEntry(String79& result);
    // The folder part of a typed name as a path: on the directory shown,
    // or from the root or the current directory of a drive.
    std::string FolderOf(const std::string& part) const;
    // True when the key ended the dialog; chosen says how.
    bool ListKey(con::Key pressed, uint8_t shift, String79& result, bool& chosen);
    // The same for a pointer event.
    bool ListPointer(const input::PointerEvent& event, String79& result, bool& chosen);

    SelectorMemory& memory_;
    DialogScreen& screen_;
    EntryTable& table_;
    const int visible_;
    String79& pattern_;
    // The entry in slot 0. It is 0 only until a page is shown, which makes ShowPage see a change
    // and draw every slot.
    int top_ = 0;
    int pos_ = 0;
    // The last filled slot of the page, the upper limit for pos_ once a key has been handled.
    int last_ = 0;
    int highlighted_ = -1;      // the slot drawn under the cursor, -1 for none
    bool pressOpened_ = false;  // the last left press opened an entry
    // The directory listed, as "\"-terminated path that names can be appended to; ChangeDir falls
    // back to it when a drive cannot be reached.
    std::string lastShown_;
};

void FileDialog::DrawSlotAt(int slot, bool underCursor) {
    const int entry = top_ + slot;
    screen_.DrawSlot(slot, table_.Name(entry), table_.IsDirectory(entry) ? SlotLook::Directory : SlotLook::File,
                     underCursor);
}

void FileDialog::Unhighlight() {
    if (highlighted_ >= 0) {
        DrawSlotAt(highlighted_, false);
    }
    highlighted_ = -1;
}

void FileDialog::MoveHighlight() {
    if (highlighted_ == pos_) {
        return;
    }
    Unhighlight();
    DrawSlotAt(pos_, true);
    highlighted_ = pos_;
}

void FileDialog::ShowPage(int t) {
    // A page starting beyond the last entry is refused and the present one stays. 0 and negative
    // values pass, even for an empty table, and are raised to 1 below, so callers may subtract a
    // column without checking.
    if (t > table_.count()) {
        return;
    }
    const int newTop = std::max(t, 1);
    const bool changed = newTop != top_;
    top_ = newTop;
    ComputeLast();
    if (changed) {
        for (int slot = 0; slot < visible_; ++slot) {
            DrawSlotAt(slot, false);
        }
        // All slots were just drawn without the cursor, so there is nothing to unhighlight.
        // MoveHighlight then draws the cursor even if pos_ has not changed.
        highlighted_ = -1;
    }
}

void FileDialog::DrawDriveColumn(char drive) {
    // Keep the current drive among the seven letters shown.
    const int current = drive - 'A' + 1;
    // With firstDrive = 1 the column shows A to G; for H, number 8, it moves to 2 and shows B to
    // H.
    if (current > memory_.firstDrive + 6) {
        memory_.firstDrive = current - 6;
    }
    if (current < memory_.firstDrive) {
        memory_.firstDrive = current;
    }
    screen_.DrawDriveColumn(memory_.firstDrive, drive);
}

void FileDialog::DrawPathField() {
    const size_t width = size_t(std::max(0, screen_.PathFieldWidth()));
    // Three steps to fit the field: the full path with the pattern, then a short form such as
    // "C:.\*.PAR", and finally that form cut at the field's width.
    std::string text = lastShown_ + pattern_.str();
    if (text.size() > width) {
        text = std::string{lastShown_[0], ':', '.', '\\'} + pattern_.str();
    }
    if (text.size() > width) {
        text.resize(width);
    }
    screen_.DrawPathField(text);
}

void FileDialog::UpdateRecent(const std::string& dir, int pos, int top) {
    auto& recent = memory_.recent;
    // Slot 0 describes the directory still on the screen, so its position is brought up to date
    // before the slot is moved down or replaced.
    recent[0].pos = uint16_t(pos_);
    recent[0].top = uint16_t(top_);
    int found = kRecentSlots - 1;
    for (int i = 0; i < kRecentSlots - 1; ++i) {
        // Takes the slot of the same drive, the first empty one, or else the last. Only the slots
        // above it move down, so a drive appears once and the filled slots stay in front. With C,
        // A, D, a change to a directory on D gives D, C, A.
        if (recent[i].path.empty() || Upper(recent[i].path[0]) == dir[0]) {
            found = i;
            break;
        }
    }
    for (int i = found; i > 0; --i) {
        recent[i] = recent[i - 1];
    }
    recent[0] = RecentDir{dir, uint16_t(pos), uint16_t(top)};
}

void FileDialog::ChangeDir(std::string dir, int pos, int top, bool forceReading) {
    // An empty path means the directory used last, with its position, or the program's current
    // directory when none is remembered.
    if (dir.empty()) {
        const RecentDir& shown = memory_.recent[0];
        if (!shown.path.empty()) {
            dir = shown.path.str();
            pos = shown.pos;
            top = shown.top;
        } else {
            dir = dos::GetDir();
            pos = top = 0;
        }
    }
    if (dir.find(':') == std::string::npos) {
        dir = std::string{dos::CurrentDrive(), ':'} + dir;
    }
    dir[0] = Upper(dir[0]);
    // The "\" of a root stays: "C:\" is the root, while "C:" means the drive's current directory.
    if (dir.size() > 3 && dir.back() == '\\') {
        dir.pop_back();
    }

    // Changing directory only checks and normalises the path; the program's
    // own drive and directories are put back below.
    const std::string programDir = dos::GetDir();
    const char drive = dir[0];
    const std::string driveDir = dos::GetDir(drive);
    // Discards an older I/O error so that it is not taken for one of the ChDir below.
    dos::IoResult();
    dos::ChDir(dir);
    int error = dos::IoResult();
    if (error == dos::kPathNotFound) {
        // A directory that no longer exists is replaced by the drive's own current directory,
        // shown from the top. Other errors leave the drive alone and end at the fallback to
        // lastShown_.
        dir = driveDir;
        pos = top = 0;
        dos::ChDir(dir);
        error = dos::IoResult();
    }
    if (error == 0) {
        const std::string reached = WithBackslash(dos::GetDir(drive));
        // Each drive has a current directory of its own. This restores the one on the visited
        // drive; the ChDir to programDir at the end restores the program's drive.
        dos::ChDir(driveDir);
        dos::IoResult();
        // The paths handed back hold 79 characters: a directory deeper than
        // that less a 12-character name is refused, as DOS refused paths
        // longer than 64 characters, so that no chosen path gets cut.
        if (reached.size() <= kMaxDirChars) {
            dir = reached;
        } else {
            error = dos::kPathNotFound;
        }
    }
    if (error != 0) {
        dir = lastShown_;  // an invalid or unreadable drive: stay where we were
    }

    // Has to run before pos_ and top_ are replaced below, since it saves them for the directory
    // being left.
    UpdateRecent(dir, pos, top);

    // A diskette may have been changed, so drives A and B are read every time.
    if (forceReading || dir != lastShown_ || dir[0] == 'A' || dir[0] == 'B') {
        // Must come before the table is read again, because it redraws the old slot from the old
        // entries.
        Unhighlight();
        DrawDriveColumn(dir[0]);
        table_.Read(dir, pattern_.view());
        lastShown_ = dir;
        DrawPathField();
        top_ = 0;  // the entries are new: draw every slot again
        // The directory may have shrunk since its position was remembered: a page beyond the end
        // becomes the first one, and a slot beyond the last becomes slot 0.
        ShowPage(top > table_.count() ? 0 : top);
        pos_ = pos > last_ ? 0 : pos;
    }
    lastShown_ = dir;
    dos::ChDir(programDir);
    dos::IoResult();
}

void FileDialog::DriveChange(char letter) {
    const auto& recent = memory_.recent;
    for (int i = 0; i < kRecentSlots && !recent[i].path.empty(); ++i) {
        if (Upper(recent[i].path[0]) != letter) {
            continue;
        }
        if (i == 0) {
            // The position stored in slot 0 is that of the last directory change, so the present
            // one is passed instead.
            ChangeDir(recent[i].path.str(), pos_, top_, false);
        } else {
            ChangeDir(recent[i].path.str(), recent[i].pos, recent[i].top, false);
        }
        return;
    }
    // A letter and colon alone lead to the drive's current directory.
    ChangeDir(std::string{letter, ':'}, 0, 0, false);
}

void FileDialog::QuickSearch(char c, bool amongDirectories) {
    const int first = amongDirectories ? 1 : table_.dirCount() + 1;
    const int final = amongDirectories ? table_.dirCount() : table_.count();
    if (first > final) {
        return;
    }
    // Starts behind the cursor, so that repeating a letter steps through its matches. Outside the
    // range searched it starts at the front: with files 6 to 20 and the cursor on 20, the search
    // begins at 6. The cursor's own entry is tried last.
    int start = top_ + pos_ + 1;
    if (start < first || start > final) {
        start = first;
    }
    int i = start;
    do {
        const std::string_view name = table_.Name(i);
        if (!name.empty() && name[0] == c) {
            if (i > top_ + visible_ - 1) {
                // Put i into the last column: the first entry of i's column
                // is (i - 1) - (i - 1) mod 7 + 1. The shorter form
                // t - (t mod 7) + 1 with t = i - visible + 7 leaves i one
                // column short whenever i is a multiple of 7.
                const int column = (i - 1) - (i - 1) % kRowsPerColumn + 1;
                // With 21 slots and i = 28 the column starts at 22 and the page at 22 - 14 = 8,
                // which puts entry 28 into slot 20.
                ShowPage(column - (visible_ - kRowsPerColumn));
            } else if (i < top_) {
                ShowPage((i - 1) - (i - 1) % kRowsPerColumn + 1);
            }
            // Uses the top_ that ShowPage has just set, so it cannot be computed earlier.
            pos_ = i - top_;
            return;
        }
        i = i == final ? first : i + 1;
    } while (i != start);
}

std::string FileDialog::FolderOf(const std::string& part) const {
    if (part.find(':') != std::string::npos) {
        return part;
    }
    if (part[0] == '\\') {
        return std::string{lastShown_[0], ':'} + part;
    }
    return lastShown_ + part;
}

bool FileDialog::NameEntry(String79& result) {
    screen_.DrawHelp(HelpText::NameEntry);
    Unhighlight();
    const int field = screen_.PathFieldWidth();
    std::string prefix = lastShown_;
    // The directory is shown in full only if a name of 12 characters still fits behind it: 30
    // characters in a field of 40 are shortened to "C:.\".
    if (field < int(lastShown_.size()) + kNameChars) {
        prefix = field <= 16 ? std::string{lastShown_[0], ':'} : std::string{lastShown_[0], ':', '.', '\\'};
    }

    std::string name;
    int cursor = 0;
    bool insertMode = true;
    EntryEnd end = EntryEnd::Escape;
    for (bool editing = true; editing;) {
        screen_.DrawNameEntry(prefix, name, cursor, insertMode);
        const con::Key pressed = con::ReadFullKey();
        const uint8_t key = pressed.code;
        if (pressed.extended) {
            switch (key) {
            case scan::kHome:
                cursor = 0;
                break;
            case scan::kEnd:
                cursor = int(name.size());
                break;
            case scan::kLeft:
                cursor = std::max(0, cursor - 1);
                break;
            case scan::kRight:
                cursor = std::min(int(name.size()), cursor + 1);
                break;
            case scan::kIns:
                insertMode = !insertMode;
                break;
            case scan::kDel:
                if (cursor < int(name.size())) {
                    name.erase(size_t(cursor), 1);
                }
                break;
            default:
                break;
            }
        } else if (key == con::ctrl::kEnter || key == con::ctrl::kEscape || key == con::ctrl::kTab) {
            end = key == con::ctrl::kEnter    ? EntryEnd::Enter
                  : key == con::ctrl::kEscape ? EntryEnd::Escape
                                              : EntryEnd::Tab;
            editing = false;
        } else if (key == con::ctrl::kBackspace) {
            if (cursor > 0) {
                name.erase(size_t(--cursor), 1);
            }
        } else if (key > ' ' && key != 255) {
            const char c = Upper(char(key));
            // The cursor stays within 0 to the length of the name. Insert mode ignores keys once
            // the name is full; overwriting still replaces the character under the cursor, and
            // appends at the end while there is room. The limit counts a typed folder too.
            if (insertMode && int(name.size()) < kNameChars) {
                name.insert(size_t(cursor++), 1, c);
            } else if (!insertMode && cursor < int(name.size())) {
                name[size_t(cursor++)] = c;
            } else if (!insertMode && int(name.size()) < kNameChars) {
                name += c;
                ++cursor;
            }
        }
    }
    screen_.EndNameEntry();
    screen_.DrawHelp(HelpText::List);
    // The entry reads the keyboard only: what the mouse did meanwhile is dropped.
    input::DropMouseKeys();

    // A name with a folder ("SUB1\*.PAR", "..\A.PAR", "\DATA\", "D:X.PAR")
    // is taken from the directory shown, or from the drive's root or
    // current directory.
    const size_t cut = name.find_last_of("\\:");
    const std::string folder = cut == std::string::npos ? std::string() : FolderOf(name.substr(0, cut + 1));
    const std::string file = cut == std::string::npos ? name : name.substr(cut + 1);
    // A wildcard makes the entry a new pattern for the list rather than a result, whether Enter or
    // Tab ended it.
    if (end != EntryEnd::Escape && file.find_first_of("?*") != std::string::npos) {
        // Checked before the pattern is changed, so that a mistyped folder leaves the list as it
        // was; ChangeDir would quietly go to the drive's current directory instead.
        if (!folder.empty() && !FolderExists(folder)) {
            masks::ShowErrorBox(platform::language::Text(platform::language::TextId::FolderNotFound, {folder}));
            DrawPathField();
            return false;
        }
        pattern_ = file;
        // Reading is forced because the directory may be the same one with another pattern.
        ChangeDir(folder.empty() ? lastShown_ : folder, 0, 0, true);
        return false;
    }
    if (end == EntryEnd::Enter) {
        result = folder.empty() ? lastShown_ + name : WithBackslash(dos::FExpand(folder)) + file;
        return true;
    }
    // Reached by Escape, or by Tab with a plain name; the typed text is dropped and the list goes
    // on.
    DrawPathField();
    return false;
}

bool FileDialog::ListKey(con::Key pressed, uint8_t shift, String79& result, bool& chosen) {
    const bool ctrl = (shift & con::kCtrl) != 0;
    const int count = table_.count();
    const uint8_t key = pressed.code;
    if (pressed.extended) {
        switch (key) {
        case scan::kUp:
            if (pos_ > 0) {
                --pos_;
            } else if (top_ > 1) {
                ShowPage(top_ - kRowsPerColumn);
                // From slot 0 with top_ = 8 the page moves to 1 and the cursor to slot 6, which is
                // entry 7, the one before. The pages step by whole columns, so this holds on every
                // page.
                pos_ += kRowsPerColumn - 1;
            }
            break;
        case scan::kDown:
            if (pos_ < visible_ - 1) {
                // May step past the last entry on a partly filled page; the clamp in Run brings it
                // back.
                ++pos_;
            } else if (EntriesFollow()) {
                ShowPage(top_ + kRowsPerColumn);
                // From entry 21 in slot 20 the page moves to 8 and the cursor to slot 14, entry
                // 22.
                pos_ -= kRowsPerColumn - 1;
            }
            break;
        case scan::kLeft:
            if (pos_ < kRowsPerColumn) {
                // In the first column the list scrolls by one column and the cursor keeps its row;
                // on the first page nothing changes.
                ShowPage(top_ - kRowsPerColumn);
            } else {
                pos_ -= kRowsPerColumn;
            }
            break;
        case scan::kRight:
            if (pos_ + kRowsPerColumn > visible_ - 1) {
                if (EntriesFollow()) {
                    ShowPage(top_ + kRowsPerColumn);
                }
            } else if (pos_ + kRowsPerColumn <= last_) {
                pos_ += kRowsPerColumn;
            } else if (last_ / kRowsPerColumn > pos_ / kRowsPerColumn) {
                // The next column is shorter than the cursor's row, so the cursor goes to its last
                // entry: with last_ = 9, slot 5 leads to 9 and not to the empty slot 12.
                pos_ = last_;
            }
            break;
        case scan::kHome:
            pos_ = 0;
            break;
        case scan::kEnd:
            pos_ = last_;
            break;
        case scan::kPgUp:
            ShowPage(std::max(top_ - visible_, 1));
            break;
        case scan::kPgDn:
            if (top_ + visible_ <= count) {
                ShowPage(top_ + visible_);
            }
            break;
        case scan::kCtrlPgUp:
            ShowPage(1);
            pos_ = 0;
            break;
        case scan::kCtrlPgDn:
            if (EntriesFollow()) {
                // Rounds the count up to whole columns and puts the last column at the right edge:
                // 30 entries with 21 slots give 35 - 21 + 1 = 15.
                ShowPage((count + 6) / kRowsPerColumn * kRowsPerColumn - visible_ + 1);
            }
            pos_ = last_;
            break;
        default:
            break;
        }
        return false;
    }
    // With Ctrl down, 9 and 13 are Ctrl+I and Ctrl+M, not Tab and Enter.
    if (ctrl && key >= 1 && key <= 26) {
        // Ctrl with a letter arrives as its number in the alphabet: 3 gives 'C'.
        DriveChange(char('A' + key - 1));
        return false;
    }
    const char c = Upper(char(key));
    if (key == con::ctrl::kEnter) {
        const int entry = top_ + pos_;
        // Happens in an empty directory, where the cursor stands on slot 0 without an entry.
        if (entry > count) {
            return false;
        }
        if (table_.IsDirectory(entry)) {
            // Directory entries already end in "\", and "..\" is resolved by ChangeDir.
            ChangeDir(lastShown_ + std::string(table_.Name(entry)), 0, 0, false);
            return false;
        }
        result = lastShown_ + std::string(table_.Name(entry));
        chosen = true;
        return true;
    }
    if (key == con::ctrl::kEscape) {
        // Ends the dialog with chosen still false, which is how Run tells a cancelled dialog from
        // a result.
        return true;
    }
    if (key == con::ctrl::kTab) {
        chosen = NameEntry(result);
        return chosen;
    }
    if (c == '\\') {
        ChangeDir(std::string{lastShown_[0], ':', '\\'}, 0, 0, false);
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        // Shift searches the subdirectories instead of the files.
        QuickSearch(c, (shift & (con::kLeftShift | con::kRightShift)) != 0);
    } else if (c == '.') {
        // Directories only, so that '.' leads to the parent entry "..\".
        QuickSearch(c, true);
    }
    return false;
}

bool FileDialog::ListPointer(const input::PointerEvent& event, String79& result, bool& chosen) {
    using Kind = input::PointerEvent::Kind;
    if (event.kind == Kind::Wheel) {
        // Away from the user shows the previous page.
        const uint8_t page = event.wheel > 0 ? scan::kPgUp : scan::kPgDn;
        for (int step = 0; step < std::abs(event.wheel); ++step) {
            // Paging through ListKey gives the wheel the same limits as the keys; page keys never
            // end the dialog, so the return value is not needed.
            ListKey(con::Key{page, true}, 0, result, chosen);
        }
        return false;
    }
    if (event.kind != Kind::Press || event.button != 0) {
        return false;
    }
    // The second press of a double click on what the first one opened is
    // no click of its own.
    const bool secondOfOpen = event.clicks == 2 && pressOpened_;
    // Cleared by each left press, so only the press directly after an opening one can be ignored.
    pressOpened_ = false;
    if (secondOfOpen) {
        return false;
    }
    if (const int row = screen_.DriveRowAt(event.x, event.y); row >= 0) {
        // firstDrive counts A as 1: with 3 in it, row 0 is drive C.
        DriveChange(char('A' + memory_.firstDrive - 1 + row));
        return false;
    }
    const int slot = screen_.SlotAt(event.x, event.y);
    // The test against the count matters for an empty directory, where last_ is 0 although slot 0
    // holds nothing.
    if (slot < 0 || slot > last_ || top_ + slot > table_.count()) {
        return false;
    }
    // A press on another slot only moves the cursor there; a press on the cursor's slot acts as
    // Enter. A double click on another entry therefore selects it and then opens it.
    if (slot != pos_) {
        pos_ = slot;
        return false;
    }
    // After a directory opens, a new list lies under the pointer; without this mark the second
    // press of a double click could open an entry of it.
    pressOpened_ = true;
    return ListKey(con::Key{con::ctrl::kEnter, false}, 0, result, chosen);
}

bool FileDialog::Run(String79& directory, String79& result) {
    // Set before the first ChangeDir, which needs a directory to fall back to.
    lastShown_ = WithBackslash(dos::GetDir());
    // The position the dialog was left at is the present one.
    pos_ = memory_.recent[0].pos;
    // ChangeDir writes both values back into slot 0 before it moves the slots; left at zero they
    // would erase the remembered position.
    top_ = memory_.recent[0].top;
    int pos = 0;
    int top = 0;
    for (const RecentDir& slot : memory_.recent) {
        if (slot.path.empty()) {
            break;
        }
        if (slot.path == directory.view()) {
            pos = slot.pos;
            top = slot.top;
            break;
        }
    }
    ChangeDir(directory.str(), pos, top, true);
    MoveHighlight();

    bool chosen = false;
    for (bool open = true; open;) {
        if (PointerOrKey key = ReadListInput(); key.pointer) {
            open = !ListPointer(input::keyInput.pointer, result, chosen);
        } else {
            open = !ListKey(key.key, con::KeyboardShiftState(), result, chosen);
        }
        if (open) {
            // The handlers may leave pos_ beyond the filled slots, so it is brought into range
            // before it is drawn. last_ is never negative, which keeps the limits in order.
            pos_ = std::clamp(pos_, 0, last_);
            MoveHighlight();
        }
    }
    memory_.recent[0].pos = uint16_t(pos_);
    memory_.recent[0].top = uint16_t(top_);
    // The directory reached is handed back even when nothing was chosen.
    directory = lastShown_;
    return chosen;
}

}  // namespace

bool RunFileDialog(SelectorMemory& memory, DialogScreen& screen, EntryTable& table, int cols, String79& directory,
                   String79& pattern, String79& result) {
    FileDialog dialog(memory, screen, table, cols, pattern);
    return dialog.Run(directory, result);
}

}  // namespace filesel
