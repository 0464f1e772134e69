// The text-mode file selector driven by scripted keys against temporary
// drives: layout, sorting, paging, quick search, name entry, recently used
// directories, failures and memory limits.
#include "filesel/file_selector_text.h"

#include <filesystem>
#include <string>
#include <vector>

#include "filesel/filesel_fixture.h"
#include "input/key_input.h"
#include "platform/console/bios.h"
#include "platform/console/console.h"
#include "platform/dos/path.h"
#include "platform/heap/heap.h"
#include "platform/mouse/mouse_device.h"
#include "platform/video/video.h"

namespace {

namespace con = platform::console;
namespace dos = platform::dos;
using platform::String79;

// On an 80 x 25 screen the window has 5 columns at screen column 2, row 6
// (from 0); slot s lies at row 9 + s mod 7, column 7 + 14 * (s div 7).
constexpr int kSlots = 35;

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

struct ListView {
    std::string first;   // the entry in slot 0
    std::string cursor;  // the entry under the cursor
    int cursorSlot = -1;
};

class FileSelTextTest : public FileSelFixture {
protected:
    void SetUp() override {
        FileSelFixture::SetUp();
        filesel::InitFileSelectorText();
    }

    struct Outcome {
        bool chosen = false;
        std::string result, directory, pattern;
    };
    Outcome Select(const std::string& script, const std::string& directory = "C:\\",
                   const std::string& pattern = "*.*") {
        Script(script);
        String79 dir = directory, pat = pattern, result = "old";
        Outcome out;
        out.chosen = filesel::SelectFileText("Load Parameters", dir, pat, result);
        out.result = result.str();
        out.directory = dir.str();
        out.pattern = pat.str();
        return out;
    }

    static std::string SlotText(const std::string& cells, int slot) {
        return Trimmed(FileSelFixture::RowText(cells, 9 + slot % 7, 7 + 14 * (slot / 7), 13));
    }
    ListView View(const std::string& snap) const {
        const std::string cells = Cells(snap);
        ListView view;
        view.first = SlotText(cells, 0);
        for (int slot = 0; slot < kSlots; ++slot) {
            const uint8_t attr = Attr(cells, 9 + slot % 7, 7 + 14 * (slot / 7));
            if (attr == 0x07 || attr == 0x0F) {
                view.cursor = SlotText(cells, slot);
                view.cursorSlot = slot;
            }
        }
        return view;
    }
    std::vector<std::string> Slots(const std::string& snap) const {
        const std::string cells = Cells(snap);
        std::vector<std::string> names;
        for (int slot = 0; slot < kSlots; ++slot) {
            if (std::string name = SlotText(cells, slot); !name.empty()) {
                names.push_back(name);
            }
        }
        return names;
    }
};

TEST_F(FileSelTextTest, SnapshotOfTheWindowAndItsColours) {
    Files(cFolder, {"PAR.PAR", "A.PAR", "AB.PAR", "NOTE.TXT"});
    std::filesystem::create_directories(cFolder + "/SUB");
    con::SetTextAttr(0x1E);
    con::GotoXY(5, 3);
    const std::string before(reinterpret_cast<const char*>(platform::video::TextMemory()), 4000);
    const Outcome out = Select("snap open\nkey Esc\n", "C:\\", "*.PAR");
    const std::vector<std::string> expected = {
        "  ╔═════════════════════════════════════════════════════════════════════════╗",
        "  ║                             Load Parameters                             ║",
        "  ╟───┬─────────────┬─────────────┬─────────────┬─────────────┬─────────────╢",
        "  ║ A │SUB\\         │             │             │             │             ║",
        "  ║ B │A.PAR        │             │             │             │             ║",
        "  ║<C>│AB.PAR       │             │             │             │             ║",
        "  ║ D │PAR.PAR      │             │             │             │             ║",
        "  ║ E │             │             │             │             │             ║",
        "  ║ F │             │             │             │             │             ║",
        "  ║ G │             │             │             │             │             ║",
        "  ╟───┴─────────────┴─────────────┴─────────────┴─────────────┴─────────────╢",
        "  ║File/Path:  C:\\*.PAR                                                     ║",
        "  ╚══════════ Cursor,Home,End,PgUp,PgDn,^A..^Z,A..Z,Tab,Enter,Esc ══════════╝",
    };
    const std::vector<std::string> rows = TextRows("open");
    ASSERT_EQ(rows.size(), 25u);
    for (int row = 6; row <= 18; ++row) {
        EXPECT_EQ(Trimmed(rows[size_t(row)]), expected[size_t(row - 6)]) << row;
    }

    const std::string cells = Cells("open");
    struct Cell {
        int row, column;
        uint8_t attr;
        const char* what;
    };
    for (const Cell& c :
         {Cell{6, 2, 0x70, "frame"}, Cell{7, 5, 0x60, "title strip"}, Cell{18, 13, 0x30, "help"},
          Cell{9, 7, 0x0F, "directory under the cursor"}, Cell{10, 7, 0x70, "file"}, Cell{11, 3, 0x7F, "current drive"},
          Cell{9, 3, 0x70, "other drive"}, Cell{17, 14, 0x70, "path field"}}) {
        EXPECT_EQ(Attr(cells, c.row, c.column), c.attr) << c.what;
    }

    // Escape: nothing chosen, the screen and the console as they were.
    EXPECT_FALSE(out.chosen);
    EXPECT_EQ(out.result, "");
    EXPECT_EQ(out.directory, "C:\\");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(platform::video::TextMemory()), 4000), before);
    EXPECT_EQ(con::TextAttr(), 0x1E);
    EXPECT_EQ(con::WhereX(), 5);
    EXPECT_EQ(con::WhereY(), 3);
    EXPECT_EQ(con::CurrentWindow().bottom, 25);
    EXPECT_EQ(con::CursorShape(), 0x0607);
}

