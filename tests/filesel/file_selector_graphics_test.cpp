// The graphics-mode file selector: window size by memory, what it draws
// and in which colours, its own recently used directories, and the screen
// and settings it leaves behind.
#include "filesel/file_selector_graphics.h"

#include <filesystem>
#include <string>
#include <vector>

#include "filesel/file_selector_text.h"
#include "filesel/filesel_fixture.h"
#include "input/key_input.h"
#include "platform/fonts/fonts.h"
#include "platform/graph/graph.h"
#include "platform/heap/heap.h"
#include "platform/mouse/mouse_device.h"
#include "platform/video/video.h"

namespace {

namespace graph = platform::graph;
using platform::String79;

// A copy of the framebuffer, with the dialog's text read back glyph by glyph.
struct Picture {
    std::vector<uint8_t> pixels;
    int width = 640;

    static Picture Take() {
        const auto& fb = platform::video::Graphics();
        return Picture{std::vector<uint8_t>(fb.pixels.begin(), fb.pixels.begin() + fb.width * fb.height), fb.width};
    }
    int At(int x, int y) const { return pixels[size_t(y * width + x)]; }
    // n characters of the 8 x 8 font drawn in `colour` from x, bottom row on
    // the baseline; '?' for a cell that is no glyph. The rightmost column of
    // a cell is left out: a cursor cell's bar covers it.
    std::string Text(int x, int baseline, int n, int colour) const {
        std::string text;
        for (int k = 0; k < n; ++k) {
            std::array<uint8_t, 8> cell{};
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 8; ++column) {
                    if (At(x + 8 * k + column, baseline - 7 + row) == colour) {
                        cell[size_t(row)] |= uint8_t(0x80 >> column);
                    }
                }
            }
            char found = '?';
            for (int c = 255; c >= 1; --c) {
                const auto glyph = platform::fonts::Glyph8x8(uint8_t(c));
                if (std::equal(glyph.begin(), glyph.end(), cell.begin(),
                               [](uint8_t a, uint8_t b) { return (a & 0xFE) == (b & 0xFE); })) {
                    found = char(c);
                }
            }
            if (std::all_of(cell.begin(), cell.end(), [](uint8_t b) { return b == 0; })) {
                found = ' ';
            }
            text += found;
        }
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        return text;
    }
};

// With 4 columns on 640 x 350 the window is at (77, 110); everything inside
// the frame is drawn relative to (79, 112).
constexpr int kInnerX = 79, kInnerY = 112;
int SlotX(int slot) { return kInnerX + slot / 7 * 112 + 37; }
int SlotBaseline(int slot) { return kInnerY + slot % 7 * 11 + 33; }

class FileSelGraphicsTest : public FileSelFixture {
protected:
    void SetUp() override {
        FileSelFixture::SetUp();
        filesel::InitFileSelectorGraphics();
        filesel::InitFileSelectorText();
        int driver = graph::kVga, mode = graph::kVgaMed;
        graph::InitGraph(driver, mode, "");
        ASSERT_EQ(graph::GraphResult(), graph::GraphCode::Ok);
        graph::SetFillStyle(graph::FillStyle::Solid, 7);
        graph::Bar(0, 0, 639, 349);  // the background of every view
    }

    // Runs the dialog on the keys; pictures[i] is the screen as key i arrives.
    bool Select(std::vector<std::string> keys, std::string directory = "C:\\", std::string pattern = "*.*") {
        pictures.clear();
        Feed(std::move(keys), [this](size_t) { pictures.push_back(Picture::Take()); });
        String79 dir = directory, pat = pattern;
        result = "";
        const bool chosen = filesel::SelectFileGraphics("Poincare Maps", dir, pat, result);
        shown = dir.str();
        return chosen;
    }

    std::vector<Picture> pictures;
    String79 result;
    std::string shown;
};

