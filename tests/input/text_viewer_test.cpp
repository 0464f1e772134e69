// The text file viewer against files in a temporary drive C:, driven by
// keys in the keyboard buffer and mouse input, and read back from video
// memory.
#include "input/text_viewer.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "input/key_input.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/script.h"
#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos_fixture.h"
#include "platform/heap/heap.h"
#include "platform/host/backend.h"
#include "platform/mouse/mouse_device.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/video.h"

namespace {

namespace con = platform::console;
namespace mouse = platform::mouse;

// Fixture for the viewer tests. ViewTextFile reads keys until it is left, so a test queues its
// whole input first, calls the viewer, and then reads text memory, which still holds the last page
// shown.
class ViewerTest : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        // Key state and message texts are globals, so they are reset before a test. The refusal
        // test compares against the default texts and relies on this.
        input::ResetKeyInput();
        input::viewerMessages = input::ViewerMessages{};
    }
    void TearDown() override {
        input::ResetKeyInput();
        DosFixture::TearDown();
    }

    // Tests reuse the default name from case to case, so a call has to replace what the previous
    // case wrote.
    void Put(const std::string& content, const std::string& name = "TEXT.TXT") const {
        PutFile(cFolder + "/" + name, content);
    }
    // "line 1" to "line n", each ended by CR LF.
    static std::string Numbered(int n) {
        // A line carries its own number, so the text in the window's first row tells how far the
        // viewer has scrolled.
        std::string text;
        for (int i = 1; i <= n; ++i) {
            text += "line " + std::to_string(i) + "\r\n";
        }
        return text;
    }
    static void Press(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            con::KeyPair key;
            // A name that is not known ends Press at once; keys earlier in the list are already in
            // the buffer by then.
            ASSERT_TRUE(platform::backend::script::KeyFromName(name, key)) << name;
            con::PushKey(key);
        }
    }
    // The closing Esc is what makes ViewTextFile return; without it the viewer would go on waiting
    // for input.
    static void PressThenEscape(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            Press({name.c_str()});
        }
        Press({"Esc"});
    }
    // Columns left..right of a screen row (counted from 1), blanks at the end cut.
    static std::string Row(int row, int left = 1, int right = 80) {
        const uint8_t* memory = platform::video::TextMemory();
        std::string text;
        for (int column = left; column <= right; ++column) {
            // A cell is two bytes, character then attribute, with 80 cells to a row. Row 3, column
            // 5 is cell 2 * 80 + 4 = 164, so its character is at byte 328.
            text += char(memory[2 * ((row - 1) * 80 + column - 1)]);
        }
        // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
        // is the empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    static uint8_t Attribute(int row, int column) {
        // The attribute is the odd byte of the cell: row 25, column 80 is cell 1999, so byte 3999.
        return platform::video::TextMemory()[2 * ((row - 1) * 80 + column - 1) + 1];
    }
    static void FillScreen(char c) {
        uint8_t* memory = platform::video::TextMemory();
        // 2000 cells are the 80 x 25 screen. Only the character bytes change; the attributes stay
        // as they are.
        for (int i = 0; i < 2000; ++i) {
            memory[2 * i] = uint8_t(c);
        }
    }
};