TEST_F(FileSelTextTest, DirectoriesFirstEachRangeSortedByNameThenExtension) {
    Files(cFolder + "/WORK", {"PAR.PAR", "A.PAR", "AB.PAR", "X", "X.A", "XA", "NOTE.TXT"});
    for (const char* dir : {"ZED", "ALPHA.DIR", "ALPHA", "MID"}) {
        std::filesystem::create_directories(cFolder + "/WORK/" + dir);
    }
    Select("snap all\nkey Esc\n", "C:\\WORK");
    EXPECT_EQ(Slots("all"), (std::vector<std::string>{"..\\", "ALPHA\\", "ALPHA.DIR\\", "MID\\", "ZED\\", "A.PAR",
                                                      "AB.PAR", "NOTE.TXT", "PAR.PAR", "X", "X.A", "XA"}));
}

TEST_F(FileSelTextTest, HostNamesThatAreNot83AndHiddenEntries) {
    Files(cFolder, {"a long name.text", "ok.par", ".hidden"});
    std::filesystem::create_directories(cFolder + "/.git");
    const Outcome out = Select("snap all\ntype a\nkey Enter\n");
    const std::vector<std::string> slots = Slots("all");
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_NE(slots[0].find('~'), std::string::npos) << slots[0];
    EXPECT_LE(slots[0].size(), 12u);
    EXPECT_EQ(slots[1], "OK.PAR");
    EXPECT_TRUE(out.chosen);
    EXPECT_EQ(out.result, "C:\\" + slots[0]);
}

TEST_F(FileSelTextTest, PagingAndTheCursorAtThePageEnds) {
    struct Case {
        int files;
        const char* keys;
        const char* first;   // entry in slot 0 afterwards
        const char* cursor;  // entry under the cursor afterwards
    };
    for (const Case& c : {
             Case{36, "End", "F001", "F035"},
             Case{36, "End Down", "F008", "F036"},  // the first row of the last column
             Case{36, "End Down Up Up", "F008", "F034"},
             Case{36, "End Down Home Up", "F001", "F007"},  // the last row of the first column
             Case{36, "Down Down Up Up Up", "F001", "F001"},
             Case{36, "Right Right Right Right", "F001", "F029"},
             Case{36, "Right Right Right Right Right", "F008", "F036"},
             Case{36, "Right Right Right Right Right Left", "F008", "F029"},
             Case{36, "Right Right Right Right Right Home Left", "F001", "F001"},
             Case{20, "Right Right", "F001", "F015"},
             Case{20, "Right Right Right", "F001", "F015"},      // F020 lies in the same column
             Case{16, "Down Down Right Right", "F001", "F016"},  // to last, which lies in a later column
             Case{100, "Ctrl+PgDn", "F071", "F100"},
             Case{100, "Ctrl+PgDn Ctrl+PgUp", "F001", "F001"},
             Case{100, "PgDn", "F036", "F036"},
             Case{100, "PgDn PgDn PgDn PgUp", "F036", "F036"},
             Case{100, "PgDn PgDn PgDn", "F071", "F071"},  // entry 106 does not exist
             Case{100, "Down PgDn End", "F036", "F070"},
             Case{7, "Down Down End Down PgDn Right", "F001", "F007"},
         }) {
        SetUp();
        NumberedFiles(cFolder, c.files);
        Select(std::string("key ") + c.keys + "\nsnap after\nkey Esc\n");
        const ListView view = View("after");
        EXPECT_EQ(view.first, c.first) << c.files << " files, " << c.keys;
        EXPECT_EQ(view.cursor, c.cursor) << c.files << " files, " << c.keys;
        TearDown();
    }
}