TEST_F(FileSelGraphicsTest, WindowOfFourColumnsItsTextsAndColours) {
    Files(cFolder, {"A.POI", "B.POI"});
    std::filesystem::create_directories(cFolder + "/MAPS");
    NumberedFiles(cFolder, 30);
    ASSERT_FALSE(Select({"Down", "Esc"}));
    ASSERT_EQ(pictures.size(), 2u);
    const Picture& open = pictures[0];
    const Picture& down = pictures[1];

    // Frame: two rectangles around a white window, 484 x 132 at (77, 110).
    struct Dot {
        int x, y, colour;
        const char* what;
    };
    for (const Dot& d :
         {Dot{77, 110, 0, "outer corner"}, Dot{561, 242, 0, "outer corner"}, Dot{76, 110, 7, "outside"},
          Dot{562, 242, 7, "outside"}, Dot{78, 111, 15, "between"}, Dot{79, 112, 0, "inner corner"},
          Dot{559, 240, 0, "inner corner"}, Dot{83, 119, 12, "title bar"},
          Dot{kInnerX + 10, kInnerY + 21, 0, "upper rule"}, Dot{kInnerX + 10, kInnerY + 101, 0, "lower rule"},
          Dot{kInnerX + 32, kInnerY + 50, 0, "first column line"},
          Dot{kInnerX + 368, kInnerY + 50, 0, "last column line"}, Dot{80 + 34, 233, 11, "help bar"},
          Dot{82, 240, 0, "help line"}}) {
        EXPECT_EQ(open.At(d.x, d.y), d.colour) << d.what << " at " << d.x << ", " << d.y;
    }
    EXPECT_EQ(open.Text(kInnerX + (484 - 8 * 13 - 4) / 2, kInnerY + 16, 13, 0), "Poincare Maps");
    EXPECT_EQ(open.Text(kInnerX + 4, kInnerY + 115, 10, 0), "File/Path:");
    EXPECT_EQ(open.Text(kInnerX + 100, kInnerY + 115, 47, 0), "C:\\*.*");
    EXPECT_EQ(open.Text(80 + 35, 242, 51, 0), "Cursor,Home,End,PgUp,PgDn,^A..^Z,A..Z,Tab,Enter,Esc");
    EXPECT_EQ(open.Text(kInnerX + 5, kInnerY + 33 + 22, 3, 12), "<C>");
    EXPECT_EQ(open.Text(kInnerX + 5, kInnerY + 33, 3, 0), " A");

    // 28 entries: the directory under the cursor, the files in the text colour.
    EXPECT_EQ(open.Text(SlotX(0), SlotBaseline(0), 13, 12), "MAPS\\");
    EXPECT_EQ(open.At(SlotX(0) - 2, SlotBaseline(0)), 0);  // cursor background
    EXPECT_EQ(open.Text(SlotX(1), SlotBaseline(1), 13, 0), "A.POI");
    EXPECT_EQ(open.Text(SlotX(27), SlotBaseline(27), 13, 0), "F025");
    EXPECT_EQ(open.At(SlotX(1) - 2, SlotBaseline(1)), 15);
    EXPECT_EQ(down.Text(SlotX(0), SlotBaseline(0), 13, 12), "MAPS\\");  // directories in colour 12
    EXPECT_EQ(down.At(SlotX(0) - 2, SlotBaseline(0)), 15);
    EXPECT_EQ(down.Text(SlotX(1), SlotBaseline(1), 13, 7), "A.POI");  // file under the cursor
}

