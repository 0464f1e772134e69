// The explanation screens: the geometry drawing against its golden
// snapshot and its key handling, the information text through the viewer
// from drive C: or the program's folder, and the limits and contents of the
// program's own ZELTA.INF and of its German ZELTAD.INF.
#include "app/explanations.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "input/key_input.h"
#include "input/text_viewer.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/console/codepage.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/dos/dos_fixture.h"
#include "platform/host/backend.h"
#include "platform/mouse/mouse_device.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/video.h"
#include "views/view_fixture.h"

namespace {

namespace con = platform::console;
namespace video = platform::video;

// Binary mode keeps CR LF pairs and the bytes above 127 as they stand in the file. A file that
// cannot be opened gives an empty string, so callers that need the file check for that themselves.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Cuts the text at each end mark and drops the mark. A mark at the very end adds no empty last
// line, while an empty line in between is kept: "a", mark, mark, "b", mark gives three lines, the
// second one empty. The end mark must not be empty, or start would stop advancing.
std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t next = text.find(end, start);
        // A last line without its mark runs to the end of the text; start then lands beyond the
        // size and the loop ends.
        if (next == std::string::npos) {
            next = text.size();
        }
        lines.push_back(text.substr(start, next - start));
        start = next + end.size();
    }
    return lines;
}