TEST_F(FileSelTextTest, EnterOnDirectoriesAndFilesAndTheRootKey) {
    Files(cFolder + "/DATA/SUB", {"IN.PAR"});
    Files(cFolder + "/DATA", {"A.PAR"});
    // ".." first, found by "." ; Enter on it goes up to the parent.
    Outcome out = Select("type .\nsnap sub\nkey Enter\nsnap parent\nkey Esc\n", "C:\\DATA\\SUB\\");
    EXPECT_EQ(View("sub").cursor, "..\\");
    EXPECT_EQ(Slots("parent"), (std::vector<std::string>{"..\\", "SUB\\", "A.PAR"}));
    EXPECT_FALSE(out.chosen);
    EXPECT_EQ(out.directory, "C:\\DATA\\");

    out = Select("key Down Enter\nsnap sub\nkey Down Enter\n", "C:\\DATA");
    EXPECT_EQ(Slots("sub"), (std::vector<std::string>{"..\\", "IN.PAR"}));
    EXPECT_TRUE(out.chosen);
    EXPECT_EQ(out.result, "C:\\DATA\\SUB\\IN.PAR");
    EXPECT_EQ(out.directory, "C:\\DATA\\SUB\\");
    EXPECT_EQ(dos::GetDir('C'), "C:\\");  // the program's own directory stays

    out = Select("key \\\nsnap root\nkey Esc\n", "C:\\DATA\\SUB");
    EXPECT_EQ(Slots("root"), (std::vector<std::string>{"DATA\\"}));
    EXPECT_EQ(out.directory, "C:\\");
}

TEST_F(FileSelTextTest, EmptyDirectoryAndEnterOnAnEmptySlot) {
    std::filesystem::create_directories(cFolder + "/EMPTY");
    Files(cFolder, {"ONE.PAR"});
    const Outcome out = Select("snap empty\nkey Esc\n", "C:\\EMPTY", "*.DAT");
    EXPECT_EQ(Slots("empty"), (std::vector<std::string>{"..\\"}));
    EXPECT_FALSE(out.chosen);
    // An empty drive: no entries at all, and Enter does nothing.
    MountFolder('F');
    const Outcome none = Select("key Enter End Enter Right PgDn Ctrl+PgDn Enter\nsnap none\nkey Esc\n", "F:\\");
    EXPECT_TRUE(Slots("none").empty());
    EXPECT_EQ(View("none").cursorSlot, 0);
    EXPECT_FALSE(none.chosen);
    EXPECT_EQ(none.directory, "F:\\");
}

TEST_F(FileSelTextTest, QuickSearchAmongFilesAndDirectories) {
    Files(cFolder, {"A.PAR", "R1.PAR", "B.PAR", "R2.PAR", "Q.PAR"});
    for (const char* dir : {"RDIR", "ODIR", "RZ"}) {
        std::filesystem::create_directories(cFolder + "/" + dir);
    }
    struct Case {
        const char* keys;
        const char* cursor;
    };
    // Listed: ODIR\ RDIR\ RZ\ A.PAR B.PAR Q.PAR R1.PAR R2.PAR.
    for (const Case& c : {
             Case{"type r", "R1.PAR"}, Case{"type rr", "R2.PAR"},
             Case{"type rrr", "R1.PAR"},                         // wraps to the first file
             Case{"type a", "A.PAR"}, Case{"type z", "ODIR\\"},  // no such file: the cursor stays
             Case{"type R", "RDIR\\"},                           // with Shift: among the directories
             Case{"type RRR", "RDIR\\"}, Case{"type rR", "RDIR\\"}, Case{"type Rr", "R1.PAR"},
             Case{"type b.", "B.PAR"},  // "." finds only "..\\", which a root lacks
         }) {
        filesel::InitFileSelectorText();
        Select(std::string(c.keys) + "\nsnap after\nkey Esc\n");
        EXPECT_EQ(View("after").cursor, c.cursor) << c.keys;
    }
}