TEST_F(FileSelGraphicsTest, MemorySizesTheWindow) {
    NumberedFiles(cFolder, 10);
    // The saved picture of a window w pixels wide: 4 + 4 * ceil((w + 1) / 8) * 133 + 2 bytes.
    const size_t oneColumn = graph::ImageSize(245, 110, 245 + 148, 242);
    const size_t twoColumns = graph::ImageSize(189, 110, 189 + 260, 242);
    struct Case {
        size_t heap;
        int cols;
        int left;
    };
    for (const Case& c : {Case{450000, 4, 77}, Case{twoColumns + 751, 2, 189}, Case{twoColumns + 750, 1, 245},
                          Case{oneColumn + 751, 1, 245}, Case{oneColumn + 750, 0, 0}}) {
        SetUp();
        NumberedFiles(cFolder, 10);
        platform::heap::Configure(c.heap);
        const Picture before = Picture::Take();
        const bool chosen = Select({"End", "Enter"});
        EXPECT_EQ(platform::heap::MaxAvail(), c.heap) << c.heap;
        if (c.cols == 0) {
            EXPECT_FALSE(chosen);
            EXPECT_TRUE(pictures.empty());
            EXPECT_EQ(Picture::Take().pixels, before.pixels);
            TearDown();
            continue;
        }
        ASSERT_EQ(pictures.size(), 2u) << c.heap;
        const Picture& end = pictures[1];
        const int width = 112 * c.cols + 36;
        EXPECT_EQ(end.At(c.left, 110), 0) << c.heap;
        EXPECT_EQ(end.At(c.left - 1, 110), 7) << c.heap;
        EXPECT_EQ(end.At(c.left + width, 242), 0) << c.heap;
        EXPECT_EQ(end.At(c.left + width + 1, 242), 7) << c.heap;
        const int innerX = c.left + 2;
        const int lastSlot = std::min(7 * c.cols, 10) - 1;  // End: the last entry of the page
        const int x = innerX + lastSlot / 7 * 112 + 37;
        const char expected[] = {'F', '0', char('0' + (lastSlot + 1) / 10), char('0' + (lastSlot + 1) % 10), 0};
        EXPECT_EQ(end.Text(x, kInnerY + lastSlot % 7 * 11 + 33, 13, 7), expected) << c.heap;
        EXPECT_EQ(result, std::string("C:\\") + expected);
        if (c.cols == 1) {
            EXPECT_EQ(end.Text(innerX + 4, kInnerY + 115, 1, 0), "");  // no label; the field from x 12
            EXPECT_EQ(end.Text(innerX + 12, kInnerY + 115, 16, 0), "C:\\*.*");
        } else {
            EXPECT_EQ(end.Text(innerX + 4, kInnerY + 115, 10, 0), "File/Path:");
        }
        TearDown();
    }
}

TEST_F(FileSelGraphicsTest, LeavesThePictureAndTheSettingsAsTheyWere) {
    Files(cFolder, {"A.POI"});
    for (int x = 0; x < 640; x += 3) {
        graph::SetColor(x % 16);
        graph::Line(x, 0, 639 - x, 349);
    }
    graph::SetViewPort(10, 20, 300, 200, graph::Clip::Off);
    graph::MoveTo(7, 8);
    graph::SetColor(5);
    graph::SetFillPattern({0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, 3);
    graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Vertical, 2);
    graph::SetTextJustify(graph::HorizJustify::Center, graph::VertJustify::Top);
    graph::SetLineStyle(graph::LineStyle::Dashed, 0xFFFF, graph::LineThickness::Thick);
    graph::SetWriteMode(graph::WriteMode::Xor);
    const Picture before = Picture::Take();

    EXPECT_TRUE(Select({"Tab", "x", "Enter"}));
    EXPECT_EQ(result, "C:\\X");
    EXPECT_EQ(Picture::Take().pixels, before.pixels);
    const graph::ViewPort view = graph::GetViewSettings();
    EXPECT_EQ(view.x1, 10);
    EXPECT_EQ(view.y2, 200);
    EXPECT_EQ(view.clip, graph::Clip::Off);
    EXPECT_EQ(graph::GetX(), 7);
    EXPECT_EQ(graph::GetY(), 8);
    EXPECT_EQ(graph::GetColor(), 5);
    EXPECT_EQ(graph::GetFillSettings().pattern, graph::FillStyle::User);
    EXPECT_EQ(graph::GetFillSettings().colour, 3);
    EXPECT_EQ(graph::GetFillPattern()[1], 0x42);
    EXPECT_EQ(graph::GetTextSettings().direction, graph::TextDirection::Vertical);
    EXPECT_EQ(graph::GetTextSettings().charSize, 2);
    EXPECT_EQ(graph::GetTextSettings().horiz, graph::HorizJustify::Center);
    EXPECT_EQ(graph::GetTextSettings().vert, graph::VertJustify::Top);
    EXPECT_EQ(graph::GetLineSettings().lineStyle, graph::LineStyle::Dashed);
    EXPECT_EQ(graph::GetLineSettings().thickness, graph::LineThickness::Thick);
    EXPECT_EQ(graph::GetWriteMode(), graph::WriteMode::Xor);
}