TEST_F(ViewerTest, KeysScrollWithinTheFileAndTheLinesAsked) {
    struct Case {
        int lines;
        uint16_t first, last;
        std::vector<std::string> keys;
        int top;  // the line shown in the window's first row afterwards
    };
    // The end of the range is the smaller of last and the file's line count, and the top stops
    // nine lines before it, though not before the first line asked for. With 30 lines, 1..600
    // stops at 21 and 5..20 at 11; with 1000 lines, 1..600 stops at 591. A page is ten lines, cut
    // at these limits: PgDn on 11 lines goes only to 2.
    const Case cases[] = {
        // Fewer lines than the 10-row window: nothing moves.
        {4, 1, 600, {"Down", "PgDn", "End", "Up", "PgUp"}, 1},
        // Exactly one window.
        {10, 1, 600, {"Down", "PgDn", "End"}, 1},
        {11, 1, 600, {"PgDn"}, 2},
        {11, 1, 600, {"PgDn", "PgUp"}, 1},
        {30, 1, 600, {"Up", "PgUp", "Home"}, 1},
        {30, 1, 600, {"Down"}, 2},
        {30, 1, 600, {"Down", "Down", "Down", "Up"}, 3},
        {30, 1, 600, {"PgDn"}, 11},
        {30, 1, 600, {"PgDn", "PgDn", "PgDn"}, 21},
        {30, 1, 600, {"End"}, 21},
        {30, 1, 600, {"End", "Down", "PgDn"}, 21},
        {30, 1, 600, {"End", "Up"}, 20},
        {30, 1, 600, {"End", "PgUp"}, 11},
        {30, 1, 600, {"End", "PgUp", "PgUp", "PgUp"}, 1},
        {30, 1, 600, {"PgDn", "Down", "Home"}, 1},
        {30, 1, 600, {"a", "Left", "Enter", "F1"}, 1},  // other keys do nothing
        // Only lines first..last can be reached.
        {1000, 1, 600, {"End"}, 591},
        {1000, 1, 600, {"End", "Down"}, 591},
        {30, 5, 20, {}, 5},
        {30, 5, 20, {"End"}, 11},
        {30, 5, 20, {"End", "Home", "Up"}, 5},
        {30, 5, 8, {"Down", "End"}, 5},
        // Beyond the file: the ends are cut to its last line.
        {6, 9, 600, {"Up", "End"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.first) + ".." + std::to_string(c.last) +
                     ", keys " + std::to_string(c.keys.size()));
        Put(Numbered(c.lines));
        // The dots mark cells the viewer must not touch; the checks after the call look for them
        // on all four sides of the window.
        FillScreen('.');
        PressThenEscape(c.keys);
        // The window is columns 5..60 of rows 3..12.
        input::ViewTextFile(c.first, c.last, 5, 3, 60, 12, 0, 7, "TEXT.TXT");
        // The viewer has to take the ignored keys and the Esc too, or they would leak into the
        // next case.
        EXPECT_EQ(con::KeysWaiting(), 0u);
        const int bottom = std::min<int>(c.top + 9, std::min<int>(c.last, c.lines));
        for (int row = 1; row <= 10; ++row) {
            const int line = c.top + row - 1;
            EXPECT_EQ(Row(row + 2, 5, 60), line <= bottom ? "line " + std::to_string(line) : "") << "row " << row;
        }
        EXPECT_EQ(Row(2), std::string(80, '.'));
        EXPECT_EQ(Row(13), std::string(80, '.'));
        EXPECT_EQ(Row(3, 1, 4), "....");
        EXPECT_EQ(Row(3, 61, 80), std::string(20, '.'));
    }
}

TEST_F(ViewerTest, WindowColoursAndMotionThresholdAreRestored) {
    Put(Numbered(3));
    // Window, colour and threshold get values that differ from those the viewer works with, so a
    // missing restore would show.
    con::Window(2, 2, 70, 20);
    con::SetTextAttr(0x1E);
    input::keyInput.motionThreshold = 42;
    Press({"Esc"});
    input::ViewTextFile(1, 600, 1, 1, 80, 25, 0, 7, "TEXT.TXT");
    // Foreground 0 and background 7 combine to 7 * 16 + 0 = 0x70. The file has three lines, so the
    // check at row 25 shows that the colour covers the empty part of the window too.
    EXPECT_EQ(Attribute(1, 1), 0x70);  // black on light grey while shown
    EXPECT_EQ(Attribute(25, 80), 0x70);
    const con::TextWindow window = con::CurrentWindow();
    EXPECT_EQ((std::vector<int>{window.left, window.top, window.right, window.bottom}),
              (std::vector<int>{2, 2, 70, 20}));
    EXPECT_EQ(con::TextAttr(), 0x1E);
    EXPECT_EQ(input::keyInput.motionThreshold, 42);
}