TEST_F(FileSelTextTest, QuickSearchBeyondThePagePutsTheEntryIntoTheLastColumn) {
    struct Case {
        int before;  // files ahead of the one searched for
        const char* first;
        int cursorSlot;
    };
    for (const Case& c : {Case{59, "A029", 31}, Case{41, "A008", 34}, Case{35, "A008", 28}}) {
        SetUp();
        NumberedFiles(cFolder, c.before, 'A');
        Files(cFolder, {"R.PAR"});
        Select(
            "type r\nsnap far\nkey Home\ntype r\nsnap again\nkey Ctrl+PgDn Up Up Up Up Up Up Up Up\ntype a\n"
            "snap back\nkey Esc\n");
        const ListView far = View("far");
        EXPECT_EQ(far.cursor, "R.PAR") << c.before;
        EXPECT_EQ(far.first, c.first) << c.before;
        EXPECT_EQ(far.cursorSlot, c.cursorSlot) << c.before;
        EXPECT_EQ(View("again").cursor, "R.PAR");
        TearDown();
    }
    // Searching back before the page shows the page from the found entry's column.
    SetUp();
    NumberedFiles(cFolder, 100, 'A');
    Files(cFolder, {"B.PAR"});
    Select("key Ctrl+PgDn\ntype a\nsnap wrapped\nkey Esc\n");
    EXPECT_EQ(View("wrapped").first, "A001");
    EXPECT_EQ(View("wrapped").cursor, "A001");
}

TEST_F(FileSelTextTest, NameEntryKeys) {
    Files(cFolder, {"OLD.PAR"});
    struct Case {
        const char* keys;
        bool chosen;
        const char* result;
    };
    for (const Case& c : {
             Case{"key Tab\ntype new.par\nkey Enter", true, "C:\\NEW.PAR"},
             Case{"key Tab Enter", true, "C:\\"},  // an empty name: the directory alone
             Case{"key Tab\ntype BC\nkey Home\ntype a\nkey Enter", true, "C:\\ABC"},
             Case{"key Tab\ntype ABC\nkey Home Ins\ntype X\nkey End\ntype D\nkey Enter", true, "C:\\XBCD"},
             Case{"key Tab\ntype ABC\nkey Left Backspace Enter", true, "C:\\AC"},
             Case{"key Tab\ntype ABC\nkey Home Backspace Del Enter", true, "C:\\BC"},
             Case{"key Tab\ntype ABC\nkey Home Right Right Right Right Del\ntype D\nkey Enter", true, "C:\\ABCD"},
             Case{"key Tab\ntype ABCDEFGHIJKLMNOP\nkey Enter", true, "C:\\ABCDEFGHIJKL"},  // at most 12
             Case{"key Tab\ntype ABCDEFGHIJKL\nkey Ins Left\ntype XY\nkey Enter", true, "C:\\ABCDEFGHIJKX"},
             Case{"key Tab\ntype A B\nkey Enter", true, "C:\\AB"},           // blanks are not taken
             Case{"key Tab\ntype NEW\nkey Esc Esc", false, ""},              // Escape drops the name
             Case{"key Tab\ntype NEW\nkey Tab Enter", true, "C:\\OLD.PAR"},  // Tab returns to the list
         }) {
        const Outcome out = Select(std::string(c.keys) + "\n");
        EXPECT_EQ(out.chosen, c.chosen) << c.keys;
        EXPECT_EQ(out.result, c.result) << c.keys;
    }
}