TEST_F(FileSelGraphicsTest, NameEntryDrawsItsOwnCursor) {
    ASSERT_FALSE(Select({"Tab", "a", "b", "Left", "Ins", "Esc", "Esc"}));
    ASSERT_EQ(pictures.size(), 7u);
    const int nameX = kInnerX + 100 + 8 * 3 + 2;  // after the prefix "C:\"
    const int baseline = kInnerY + 115;
    EXPECT_EQ(pictures[1].Text(80 + (484 - 8 * 38 - 6) / 2, 242, 38, 0),
              "\x1A,\x1B,Home,End,Ins,Del,BkSpace,Enter,Esc");
    EXPECT_EQ(pictures[1].Text(kInnerX + 100, baseline, 3, 0), "C:\\");
    EXPECT_EQ(pictures[1].At(nameX, baseline - 5), 0);  // insert mode: a black cell at the cursor
    EXPECT_EQ(pictures[3].Text(nameX, baseline, 2, 0), "AB");
    EXPECT_EQ(pictures[4].Text(nameX, baseline, 1, 0), "A");
    EXPECT_EQ(pictures[4].Text(nameX + 8, baseline, 1, 7), "B");  // the character under the cursor
    EXPECT_EQ(pictures[4].At(nameX + 8 - 1, baseline - 9), 0);
    // Overwrite mode: a line under the character cell instead.
    EXPECT_EQ(pictures[5].At(nameX + 8 - 1, baseline - 9), 15);
    for (int x = nameX + 7; x <= nameX + 15; ++x) {
        EXPECT_EQ(pictures[5].At(x, baseline), 0) << x;
    }
    EXPECT_EQ(pictures[5].At(nameX + 16, baseline), 15);
    // Escape: the path field and the list's help come back.
    EXPECT_EQ(pictures[6].Text(kInnerX + 100, baseline, 47, 0), "C:\\*.*");
    EXPECT_EQ(pictures[6].Text(80 + 35, 242, 51, 0), "Cursor,Home,End,PgUp,PgDn,^A..^Z,A..Z,Tab,Enter,Esc");
}

// Pointing, the pixels of a slot's bar select it and a second click opens
// it; a click on a drive letter changes the drive.
TEST_F(FileSelGraphicsTest, PointerHitsSlotsAndDrivesByPixel) {
    platform::mouse::SetMode(platform::mouse::PointerMode::Pointing);
    input::keyInput.mousePresent = true;
    NumberedFiles(cFolder, 20);
    Files(MountFolder('E'), {"E.PAR"});
    const auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    // Slot 9 (F010) at the bar's last pixels; the gap before slot 16 is no slot.
    Script("click left " + at(SlotX(9) + 104, SlotBaseline(9)) + "\nclick left " + at(SlotX(16) - 5, SlotBaseline(16)) +
           "\nticks 10\nclick left " + at(SlotX(9) - 2, SlotBaseline(9) - 10) + "\n");
    String79 dir = "C:\\", pat = "*.*";
    EXPECT_TRUE(filesel::SelectFileGraphics("Poincare Maps", dir, pat, result));
    EXPECT_EQ(result, "C:\\F010");
    // Drive E is the fifth letter of the drive column.
    Script("click left " + at(kInnerX + 10, kInnerY + 4 * 11 + 30) + "\nkey Enter\n");
    EXPECT_TRUE(filesel::SelectFileGraphics("Poincare Maps", dir, pat, result));
    EXPECT_EQ(result, "E:\\E.PAR");
}