TEST_F(ViewerTest, LinesAreSplitAndShownSensibly) {
    const std::string x85(85, 'x');
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> rows;
    };
    // CR LF counts as one line end, but LF CR as two, which gives "mixed" its empty row. Long
    // lines are cut at the window's width and the rest is dropped, not wrapped. A tab becomes
    // eight blanks wherever it stands, so ten of them fill the 80 columns and push the b out of
    // sight.
    const Case cases[] = {
        {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"empty lines", "ab\r\n\r\n\r\ncd\r\n", {"ab", "", "", "cd"}},
        {"no line end at the end", "ab\r\ncd", {"ab", "cd"}},
        {"a single character", "x", {"x"}},
        {"empty file", "", {}},
        {"lone LF", "ab\ncd\n", {"ab", "cd"}},
        {"lone CR", "ab\rcd\r", {"ab", "cd"}},
        {"mixed", "ab\n\rcd\r\nef", {"ab", "", "cd", "ef"}},
        {"85 characters", x85 + "\r\nnext\r\n", {std::string(80, 'x'), "next"}},
        {"255 and more",
         std::string(300, 'y') + "\r\nz\r\n" + std::string(255, 'w') + "\r\nend",
         {std::string(80, 'y'), "z", std::string(80, 'w'), "end"}},
        {"254 characters", std::string(254, 'v') + "\r\nz", {std::string(80, 'v'), "z"}},
        {"tab", "a\tb\r\n", {"a        b"}},
        {"tabs beyond the width", std::string(10, '\t') + "b\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.content);
        Press({"Esc"});
        input::ViewTextFile(1, 600, 1, 1, 80, 25, 0, 7, "TEXT.TXT");
        for (int row = 1; row <= 25; ++row) {
            // The size test comes first and guards the index. Rows past the expected ones must be
            // blank, which also shows that the previous case's text was cleared.
            EXPECT_EQ(Row(row), size_t(row) <= c.rows.size() ? c.rows[size_t(row - 1)] : "") << "row " << row;
        }
    }
}

// On a text console, writing the last column of a window's bottom row normally moves the cursor on
// and scrolls the window. These lines reach that cell on every page.
TEST_F(ViewerTest, LinesThatFillTheWidthNeverScrollTheWindow) {
    std::string text;
    std::vector<std::string> lines;
    for (int i = 1; i <= 30; ++i) {
        std::string line = "line " + std::to_string(i) + " ";
        line += std::string(80 - line.size() - 1, '-') + "|";
        lines.push_back(line);
        text += line + "\r\n";
    }
    struct Case {
        std::vector<std::string> keys;
        int top;
    };
    const Case cases[] = {{{}, 1}, {{"Down"}, 2}, {{"End"}, 6}, {{"End", "Up"}, 5}, {{"PgDn", "Home"}, 1}};
    Put(text);
    for (const Case& c : cases) {
        PressThenEscape(c.keys);
        input::ViewTextFile(1, 600, 1, 1, 80, 25, 0, 7, "TEXT.TXT");
        for (int row = 1; row <= 25; ++row) {
            // Lines count from 1 but the vector from 0. After End the top is 30 - 25 + 1 = 6, so
            // row 25 reads index 29, the last line.
            EXPECT_EQ(Row(row), lines[size_t(c.top + row - 2)]) << "row " << row << " after " << c.keys.size();
        }
    }
}

class ViewerMessageTest : public ViewerTest {
protected:
    platform::backend::HeadlessBackend& Headless() {
        auto loaded = platform::backend::HeadlessBackend::FromText("ticks 1000\n", "viewer.script", cFolder, {});
        // Taken before the move, because loaded.backend no longer holds the object afterwards. The
        // caller needs it to count bells.
        auto* raw = loaded.backend.get();
        platform::host::Install(std::move(loaded.backend));
        return *raw;
    }
};