// A typed name or pattern with a folder is taken in that folder: below the
// directory shown, at the drive's root, or on another drive. A folder that
// does not exist is refused with a message (here answered with x), and the
// list stays as it was.
TEST_F(FileSelTextTest, ANameOrPatternWithAFolderIsTakenThere) {
    Files(cFolder + "/SUB", {"IN.PAR"});
    Files(cFolder, {"TOP.PAR"});
    struct Case {
        const char* keys;
        bool chosen;
        const char* result;
        const char* pattern;
    };
    for (const Case& c : {
             Case{"key Tab\ntype sub\\*.par\nkey Enter Down Enter", true, "C:\\SUB\\IN.PAR", "*.PAR"},
             Case{"key Tab\ntype sub\\new.par\nkey Enter", true, "C:\\SUB\\NEW.PAR", "*.*"},
             Case{"key Enter Tab\ntype \\*.par\nkey Enter Down Enter", true, "C:\\TOP.PAR", "*.PAR"},
             Case{"key Enter Tab\ntype ..\\x.par\nkey Enter", true, "C:\\X.PAR", "*.*"},
             Case{"key Tab\ntype z:a.par\nkey Enter", true, "Z:\\A.PAR", "*.*"},
             Case{"key Tab\ntype nodir\\*.par\nkey Enter x Esc", false, "", "*.*"},
         }) {
        filesel::InitFileSelectorText();  // each case opens in C:\ at its first entry
        const Outcome out = Select(std::string(c.keys) + "\n");
        EXPECT_EQ(out.chosen, c.chosen) << c.keys;
        EXPECT_EQ(out.result, c.result) << c.keys;
        EXPECT_EQ(out.pattern, c.pattern) << c.keys;
    }
}

TEST_F(FileSelTextTest, NameEntryScreenAndANewPattern) {
    Files(cFolder, {"A.PAR", "ONE.DAT", "TWO.DAT"});
    const Outcome out =
        Select("key Tab\ntype ab\nkey Left\nsnap entry\nkey Esc Tab\ntype *.dat\nkey Enter\nsnap dat\nkey Esc\n",
               "C:\\", "*.PAR");
    const std::vector<std::string> rows = TextRows("entry");
    EXPECT_EQ(Trimmed(rows[17]), "  ║File/Path:  C:\\AB                                                        ║");
    EXPECT_EQ(Trimmed(rows[18]), "  ╚════════════════ →,←,Home,End,Ins,Del,BkSpace,Enter,Esc ═════════════════╝");
    EXPECT_EQ(View("entry").cursorSlot, -1);  // the list has no highlight meanwhile

    EXPECT_EQ(Slots("dat"), (std::vector<std::string>{"ONE.DAT", "TWO.DAT"}));
    EXPECT_TRUE(TextRows("dat")[17].starts_with("  ║File/Path:  C:\\*.DAT "));
    EXPECT_FALSE(out.chosen);
    EXPECT_EQ(out.pattern, "*.DAT");
}

TEST_F(FileSelTextTest, NameEntryCursorFollowsTheNameAndTheMode) {
    const auto seen = WatchCursor({"Tab", "a", "b", "Left", "Ins", "End", "Enter"});
    String79 dir = "C:\\", pat = "*.*", result;
    EXPECT_TRUE(filesel::SelectFileText("Save", dir, pat, result));
    EXPECT_EQ(result, "C:\\AB");
    ASSERT_EQ(seen->size(), 7u);
    struct Expect {
        int key;  // the cursor as the key arrives
        uint16_t shape;
        int column;
    };
    // The name starts after "C:\" at screen column 2 + 13 + 3 (from 0), row 17.
    for (const Expect& e : {Expect{0, 0x2000, -1}, Expect{1, 0x0007, 18}, Expect{2, 0x0007, 19}, Expect{3, 0x0007, 20},
                            Expect{4, 0x0007, 19}, Expect{5, 0x0607, 19}, Expect{6, 0x0607, 20}}) {
        EXPECT_EQ((*seen)[size_t(e.key)].shape, e.shape) << e.key;
        if (e.column >= 0) {
            EXPECT_EQ((*seen)[size_t(e.key)].column, e.column) << e.key;
            EXPECT_EQ((*seen)[size_t(e.key)].row, 17) << e.key;
        }
    }
    EXPECT_EQ(con::CursorShape(), 0x0607);
}

