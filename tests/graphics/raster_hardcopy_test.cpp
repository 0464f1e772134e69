// The drawn area, the print buffer and the LaserJet and matrix printer
// streams, byte for byte.
#include "graphics/raster_hardcopy.h"

#include <cerrno>

#include "graphics/hardcopy_fixture.h"
#include "platform/dos/io_result.h"
#include "platform/heap/heap.h"
#include "platform/host/file_io.h"

namespace {

namespace graph = platform::graph;
namespace dos = platform::dos;
using graphics::PrinterKind;

const std::string ESC = "\x1B";
const std::string kLaserHeader350 =
    ESC + "E\r" + ESC + "&l0.48C" + ESC + "&k1.6H" + ESC + "*t150R" + ESC + "&a64C" + ESC + "*r1A";
const std::string kLaserTrailer = ESC + "*rB\r\f" + ESC + "E";
const std::string kMatrixHeader = ESC + "@" + ESC + "!" + std::string(1, '\0') + ESC + "3\x18\r";
const std::string kMatrixTrailer = "\r" + ESC + "@\n";

std::string Bytes(std::initializer_list<int> values) {
    std::string text;
    for (const int v : values) {
        text += char(v);
    }
    return text;
}

std::string Repeat(int value, size_t count) { return std::string(count, char(value)); }

std::string RasterRow(const std::string& bytes) { return ESC + "*b" + std::to_string(bytes.size()) + "W" + bytes; }

std::string Graphics(const std::string& bytes) {
    return ESC + "Z" + Bytes({int(bytes.size() & 0xFF), int(bytes.size() >> 8)}) + bytes;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

struct Area {
    int16_t left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const Area&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Area& a) {
        return os << "(" << a.left << ", " << a.top << ")-(" << a.right << ", " << a.bottom << ")";
    }
};

Area Find(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Area a;
    graphics::FindDrawnArea(x1, y1, x2, y2, a.left, a.top, a.right, a.bottom);
    return a;
}

using RasterTest = HardcopyTest;

TEST_F(RasterTest, TheDrawnAreaIsTheBoxOfThePixelsThatAreNotBlack) {
    EXPECT_EQ(Find(0, 0, 639, 349), (Area{0, 0, 0, 0}));
    EXPECT_EQ(Find(300, 200, 20, 10), (Area{20, 10, 20, 10}));  // corners ordered, nothing drawn
    graph::PutPixel(100, 50, 3);
    EXPECT_EQ(Find(0, 0, 639, 349), (Area{100, 50, 100, 50}));
    graph::PutPixel(639, 349, 8);
    graph::PutPixel(7, 120, 1);
    EXPECT_EQ(Find(639, 349, 0, 0), (Area{7, 50, 639, 349}));
    EXPECT_EQ(Find(50, 0, 600, 300), (Area{100, 50, 100, 50}));  // only inside the rectangle

    // Without a print buffer every scan stops at its start.
    graphics::hardcopySettings.printBuffer.reset();
    graphics::hardcopySettings.printBufferSize = 0;
    EXPECT_EQ(Find(0, 0, 639, 349), (Area{0, 0, 639, 349}));
}

TEST_F(RasterTest, ThePrintBufferIsTakenOnlyFromALargerFreeBlock) {
    platform::heap::Configure(4096);
    graphics::InitPrintBuffer();
    EXPECT_EQ(graphics::hardcopySettings.printBufferSize, 0);
    EXPECT_FALSE(graphics::hardcopySettings.printBuffer);
    platform::heap::Configure(5000);
    graphics::InitPrintBuffer();
    EXPECT_EQ(graphics::hardcopySettings.printBufferSize, 4096);
    EXPECT_EQ(platform::heap::MemAvail(), 5000u - 4096u);
}

TEST_F(RasterTest, LaserJetSendsEachColumnFromTheRightAndOddColumnsTwice) {
    graph::PutPixel(100, 50, 4);
    graph::PutPixel(101, 50, 15);
    graph::PutPixel(101, 52, 1);
    graph::PutPixel(103, 55, 2);  // the area is 100..103 x 50..55: six pixels, two bytes a column
    const auto screen = Framebuffer();
    graphics::Hardcopy(PrinterKind::LaserJet);
    ASSERT_EQ(dos::IoResult(), 0);
    EXPECT_EQ(Framebuffer(), screen);
    const std::string expected = kLaserHeader350 +                                                  //
                                 RasterRow(Bytes({0x00, 0x30})) + RasterRow(Bytes({0x00, 0x30})) +  // x 103
                                 RasterRow("") +                                                    // x 102
                                 RasterRow(Bytes({0xCC})) + RasterRow(Bytes({0xCC})) +              // x 101
                                 RasterRow(Bytes({0xC0})) +                                         // x 100
                                 kLaserTrailer;
    EXPECT_EQ(Job(), expected);
    ASSERT_EQ(SpoolFiles().size(), 1u);
    EXPECT_EQ(SpoolFiles()[0].extension(), ".pcl");
}

TEST_F(RasterTest, LaserJetRasterRowsPerDrawingWidth) {
    graph::SetColor(1);
    graph::Line(200, 100, 209, 100);
    graphics::Hardcopy(PrinterKind::LaserJet);
    const std::string job350 = Job();
    EXPECT_EQ(Occurrences(job350, ESC + "*b1W\xC0"), 15u);  // two columns make three rows
    std::filesystem::remove_all(spool);

    // A 480-line screen sends every column twice, with the other line spacing.
    StartGraphics(graph::kVga, graph::kVgaHi);
    graph::SetColor(1);
    graph::Line(200, 100, 209, 100);
    graphics::Hardcopy(PrinterKind::LaserJet);
    const std::string job480 = Job();
    EXPECT_EQ(Occurrences(job480, ESC + "*b1W\xC0"), 20u);
    EXPECT_EQ(job480.substr(0, 11), ESC + "E\r" + ESC + "&l0.64C");
}

TEST_F(RasterTest, AnEmptyScreenIsThePixelAtTheOrigin) {
    graphics::Hardcopy(PrinterKind::LaserJet);
    EXPECT_EQ(Job(), kLaserHeader350 + RasterRow("") + kLaserTrailer);
    std::filesystem::remove_all(spool);
    graphics::Hardcopy(PrinterKind::Matrix);
    EXPECT_EQ(Job(), kMatrixHeader + "\r\n" + kMatrixTrailer);
}

TEST_F(RasterTest, MatrixBandsHaveEightPinsAndTheLastBandIsCutAtTheLeft) {
    graph::PutPixel(20, 10, 1);
    graph::PutPixel(12, 10, 2);
    graph::PutPixel(13, 11, 3);
    graph::PutPixel(9, 12, 5);
    // Pins 0x1A in band 20's last row: Ctrl-Z reaches the printer in raw mode.
    graph::PutPixel(17, 12, 6);
    graph::PutPixel(16, 12, 6);
    graph::PutPixel(14, 12, 6);
    const auto screen = Framebuffer();
    graph::SetViewPort(30, 30, 100, 100, graph::Clip::On);  // the whole screen is printed all the same
    graphics::Hardcopy(PrinterKind::Matrix);
    ASSERT_EQ(dos::IoResult(), 0);
    EXPECT_EQ(Framebuffer(), screen);
    EXPECT_EQ(graph::GetViewSettings().x1, 30);
    // Area 9..20 x 10..12; each row is five columns at 240 dots per inch.
    const std::string band20 = Repeat(0x80, 5) + Repeat(0x01, 5) + Repeat(0x1A, 5);  // pixels 13..20
    const std::string band12 = Repeat(0x80, 5) + Repeat(0x00, 5) + Repeat(0x10, 5);  // pixels 9..12, shifted up
    EXPECT_EQ(Job(), kMatrixHeader + Graphics(band20) + "\r\n" + Graphics(band12) + "\r\n" + kMatrixTrailer);
    ASSERT_EQ(SpoolFiles().size(), 1u);
    EXPECT_EQ(SpoolFiles()[0].extension(), ".prn");
}

TEST_F(RasterTest, MatrixLongRunsOfBlankRowsBecomeSpaces) {
    // Band 93..100: rows 0, 20, 30, 80. Band 85..92: row 12.
    for (const int y : {0, 20, 30, 80}) {
        graph::PutPixel(100, y, 1);
    }
    graph::PutPixel(92, 12, 1);
    graphics::Hardcopy(PrinterKind::Matrix);
    const std::string lit = Repeat(0x80, 5);
    // 95 zero bytes: the first replaced run needs one space and gets three
    // (72 bytes), 23 stay. 45 bytes would be only one space, fewer than the
    // eight a later run needs, so they stay. 245 bytes give ten spaces.
    const std::string band100 = Graphics(lit) + "   " + Graphics(Repeat(0, 23) + lit + Repeat(0, 45) + lit) +
                                std::string(10, ' ') + Graphics(Repeat(0, 5) + lit);
    // A line that starts with 60 zero bytes: two spaces, then the remaining 12.
    const std::string band92 = "  " + Graphics(Repeat(0, 12) + lit);
    EXPECT_EQ(Job(), kMatrixHeader + band100 + "\r\n" + band92 + "\r\n" + kMatrixTrailer);
}

TEST_F(RasterTest, WithoutAPrintBufferOnlyTheLaserJetPrintsAndThenTheWholeScreen) {
    graphics::hardcopySettings.printBuffer.reset();
    graphics::hardcopySettings.printBufferSize = 0;
    graph::PutPixel(101, 50, 1);
    graphics::Hardcopy(PrinterKind::Matrix);
    EXPECT_EQ(dos::IoResult(), dos::kNotEnoughMemory);
    graphics::Hardcopy(PrinterKind::PostScript);
    EXPECT_EQ(dos::IoResult(), dos::kNotEnoughMemory);
    EXPECT_TRUE(SpoolFiles().empty());

    graphics::Hardcopy(PrinterKind::LaserJet);
    EXPECT_EQ(dos::IoResult(), 0);
    const std::string job = Job();
    EXPECT_EQ(Occurrences(job, ESC + "*b"), 960u);   // 640 columns, 320 of them odd
    EXPECT_EQ(Occurrences(job, ESC + "*b13W"), 2u);  // the odd column 101 reaches down to y 50
}

TEST_F(RasterTest, APrinterThatIsNotReadyLeavesItsErrorAndTheScreen) {
    ASSERT_FALSE(platform::printer::Configure("none", spool));
    graph::SetColor(4);
    graph::Line(10, 10, 300, 200);
    graph::SetViewPort(5, 5, 400, 300, graph::Clip::On);
    const auto screen = Framebuffer();
    for (const PrinterKind kind : {PrinterKind::LaserJet, PrinterKind::Matrix, PrinterKind::PostScript}) {
        graphics::Hardcopy(kind);
        EXPECT_NE(dos::IoResult(), 0) << int(kind);
        EXPECT_EQ(Framebuffer(), screen);
        EXPECT_EQ(graph::GetViewSettings().x1, 5);
        EXPECT_EQ(graph::GetViewSettings().clip, graph::Clip::On);
    }
    EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(RasterTest, AWriteErrorDuringTheFirstColumnEndsTheHardcopy) {
    // A disk file as the printer, with a small output buffer, so that the
    // first column fills it and the write fails like a full disk.
    graphics::hardcopySettings.printerName = "C:\\HARDCOPY.PCL";
    graphics::hardcopySettings.printBufferSize = 130;
    graph::SetColor(2);
    graph::Bar(50, 0, 120, 349);
    graph::SetColor(6);
    graph::SetWriteMode(graph::WriteMode::Copy);
    const auto screen = Framebuffer();
    platform::host::InjectFault(platform::host::FileCall::Write, ENOSPC);
    for (const PrinterKind kind : {PrinterKind::LaserJet, PrinterKind::PostScript}) {
        graphics::Hardcopy(kind);
        EXPECT_EQ(dos::IoResult(), dos::kDiskWriteError) << int(kind);
        EXPECT_EQ(Framebuffer(), screen) << int(kind);
        EXPECT_EQ(graph::GetColor(), 6);
        EXPECT_EQ(graph::GetWriteMode(), graph::WriteMode::Copy);
    }
    platform::host::ClearFaults();
    EXPECT_FALSE(std::filesystem::exists(cFolder + "/HARDCOPY.PCL"));
}

TEST_F(RasterTest, AnUnknownKindPrintsNothing) {
    graph::PutPixel(1, 1, 1);
    graphics::Hardcopy(PrinterKind(3));
    EXPECT_EQ(dos::IoResult(), 0);
    EXPECT_TRUE(SpoolFiles().empty());
}

}  // namespace