TEST_F(ViewerMessageTest, RefusalsWriteAtTheCursorRingAndPause) {
    struct Case {
        const char* what;
        size_t bytes;      // of TEXT.TXT, made of lines "0123456789abc\r\n" and filler
        size_t heap;       // 0: the default heap
        const char* name;  // what is asked for
        bool refused;
        bool notFound;
    };
    // The heap cases close in on the exact need: 1501 bytes for a 1500-byte file plus two bytes of
    // table for each of its 100 lines, 1701 in all. 1699 is refused and 1701 is enough.
    const Case cases[] = {
        {"missing", 100, 0, "OTHER.TXT", true, true},
        {"found but unreadable", 100, 0, "*.TXT", true, true},
        {"no default extension", 100, 0, "TEXT", true, true},
        {"64000 bytes", 64000, 0, "TEXT.TXT", false, false},
        {"64001 bytes", 64001, 0, "TEXT.TXT", true, false},
        // 15-byte lines: 100 lines need 101 bytes of buffer and 200 of table.
        {"largest block equal to the size", 1500, 1500, "TEXT.TXT", true, false},
        {"no room for the table", 1500, 1501, "TEXT.TXT", true, false},
        {"table one entry short", 1500, 1501 + 198, "TEXT.TXT", true, false},
        {"table just large enough", 1500, 1501 + 200, "TEXT.TXT", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content;
        // Whole 15-byte lines first, then filler up to the exact size: 64000 bytes are 4266 lines
        // and 10 filler characters, 1500 bytes are 100 lines and none.
        while (content.size() + 15 <= c.bytes) {
            content += "0123456789abc\r\n";
        }
        content += std::string(c.bytes - content.size(), 'z');
        Put(content);
        platform::heap::Configure(c.heap != 0 ? c.heap : platform::heap::kDefaultBytes);
        auto& headless = Headless();
        con::ClrScr();
        // The message starts at the cursor, in column 2, hence the leading blank in the expected
        // texts.
        con::GotoXY(2, 1);
        Press({"q"});  // a refusal returns without reading a key
        if (!c.refused) {
            Press({"Esc"});
        }
        const int64_t start = platform::clock::ElapsedMilliseconds();
        const long bells = headless.Bells();
        input::ViewTextFile(1, 600, 0, 0, 80, 24, 0, 7, c.name);
        // After a refusal the q is still waiting. When the file is shown, the viewer reads and
        // ignores the q, then leaves on Esc.
        EXPECT_EQ(con::KeysWaiting(), c.refused ? 1u : 0u);
        // The largest free block is the whole heap again, so buffer and table are given back on
        // refusal as well as after viewing.
        EXPECT_EQ(platform::heap::MaxAvail(), c.heap != 0 ? c.heap : platform::heap::kDefaultBytes);
        if (c.refused) {
            EXPECT_EQ(Row(1), c.notFound ? " Datei nicht gefunden" : " Datei zu gro\xE1");
            EXPECT_EQ(headless.Bells() - bells, 1);
            // The comparison is exact, so the pause has to be the only thing that moves this clock
            // during the call.
            EXPECT_EQ(platform::clock::ElapsedMilliseconds() - start, 3000);
        } else {
            EXPECT_EQ(Row(1), "0123456789abc");
            EXPECT_EQ(headless.Bells() - bells, 0);
        }
        // Removes the q a refusal left behind; otherwise the next case would count one key too
        // many.
        con::FlushKeyboard();
    }
}

TEST_F(ViewerTest, MouseScrollsByFifteenMickeysAndTheRightButtonLeaves) {
    // The driver has to be installed before InitKeyInput, which is where the mouse is found to be
    // present.
    mouse::SetDriverInstalled(true);
    input::InitKeyInput();
    Put(Numbered(40));
    struct Case {
        int dy;
        int top;
    };
    // Motion is read before the button at each poll: the motion's keys come
    // first, then the right button's Escape.
    for (const Case& c : {Case{15, 1}, Case{16, 2}, Case{-16, 1}, Case{40, 2}}) {
        mouse::FeedMotion(0, c.dy);
        mouse::FeedButton(1, true);
        mouse::FeedButton(1, false);
        input::ViewTextFile(1, 600, 1, 1, 80, 10, 0, 7, "TEXT.TXT");
        EXPECT_EQ(Row(1), "line " + std::to_string(c.top)) << c.dy;
        EXPECT_EQ(input::keyInput.motionThreshold, 60);
        // Motion of 15 stays in the sum as a remainder. Cleared, the next case is measured as 16
        // and not as 31.
        input::keyInput.accumulatedY = 0;
    }
}

// Pointing, each wheel step scrolls three lines, away from the user towards
// the start; clicks do nothing and the right button leaves.
TEST_F(ViewerTest, WheelScrollsThreeLinesAStep) {
    mouse::SetDriverInstalled(true);
    input::InitKeyInput();
    mouse::SetMode(mouse::PointerMode::Pointing);
    Put(Numbered(40));
    struct Case {
        std::vector<int> steps;
        int top;
    };
    // Steps apply in order and the limits hold after each: -2 then 1 goes 1, 7, 4. -20 would reach
    // 61 but stops at 40 - 10 + 1 = 31, and -3 then 5 goes to 10 and back to 1.
    for (const Case& c : {Case{{-1}, 4}, Case{{-2, 1}, 4}, Case{{-20}, 31}, Case{{-3, 5}, 1}, Case{{}, 1}}) {
        for (int steps : c.steps) {
            mouse::FeedWheel(steps);
        }
        // The left click is queued ahead of the right one, so the viewer meets it while still open
        // and must neither scroll nor leave.
        mouse::FeedPointerButton(0, true);
        mouse::FeedPointerButton(0, false);
        mouse::FeedPointerButton(1, true);
        mouse::FeedPointerButton(1, false);
        input::ViewTextFile(1, 600, 1, 1, 80, 10, 0, 7, "TEXT.TXT");
        EXPECT_EQ(Row(1), "line " + std::to_string(c.top)) << c.steps.size();
    }
}

}  // namespace