TEST_F(FileSelTextTest, ReopeningReturnsWhereThePreviousCallEnded) {
    Files(cFolder + "/DATA", {});
    NumberedFiles(cFolder + "/DATA", 50);
    Select("key PgDn Down Down Esc\n", "C:\\DATA\\");
    Select("snap again\nkey Esc\n", "");
    EXPECT_EQ(View("again").first, "F035");  // entry 36, after ".."
    EXPECT_EQ(View("again").cursor, "F037");
    // The same directory named again also comes back at its position.
    const Outcome out = Select("snap named\nkey Esc\n", "C:\\DATA\\");
    EXPECT_EQ(View("named").cursor, "F037");
    EXPECT_EQ(out.directory, "C:\\DATA\\");
}

TEST_F(FileSelTextTest, DriveChangesReturnToEachDrivesDirectoryAndPosition) {
    const std::string e = MountFolder('E');
    const std::string f = MountFolder('F');
    NumberedFiles(e + "/DATA", 20);
    Files(f, {"F.PAR"});
    const Outcome out = Select(
        "key Down Down Down\nkey Ctrl+F\nsnap f\nkey Ctrl+E\nsnap e\nkey Ctrl+Q\nsnap q\nkey Ctrl+C\nsnap c\n"
        "key Ctrl+E\nsnap e2\nkey Ctrl+I Ctrl+M\nsnap im\nkey Esc\n",
        "E:\\DATA");
    EXPECT_EQ(Slots("f"), std::vector<std::string>{"F.PAR"});
    EXPECT_EQ(RowText(Cells("f"), 13, 3, 3), " E ");
    EXPECT_EQ(RowText(Cells("f"), 14, 3, 3), "<F>");
    EXPECT_EQ(View("e").cursor, "F003");
    EXPECT_EQ(View("q").cursor, "F003");  // no drive Q: the dialog stays
    EXPECT_TRUE(Slots("c").empty());
    EXPECT_TRUE(TextRows("c")[17].starts_with("  ║File/Path:  C:\\*.* "));
    EXPECT_EQ(View("e2").cursor, "F003");
    EXPECT_EQ(View("im").cursor, "F003");  // Ctrl+I and Ctrl+M are drives I and M, not Tab and Enter
    EXPECT_FALSE(out.chosen);
    EXPECT_EQ(out.directory, "E:\\DATA\\");
    EXPECT_EQ(dos::CurrentDrive(), 'C');
    EXPECT_EQ(dos::GetDir('E'), "E:\\");
}

TEST_F(FileSelTextTest, OpeningElsewhereKeepsThePositionOfTheDirectoryLeft) {
    NumberedFiles(MountFolder('E') + "/DATA", 20);
    Select("key Down Down Down Esc\n", "E:\\DATA");
    Select("key Ctrl+E\nsnap e\nkey Esc\n", "C:\\");
    EXPECT_EQ(View("e").cursor, "F003");
}

TEST_F(FileSelTextTest, DirectoriesTooDeepForTheResultAreNotEntered) {
    // C:\ and 7 levels of 8 characters and "\" reach 66 characters; 8 levels
    // (75) would leave no room for a 12-character name within 79.
    std::string host = cFolder, dos = "C:\\";
    for (int level = 0; level < 7; ++level) {
        host += "/DEEPNAME";
        dos += "DEEPNAME\\";
    }
    Files(host + "/DEEPNAME", {"TOO.PAR"});
    Files(host, {"ABCDEFGH.PAR"});
    Outcome out = Select("key Down Enter\nsnap deep\nkey End Enter\n", dos);
    EXPECT_EQ(Slots("deep"), (std::vector<std::string>{"..\\", "DEEPNAME\\", "ABCDEFGH.PAR"}));
    EXPECT_TRUE(out.chosen);
    EXPECT_EQ(out.result, dos + "ABCDEFGH.PAR");
    EXPECT_EQ(out.directory, dos);
    filesel::InitFileSelectorText();
    out = Select("key Esc\n", dos + "DEEPNAME");
    EXPECT_EQ(out.directory, "C:\\");
}