TEST_F(FileSelGraphicsTest, KeepsItsOwnRecentlyUsedDirectories) {
    NumberedFiles(cFolder + "/TEXT", 5);
    NumberedFiles(cFolder + "/MAPS", 5);
    String79 dir = "C:\\TEXT", pat = "*.*", textResult;
    Feed({"Esc"});
    filesel::SelectFileText("Load", dir, pat, textResult);
    ASSERT_FALSE(Select({"Esc"}, ""));
    EXPECT_EQ(shown, "C:\\");  // not where the text dialog was
    ASSERT_FALSE(Select({"Enter", "Down", "Down", "Esc"}, ""));
    ASSERT_TRUE(Select({"Enter"}, ""));
    EXPECT_EQ(result, "C:\\MAPS\\F002");
    dir = "";
    Feed({"Down", "Enter"});
    EXPECT_TRUE(filesel::SelectFileText("Load", dir, pat, textResult));
    EXPECT_EQ(textResult, "C:\\TEXT\\F001");
}

// The folder shown vanishes while the dialog is open. Entering one of its
// directories shows the drive's current directory instead; choosing one of
// its files gives the name. The screen is put back either way.
TEST_F(FileSelGraphicsTest, AFolderThatVanishesWhileShown) {
    struct Case {
        std::vector<std::string> keys;  // after the folder is gone
        bool chosen;
        const char* result;
        const char* directory;
    };
    const Case cases[] = {
        {{"Down", "Enter", "Esc"}, false, "", "C:\\"},  // into OLD
        {{"Down", "Down", "Enter"}, true, "C:\\MAPS\\B.POI", "C:\\MAPS\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        Files(cFolder + "/MAPS/OLD", {"A.POI"});
        Files(cFolder + "/MAPS", {"B.POI"});
        filesel::InitFileSelectorGraphics();
        const Picture before = Picture::Take();
        const std::string gone = cFolder + "/MAPS";
        Feed(c.keys, [gone](size_t next) {
            if (next == 0) {
                std::filesystem::remove_all(gone);
            }
        });
        String79 dir = "C:\\MAPS", pat = "*.*";
        result = "";
        EXPECT_EQ(filesel::SelectFileGraphics("Poincare Maps", dir, pat, result), c.chosen);
        EXPECT_EQ(result.str(), c.result);
        EXPECT_EQ(dir.str(), c.directory);
        EXPECT_EQ(Picture::Take().pixels, before.pixels);
    }
}

TEST(FileSelGraphicsColours, FromTheLargestColourNumber) {
    const filesel::GraphColours full = filesel::ChooseColours(15);
    EXPECT_EQ(full.background, 15);
    EXPECT_EQ(full.titleBar, 12);
    EXPECT_EQ(full.fileUnderCursor, 7);
    EXPECT_EQ(full.helpBackground, 11);
    // Two colours: directories look like files, the cursor is inverted.
    const filesel::GraphColours two = filesel::ChooseColours(1);
    EXPECT_EQ(two.background, 1);
    EXPECT_EQ(two.directory, two.text);
    EXPECT_EQ(two.currentDrive, two.text);
    EXPECT_EQ(two.fileUnderCursor, two.background);
    EXPECT_EQ(two.directoryUnderCursor, two.background);
    EXPECT_EQ(two.cursorBackground, two.text);
    EXPECT_EQ(two.titleBar, 1);
    EXPECT_EQ(two.helpBackground, 1);
}

}  // namespace