// Cuts blanks only, and only on the right, so a message that starts with a blank keeps it. A row
// of nothing but blanks becomes empty.
std::string TrimRight(std::string text) {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// ---- The geometry screen ----

class GeometryTest : public views_test::ViewTest {};

// The script takes the snapshot while the drawing waits, and only then presses the key, so the
// picture is compared from the file and not from the screen, which is back in text mode once
// ShowGeometry returns.
TEST_F(GeometryTest, DrawingMatchesItsGoldenAndAKeyReturnsToText) {
    Script("snap geometry\nkey a\nticks 5\n");
    app::ShowGeometry();
    EXPECT_EQ(video::CurrentMode(), video::ScreenMode::Text);
    const std::filesystem::path golden = std::filesystem::path(PENDULUM_TEST_SOURCE_DIR) / "app/golden/geometry.png";
    // With the variable set, the fresh snapshot replaces the golden file before it is read back,
    // so the pixel count of that run compares the drawing with itself. The text checks further
    // down still test it on their own.
    if (std::getenv("PENDULUM_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::copy_file(snapDir_ / "geometry.png", golden,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const views_test::Screen expected = views_test::ReadPng(golden);
    ASSERT_FALSE(expected.pixels.empty()) << "no golden " << golden;
    EXPECT_EQ(views_test::CountDifferences(Snap("geometry"), expected), 0);
    // The texts the drawing must carry, among them the quoted menu entry.
    const views_test::Screen shot = Snap("geometry");
    ExpectText(shot, 12, 75, "In Menu Item \"Change Parameters\"", 0);
    ExpectText(shot, 12, 150, "  IMPORTANT:", 12);
    ExpectText(shot, 100, 300, "PRESS ANY KEY TO CONTINUE", 4);
}

// The drawing is made twice: first with a key from the script as the reference, then with keys
// already in the buffer. Both screens are taken after ShowGeometry has returned, so they are
// compared in the same state and show whether the early keys cut the drawing short.
TEST_F(GeometryTest, KeysTypedAheadEndItAndAreDiscarded) {
    Script("key a\nticks 3\n");
    app::ShowGeometry();  // once with a key at the first poll: the whole drawing
    const views_test::Screen whole = views_test::CurrentScreen();
    platform::host::Uninstall();  // no host: waiting for a key would abort
    // One key is enough to end the screen, so the others show that the rest is thrown away. F1
    // stands in the middle because an extended key also carries a scan code, which must not be
    // left behind as a key of its own.
    for (const con::KeyPair key :
         {con::KeyForCharacter('x'), con::ExtendedKey(con::scan::kF1), con::KeyForCharacter('y')}) {
        con::PushKey(key);
    }
    app::ShowGeometry();
    EXPECT_EQ(con::KeysWaiting(), 0u);
    EXPECT_FALSE(con::KeyPressed());  // the F1's scan code went too
    EXPECT_EQ(video::CurrentMode(), video::ScreenMode::Text);
    EXPECT_EQ(views_test::CountDifferences(views_test::CurrentScreen(), whole), 0);
}

// First the arguments that have no arc, which must leave every pixel alone, then one proper arc
// whose first and last dots are checked, so that a routine that draws nothing at all cannot pass.
TEST_F(GeometryTest, DottedArcWithoutARadiusOrWithBadAnglesDrawsNothing) {
    graphics::OpenGraphics();
    // The whole 640 x 350 screen gets colour 7, so that a dot in colour 9 stands out wherever it
    // falls.
    draw::FillBar(0, 0, 639, 349, 7);
    const views_test::Screen before = views_test::CurrentScreen();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double r, start, end;
    };
    // Three radii without an arc (zero, negative, NaN), then a NaN start, a NaN end and an
    // infinite end. The other arguments of each case are proper ones, so each bad value has to be
    // caught by itself.
    for (const Case& c : {Case{0, 270, 310}, Case{-5, 270, 310}, Case{nan, 270, 310}, Case{40, nan, 310},
                          Case{40, 270, nan}, Case{40, 270, std::numeric_limits<double>::infinity()}}) {
        app::DottedArc(400, 100, c.r, c.start, c.end, 9);  // each of these would loop for ever
    }
    // Compared once after all six calls: a single stray dot from one of them is enough to fail.
    EXPECT_EQ(views_test::CountDifferences(views_test::CurrentScreen(), before), 0);
    // A proper arc: from one step past 270 degrees (straight down) to the
    // first point at or past 310, flattened by 0.75.
    app::DottedArc(400, 100, 40, 270, 310, 9);
    // The step of 1/40 rad is about 1.43 degrees. The 40 degrees of the arc therefore take 28
    // steps, and the last dot lies at about 310.1 degrees: x = 400 + 25.8 and y = 100 + 22.9, the
    // pixel (426, 123).
    const views_test::Screen after = views_test::CurrentScreen();
    EXPECT_EQ(after.At(401, 130), 9);  // one step (1/40 rad) after straight down
    EXPECT_EQ(after.At(400, 130), 7);  // the start angle itself is not drawn
    EXPECT_EQ(after.At(426, 123), 9);  // 310 degrees: (400 + 40 cos, 100 + 30 sin 50)
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
}

// ---- The information text ----

class InfoTextTest : public DosFixture {
protected:
    // The base fixture comes first. The viewer's messages are global and have to be set before a
    // test opens the viewer, and the snapshot folder must exist before a script writes to it.
    void SetUp() override {
        DosFixture::SetUp();
        input::ResetKeyInput();
        app::SetViewerMessages();
        std::filesystem::create_directories(snapDir_);
    }
    // Takes back the global messages and key settings so that the next test in the same process
    // starts without them, then leaves the rest to the base fixture, in the reverse order of
    // SetUp.
    void TearDown() override {
        input::viewerMessages = input::ViewerMessages{};
        input::ResetKeyInput();
        std::filesystem::remove_all(snapDir_);
        DosFixture::TearDown();
    }
    // Installs a headless host that plays the script. The assertion leaves only this helper: after
    // a script that does not load, the test has a failure on record but goes on without the new
    // host.
    void Script(const std::string& text) {
        auto loaded = platform::backend::HeadlessBackend::FromText(text, "info.script", snapDir_.string(), {});
        ASSERT_TRUE(loaded.backend) << loaded.error;
        platform::host::Install(std::move(loaded.backend));
    }
    // The 25 rows of a text snapshot, blanks at the ends cut.
    std::vector<std::string> SnapRows(const std::string& name) const {
        std::vector<std::string> rows;
        for (const std::string& row : SplitLines(ReadAll(snapDir_ / (name + ".txt")), "\n")) {
            rows.push_back(TrimRight(row));
        }
        // Makes every index from 0 to 24 valid. A missing or short snapshot gives empty rows,
        // which fail the comparison with a readable message, and anything after row 25 is dropped.
        rows.resize(25);
        return rows;
    }
    // The text screen has 80 x 25 = 2000 cells of two bytes, the character at the even address and
    // its attribute after it; 0x0F is bright white on black. The assertions stop at the first
    // wrong cell, where a cleared screen gone wrong could otherwise report thousands. The current
    // attribute is checked as well, since later output is written with it.
    static void ExpectClearedWhiteOnBlack() {
        const uint8_t* memory = video::TextMemory();
        for (int cell = 0; cell < 2000; ++cell) {
            ASSERT_EQ(memory[2 * cell], ' ') << cell;
            ASSERT_EQ(memory[2 * cell + 1], 0x0F) << cell;
        }
        EXPECT_EQ(con::TextAttr(), 0x0F);
    }

    // The process id and the test name keep test runs side by side out of each other's folder. The
    // test name is known here because the fixture is constructed anew for each test.
    std::filesystem::path snapDir_ =
        std::filesystem::temp_directory_path() / ("pendulum_info_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(InfoTextTest, ShowsTheWholeScreenAndOnlyTheFirst600Lines) {
    std::string text;
    // The 1000 lines come to 14893 bytes, far below the 64000 the viewer takes, so it is the limit
    // on lines that cuts this text and not the one on size.
    for (int i = 1; i <= 1000; ++i) {
        text += "info line " + std::to_string(i) + "\r\n";
    }
    PutFile(cFolder + "/ZELTA.INF", text);
    PutFile(zFolder + "/ZELTA.INF", "the program's copy\r\n");  // the current directory comes first
    // The keys after End try to move past the last page; the snapshot after them must equal the
    // one before. Esc comes last, since it closes the viewer.
    Script("snap first\nkey End\nsnap end\nkey PgDn Down\nsnap beyond\nkey Esc\nticks 5\n");
    app::ShowInfoText();
    const std::vector<std::string> first = SnapRows("first");
    const std::vector<std::string> end = SnapRows("end");
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(first[size_t(row - 1)], "info line " + std::to_string(row));
        EXPECT_EQ(end[size_t(row - 1)], "info line " + std::to_string(575 + row));
    }
    EXPECT_EQ(SnapRows("beyond"), end);
    ExpectClearedWhiteOnBlack();
}

// No file is put in the current directory here, so the search has to go on to the program's
// folder. The mouse driver is switched on before InitKeyInput, and the right click is the only
// thing in the script that can end the viewer.
TEST_F(InfoTextTest, FoundInTheProgramsFolderAndLeftWithTheRightButton) {
    PutFile(zFolder + "/ZELTA.INF", "from the program's folder\r\n");
    platform::mouse::SetDriverInstalled(true);
    input::InitKeyInput();
    Script("snap shown\nclick right\nticks 5\n");
    app::ShowInfoText();
    EXPECT_EQ(SnapRows("shown")[0], "from the program's folder");
    EXPECT_EQ(input::keyInput.motionThreshold, 60);
    ExpectClearedWhiteOnBlack();
}

// Records what the screen shows while the program pauses.
class PauseRecorder final : public platform::host::Backend {
public:
    int Poll() override { return 1; }
    // This host never delivers a key, so a wait for one would not end. The failure is recorded
    // first and the abort then stops the run.
    void Idle() override {
        ADD_FAILURE() << "waited for a key";
        std::abort();
    }
    // Returns at once, so the pause costs the test no time. The first row has to be copied now,
    // because the screen is cleared again before ShowInfoText returns.
    void Delay(int milliseconds) override {
        const uint8_t* memory = video::TextMemory();
        std::string row;
        for (int column = 0; column < 80; ++column) {
            row += char(memory[2 * column]);
        }
        pauses.push_back({milliseconds, TrimRight(row)});
    }
    void Bell() override { ++bells; }
    void Shutdown() override {}

    struct Pause {
        int milliseconds;
        std::string firstRow;
    };
    std::vector<Pause> pauses;
    int bells = 0;
};

TEST_F(InfoTextTest, RefusalsShowTheProgramsMessageAtColumnTwo) {
    struct Case {
        const char* what;
        // One byte more than the viewer takes, set below as 64001, is the smallest file that must
        // be refused for its size.
        std::string content;  // empty: no file
        const char* message;
    };
    const Case cases[] = {
        {"missing", "", " File not found"},
        {"above 64000 bytes", std::string(64001, 'x'), " Insufficient memory, file too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the file of the case before; removing one that is not there is no error.
        std::filesystem::remove(cFolder + "/ZELTA.INF");
        if (!c.content.empty()) {
            PutFile(cFolder + "/ZELTA.INF", c.content);
        }
        auto recorder = std::make_unique<PauseRecorder>();
        // Install takes over the recorder, so a plain pointer is kept to read its records. It is
        // good only until the next host is installed, which happens in the next round.
        PauseRecorder* raw = recorder.get();
        platform::host::Install(std::move(recorder));
        // Starts from grey on black, so that the white on black checked at the end must come from
        // ShowInfoText itself.
        con::SetTextAttr(0x07);
        con::ClrScr();
        app::ShowInfoText();
        // Fatal, because the next lines read the first pause. The expected texts begin with a
        // blank, which puts the message at column two.
        ASSERT_EQ(raw->pauses.size(), 1u);
        EXPECT_EQ(raw->pauses[0].milliseconds, 3000);
        EXPECT_EQ(raw->pauses[0].firstRow, c.message);
        EXPECT_EQ(raw->bells, 1);
        ExpectClearedWhiteOnBlack();
    }
}

// ---- The program's ZELTA.INF as built ----

class ProgramInfoTextTest : public ::testing::Test {
protected:
    // Without the variable the tests are skipped, not failed. An empty or missing text is fatal
    // here and keeps the test body from running, so the tests may rely on both texts having
    // content.
    void SetUp() override {
        const char* folder = std::getenv("PENDULUM_DATA");
        if (folder == nullptr) {
            GTEST_SKIP() << "PENDULUM_DATA names the folder of the built data files";
        }
        text_ = ReadAll(std::filesystem::path(folder) / "ZELTA.INF");
        german_ = ReadAll(std::filesystem::path(folder) / "ZELTAD.INF");
        ASSERT_FALSE(text_.empty());
        ASSERT_FALSE(german_.empty());
    }
    // The strings in this source are UTF-8, the data files code page 437: "é" is two bytes here
    // but the single byte 0x82 there, so a search must convert first. A string that has no such
    // form makes value() throw.
    static std::string Cp437(const char* utf8) { return platform::console::Utf8ToCp437(utf8).value(); }

    std::string text_;
    std::string german_;  // the German ZELTAD.INF
};

TEST_F(ProgramInfoTextTest, StaysWithinTheViewersLimits) {
    for (const std::string* text : {&text_, &german_}) {
        // The same limit as in the refusal test above: 64000 bytes still load.
        EXPECT_LE(text->size(), 64000u);
        ASSERT_EQ(text->substr(text->size() - 2), "\r\n");
        const std::vector<std::string> lines = SplitLines(*text, "\r\n");
        EXPECT_LT(lines.size(), 600u);
        for (size_t i = 0; i < lines.size(); ++i) {
            // In code page 437 a character is one byte, so the size of a line is its width, and 80
            // fills a screen row.
            EXPECT_LE(lines[i].size(), 80u) << "line " << i + 1;
            for (const char c : lines[i]) {
                // The cast matters where char is signed: 0x82 would otherwise count as -126 and
                // fail as a control character.
                ASSERT_GE(uint8_t(c), 32) << "control character in line " << i + 1;  // lone CR, LF, tab
            }
        }
    }
}

// The German text is the English one translated line for line: its
// paragraphs, tables and sections start and end on the same lines, so that
// a page of the one shows what the same page of the other does.
TEST_F(ProgramInfoTextTest, TheGermanTextKeepsTheEnglishLayout) {
    const std::vector<std::string> english = SplitLines(text_, "\r\n");
    const std::vector<std::string> german = SplitLines(german_, "\r\n");
    // Fatal, because the loop uses one index for both texts.
    ASSERT_EQ(german.size(), english.size());
    size_t sections = 0;
    for (size_t i = 0; i < english.size(); ++i) {
        const bool heading = english[i].starts_with(" ==");
        sections += heading ? 1 : 0;
        EXPECT_EQ(german[i].empty(), english[i].empty()) << "line " << i + 1;
        EXPECT_EQ(german[i].starts_with(" =="), heading) << "line " << i + 1;
    }
    // Without this, a changed heading mark would let the loop pass with no heading found in either
    // text.
    EXPECT_GT(sections, 14u);
}

// An entry must stand in the text letter for letter and on one line; a line break inside it would
// put CR LF where the search expects a blank.
TEST_F(ProgramInfoTextTest, NamesEveryMenuEntryAndEveryKey) {
    const char* entries[] = {
        // Main menu, explanations, display menu.
        "Explanations",
        "Change Parameters",
        "Load Parameters",
        "Save Parameters",
        "Display",
        "Integration Method",
        "Leave Program",
        "Geometry of the Pendulum",
        "Information Text",
        "Back to Main Menu",
        "Double Pendulum",
        "Phase Space of Inner Pendulum",
        "Phase Space of Outer Pendulum",
        "Energies of Inner Pendulum",
        "Energies of Outer Pendulum",
        "Individual Energies",
        "Comparison of Numerical Algorithms",
        "Poincaré Map",
        "Chaos Explorer",
        "Pendulum in Motion",
        "Butterfly Effect",
        "Back to Display Menu",
        // The forms.
        "Mass m1",
        "Length l1",
        "Angle phi",
        "Velocity dphi/dt",
        "dpsi/dt",
        "Gravity g",
        "Euler Method",
        "Leapfrog Method",
        "Runge-Kutta (simple)",
        "Runge-Kutta (adapted)",
        "Step size",
        "Tolerance (adapted)",
        "Energy (constant)",
        "Energy tolerance",
        "Orbit colours",
        "Automatic",
        "Chosen with F1..F10",
        "Save to file",
        "Number of orbits",
        "Points per orbit",
        "Choose file name...",
        "File name",
        "Start",
        "Cancel",
        "Pendulums",
        "Spread of phi",
        "Chaos Map",
        // The printer menu and the window.
        "<M>ATRIX  <L>ASERJET  <P>OSTSCRIPT  <E>XIT",
        "F11",
        "F12",
        "Alt+Enter",
        // Keys described in words.
        "Esc",
        "Space",
        "F1..F9",
        "F10",
        "Tab",
        "Enter",
    };
    for (const char* entry : entries) {
        EXPECT_NE(text_.find(Cp437(entry)), std::string::npos) << entry;
    }
    // Each command key of the views starts a line of a key table; + and -
    // share one.
    for (const char key : std::string("pecnbhilzs")) {
        // The line must begin with three blanks, the key and two more blanks. The line break in
        // front belongs to the pattern, so the same letter within a sentence does not count.
        EXPECT_NE(text_.find(std::string("\r\n   ") + key + "  "), std::string::npos) << key;
    }
    EXPECT_NE(text_.find("\r\n   +  -  "), std::string::npos);
}

// The German text names the entries as the German masks and legends do.
TEST_F(ProgramInfoTextTest, TheGermanTextNamesTheGermanEntries) {
    const char* entries[] = {
        "Erklärungen",
        "Parameter ändern",
        "Parameter laden",
        "Parameter speichern",
        "Darstellung",
        "Integrationsverfahren",
        "Programm beenden",
        "Geometrie des Pendels",
        "Informationstext",
        "Zurück zum Hauptmenü",
        "Phasenraum des inneren Pendels",
        "Einzelne Energien",
        "Vergleich der numerischen Verfahren",
        "Poincaré-Schnitt",
        "Chaos-Labor",
        "Pendel in Bewegung",
        "Schmetterlingseffekt",
        "Chaos-Karte",
        "Zurück zur Darstellung",
        "Schwerkraft g",
        "Runge-Kutta (adaptiv)",
        "Toleranz (adaptiv)",
        "Energietoleranz",
        "Mit F1..F10 gewählt",
        "Anzahl der Bahnen",
        "Punkte pro Bahn",
        "Dateiname wählen...",
        "Programm beenden (j/n) ?",
        "Angehalten: Taste weiter",
        "<M>ATRIX  <L>ASERJET  <P>OSTSCRIPT  <E>NDE",
    };
    // Converted like the English entries, since the umlauts are single bytes in the file. A
    // missing entry does not end the loop, so one run names all that are absent.
    for (const char* entry : entries) {
        EXPECT_NE(german_.find(Cp437(entry)), std::string::npos) << entry;
    }
}

}  // namespace