TEST_F(FileSelTextTest, DriveColumnFollowsTheCurrentDrive) {
    MountFolder('K');
    Select("snap k\nkey Ctrl+C\nsnap c\nkey Esc\n", "K:\\");
    EXPECT_EQ(RowText(Cells("k"), 9, 3, 3), " E ");  // E..K, with K last
    EXPECT_EQ(RowText(Cells("k"), 15, 3, 3), "<K>");
    EXPECT_EQ(RowText(Cells("c"), 9, 3, 3), "<C>");  // C..I
    EXPECT_EQ(RowText(Cells("c"), 15, 3, 3), " I ");
}

// Pointing: a click selects, a click on the selected entry or a double click
// opens it, the wheel pages, a click on a drive letter changes the drive.
// Slot s is at cell 10 + s mod 7, 8 + 14 * (s div 7) of the script (from 1);
// the letter of drive row r at 10 + r, 5.
TEST_F(FileSelTextTest, PointerSelectsOpensPagesAndChangesDrive) {
    struct Case {
        const char* script;
        bool chosen;
        const char* result;  // or the directory shown at the end
        const char* first;   // entry in slot 0 of the snap "after"
        const char* cursor;  // entry under the cursor there
    };
    for (const Case& c : {
             Case{"click left 11,8", false, "C:\\", "DATA\\", "F001"},
             Case{"click left 11,8\nticks 10\nclick left 11,8", true, "C:\\F001", "", ""},
             Case{"click left 12,22\nclick left 12,22", true, "C:\\F009", "", ""},  // a double click
             Case{"click left 12,22\nclick left 2,2\nclick left 10,21", false, "C:\\", "DATA\\", "F009"},
             Case{"point 10,8\nwheel -1", false, "C:\\", "F035", "F035"},
             Case{"wheel -3\nwheel 1", false, "C:\\", "DATA\\", "DATA\\"},
             // The double click opens DATA; its second press opens nothing there.
             Case{"click left 10,8\nclick left 10,8", false, "C:\\DATA\\", "..\\", "..\\"},
             Case{"click left 14,5", false, "E:\\", "E.PAR", "E.PAR"},
         }) {
        SetUp();
        platform::mouse::SetMode(platform::mouse::PointerMode::Pointing);
        input::keyInput.mousePresent = true;
        NumberedFiles(cFolder, 40);
        Files(cFolder + "/DATA", {"IN.PAR"});
        Files(MountFolder('E'), {"E.PAR"});
        const Outcome out = Select(std::string(c.script) + "\nsnap after\nkey Esc\n");
        EXPECT_EQ(out.chosen, c.chosen) << c.script;
        EXPECT_EQ(c.chosen ? out.result : out.directory, c.result) << c.script;
        if (!c.chosen) {
            EXPECT_EQ(View("after").first, c.first) << c.script;
            EXPECT_EQ(View("after").cursor, c.cursor) << c.script;
        }
        TearDown();
    }
}

// The classic mouse leaves the list to the keys.
TEST_F(FileSelTextTest, ClassicClicksDoNothing) {
    NumberedFiles(cFolder, 10);
    const Outcome out = Select("click left 11,8\nclick left 11,8\nwheel -1\nsnap after\nkey Esc\n");
    EXPECT_FALSE(out.chosen);
    EXPECT_EQ(View("after").cursor, "F001");
}

TEST_F(FileSelTextTest, MissingDirectoriesAndDrives) {
    Files(cFolder + "/DATA", {"IN.PAR"});
    struct Case {
        const char* directory;
        const char* shown;
    };
    dos::ChDir("C:\\DATA");
    dos::IoResult();
    for (const Case& c : {
             Case{"C:\\NOWHERE", "C:\\DATA\\"},  // the drive's current directory instead
             Case{"C:\\DATA\\IN.PAR", "C:\\DATA\\"},
             Case{"Q:\\DATA", "C:\\DATA\\"},  // no drive Q: the last directory shown
             Case{"NOWHERE\\", "C:\\DATA\\"},
             Case{"..", "C:\\"},
             Case{"c:\\data\\", "C:\\DATA\\"},
         }) {
        filesel::InitFileSelectorText();
        const Outcome out = Select("snap shown\nkey Esc\n", c.directory);
        EXPECT_EQ(out.directory, c.shown) << c.directory;
        EXPECT_TRUE(TextRows("shown")[17].starts_with("  ║File/Path:  " + std::string(c.shown) + "*.* "))
            << c.directory;
        EXPECT_EQ(dos::GetDir(), "C:\\DATA");
    }
}

TEST_F(FileSelTextTest, ReadOnlyFoldersAreListed) {
    Files(zFolder, {"ZELTA.INF"});
    Files(cFolder + "/LOCKED", {"KEEP.PAR"});
    std::filesystem::permissions(cFolder + "/LOCKED",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Outcome out = Select("key Enter\n", "Z:\\");
    EXPECT_EQ(out.result, "Z:\\ZELTA.INF");
    out = Select("key Down Enter\n", "C:\\LOCKED");
    EXPECT_EQ(out.result, "C:\\LOCKED\\KEEP.PAR");
}

// The folder shown vanishes while the dialog is open. Entering one of its
// directories then shows the drive's current directory instead; choosing
// one of its files gives the name, and opening it is the caller's failure.
TEST_F(FileSelTextTest, AFolderThatVanishesWhileShown) {
    struct Case {
        std::vector<std::string> keys;  // after the folder is gone
        bool chosen;
        const char* result;
        const char* directory;
    };
    const Case cases[] = {
        {{"Down", "Enter", "Esc"}, false, "", "C:\\"},  // into SUB
        {{"Enter", "Esc"}, false, "", "C:\\"},          // up with ..
        {{"Down", "Down", "Enter"}, true, "C:\\DATA\\IN.PAR", "C:\\DATA\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        Files(cFolder + "/DATA/SUB", {"A.PAR"});
        Files(cFolder + "/DATA", {"IN.PAR"});
        filesel::InitFileSelectorText();
        const std::string gone = cFolder + "/DATA";
        Feed(c.keys, [gone](size_t next) {
            if (next == 0) {
                std::filesystem::remove_all(gone);
            }
        });
        String79 dir = "C:\\DATA", pat = "*.*", result = "old";
        EXPECT_EQ(filesel::SelectFileText("Load Parameters", dir, pat, result), c.chosen);
        EXPECT_EQ(result.str(), c.result);
        EXPECT_EQ(dir.str(), c.directory);
        EXPECT_EQ(dos::GetDir(), "C:\\");
    }
}

TEST_F(FileSelTextTest, MemoryDecidesColumnsAndCapacity) {
    NumberedFiles(cFolder, 100);
    struct Case {
        size_t heap;
        bool opens;
        int width;        // window width in characters
        const char* end;  // the last entry listed
    };
    // Two columns need 750 + 26 * 33 bytes; what is left after the saved
    // cells holds the entries, 14 bytes each.
    for (const Case& c : {
             Case{450000, true, 75, "F100"},
             Case{750 + 26 * 33 - 1, false, 0, ""},
             Case{750 + 26 * 33, true, 33, "F053"},
             Case{26 * 47 + 14 * 60, true, 47, "F060"},
         }) {
        SetUp();
        NumberedFiles(cFolder, 100);
        platform::heap::Configure(c.heap);
        const std::string before(reinterpret_cast<const char*>(platform::video::TextMemory()), 4000);
        Script("snap open\nkey Ctrl+PgDn\nsnap end\nkey Esc\n");
        String79 dir = "C:\\", pat = "*.*", result;
        filesel::SelectFileText("Load", dir, pat, result);
        if (!c.opens) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(platform::video::TextMemory()), 4000), before);
            EXPECT_FALSE(std::filesystem::exists(root + "/open.cells"));
        } else {
            const std::string cells = Cells("end");
            const int left = (80 - c.width) / 2;
            EXPECT_EQ(uint8_t(cells[size_t(2 * (80 * 6 + left))]), 0xC9) << c.heap;
            EXPECT_EQ(uint8_t(cells[size_t(2 * (80 * 6 + left + c.width - 1))]), 0xBB) << c.heap;
            std::string lastName;
            for (int slot = 0; slot < (c.width - 5) / 14 * 7; ++slot) {
                const std::string name = Trimmed(RowText(cells, 9 + slot % 7, left + 5 + 14 * (slot / 7), 13));
                if (!name.empty()) {
                    lastName = name;
                }
            }
            EXPECT_EQ(lastName, c.end) << c.heap;
        }
        EXPECT_EQ(platform::heap::MaxAvail(), c.heap);  // everything given back
        TearDown();
    }
}

}  // namespace
