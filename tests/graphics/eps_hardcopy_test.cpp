// The Encapsulated PostScript hardcopy: the run-length code, the document's
// comments and placement, the image rows decoded back, and Ghostscript's
// rendering of the document compared with the screen.
#include "graphics/eps_hardcopy.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "graphics/hardcopy_fixture.h"
#include "platform/clock/clock.h"
#include "platform/dos/io_result.h"

namespace {

namespace graph = platform::graph;
namespace dos = platform::dos;
using graphics::PrinterKind;

// Runs one row through a fresh encoder and returns the hex digits it wrote. The 128 bytes of
// pending match the longest literal block. The last block stays open until Flush, so the digits
// and both byte counts are read only after it. When compressed is given it receives the count of
// encoded bytes, which is half the number of digits.
std::string Encode(const std::vector<uint8_t>& row, uint32_t* compressed = nullptr) {
    std::array<uint8_t, 128> pending{};
    std::string digits;
    graphics::RunLengthEncoder encoder(pending, digits);
    for (const uint8_t b : row) {
        encoder.Feed(b);
    }
    encoder.Flush();
    EXPECT_EQ(encoder.rawBytes(), row.size());
    if (compressed) {
        *compressed = encoder.compressedBytes();
    }
    return digits;
}

std::vector<uint8_t> Same(uint8_t value, size_t count) { return std::vector<uint8_t>(count, value); }

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Neighbouring bytes always differ, so the encoder finds no run and must write literals. Byte 128
// has the value 0x80, which is why the 129-byte case ends in 8080: a header for one literal, then
// the byte itself.
std::vector<uint8_t> Counting(size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        bytes.push_back(uint8_t(i));
    }
    return bytes;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t b : bytes) {
        text += std::string{kHex[b >> 4], kHex[b & 15]};
    }
    return text;
}

// A header below 0x80 repeats the next byte header + 1 times, and one from 0x80 up announces
// header - 127 literal bytes. So 4FFF is 80 times FF, and 80010202 is the literal 01 followed by
// three times 02. A run needs at least three equal bytes; two stay literal.
TEST(RunLengthEncoderTest, BlockRules) {
    struct Case {
        const char* name;
        std::vector<uint8_t> row;
        std::string digits;
    };
    // In the last case the 127 counting bytes and the first AA fill a literal block of 128. Only
    // two AA are left, too few for a run, so they follow as the literal 81AAAA.
    const Case cases[] = {
        {"all-white row of 640 pixels", Same(0xFF, 80), "4FFF"},
        {"130 equal bytes: repeat 128, literal 2", Same(0xFF, 130), "7FFF81FFFF"},
        {"literal 1 before a run of 3", {0x01, 0x02, 0x02, 0x02}, "80010202"},
        {"two different bytes", {0x01, 0x02}, "810102"},
        {"one byte", {0x05}, "8005"},
        {"two equal bytes stay literal", {0x07, 0x07}, "810707"},
        {"a row that ends in a run", {0x01, 0x02, 0x03, 0x03, 0x03, 0x03}, "8101020303"},
        {"run, literal, run", {9, 9, 9, 9, 1, 2, 2, 2}, "030980010202"},
        {"literal of 128 is one full block", Counting(128), "FF" + Hex(Counting(128))},
        {"literal of 129 starts a second block", Counting(129), "FF" + Hex(Counting(128)) + "8080"},
        {"a literal block fills up before a run can start", Join(Counting(127), Same(0xAA, 3)),
         "FF" + Hex(Counting(127)) + "AA" + "81AAAA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.row), c.digits) << c.name;
    }
    uint32_t compressed = 0;
    // The five bytes are 7F FF for the repeat of 128 and 81 FF FF for the two literals.
    Encode(Same(0xFF, 130), &compressed);
    EXPECT_EQ(compressed, 5u);
}

// The image of a document: the rows as the decoder reads them back,
// bottom row first.
struct Document {
    // Held without their CR LF. The tests address them by fixed zero-based index: the header is 0
    // to 13, the placement starts at 48 and the image rows at 61.
    std::vector<std::string> lines;
    std::vector<std::vector<uint8_t>> rows;
};

// Splits the document at CR LF, then decodes the hex lines of the image into unpacked rows. Text
// after the last CR LF is reported as a test failure and dropped.
Document Parse(const std::string& text) {
    Document doc;
    std::string line;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF at the end";
            break;
        }
        doc.lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    size_t i = 0;
    // The whole line must equal the operator's name, so a line that merely contains it does not
    // start the image.
    while (i < doc.lines.size() && doc.lines[i] != "rlemapimage") {
        ++i;
    }
    // Skips the operator and the empty line after it; the next empty line ends the image. Without
    // an operator line i is already past the end and the rows stay empty.
    for (i += 2; i < doc.lines.size() && !doc.lines[i].empty(); ++i) {
        const std::string& hex = doc.lines[i];
        std::vector<uint8_t> bytes;
        for (size_t k = 0; k + 1 < hex.size(); k += 2) {
            bytes.push_back(uint8_t(std::stoi(hex.substr(k, 2), nullptr, 16)));
        }
        std::vector<uint8_t> row;
        for (size_t k = 0; k < bytes.size();) {
            const int header = bytes[k++];
            // Reverses the encoder's blocks: 81 gives two literal bytes, 04 gives five copies of
            // the next one. A block cut short makes at() throw instead of reading past the line.
            if (header >= 128) {
                for (int n = 0; n < header - 127; ++n) {
                    row.push_back(bytes.at(k++));
                }
            } else {
                row.insert(row.end(), size_t(header + 1), bytes.at(k++));
            }
        }
        doc.rows.push_back(row);
    }
    return doc;
}

class EpsTest : public HardcopyTest {
protected:
    void SetUp() override {
        HardcopyTest::SetUp();
        // A fixed virtual clock makes the CreationDate line predictable. Day, month and time
        // appear there without leading zeros: 5.3.1994, 9:7:30.
        platform::clock::Configure(platform::clock::DateTime{1994, 3, 5, 9, 7, 30}, platform::clock::Pace::Virtual);
    }

    // The rows of the document against the screen's area, bottom row first;
    // a bit is 1 for colour 0.
    static void ExpectImageMatchesScreen(const Document& doc, int left, int top, int right, int bottom) {
        // Reads the live screen, so it must run before anything else is drawn. Pixels are packed
        // eight to a byte with the leftmost in the highest bit. Padding bits after the right edge
        // are not compared.
        const int w = right - left + 1;
        ASSERT_EQ(doc.rows.size(), size_t(bottom - top + 1));
        int mismatches = 0;
        for (int y = bottom; y >= top; --y) {
            const std::vector<uint8_t>& row = doc.rows[size_t(bottom - y)];
            ASSERT_EQ(row.size(), size_t((w + 7) / 8)) << "row " << y;
            for (int x = left; x <= right; ++x) {
                const int i = x - left;
                const bool white = (row[size_t(i / 8)] >> (7 - i % 8)) & 1;
                mismatches += white != (graph::GetPixel(x, y) == 0) ? 1 : 0;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
};

TEST_F(EpsTest, CommentsPlacementAndTrailer) {
    graph::SetFillStyle(graph::FillStyle::Solid, 4);
    graph::Bar(100, 60, 139, 79);  // 40 x 20 pixels
    graphics::Hardcopy(PrinterKind::PostScript);
    ASSERT_EQ(dos::IoResult(), 0);
    const Document doc = Parse(Job());
    ASSERT_EQ(SpoolFiles().size(), 1u);
    EXPECT_EQ(SpoolFiles()[0].extension(), ".eps");
    ASSERT_GT(doc.lines.size(), 71u);
    const std::vector<std::string> header(doc.lines.begin(), doc.lines.begin() + 14);
    // The landscape image is 38 points long and 26 wide, turned by 90 degrees: the box runs from
    // 72 to 72 + 26 = 98 across and from 770 - 38 = 732 to 770 up. The portrait variant, 28 by 19,
    // is written only as comments.
    const std::vector<std::string> expectedHeader = {
        "%!PS-Adobe-2.0 EPSF-1.2",
        "%%Title: LPT1",
        "%%Creator: UsrCoord.PSHardcopy (double pendulum teaching simulator)",
        "%%CreationDate: 5.3.1994, 9:7:30",
        "%%For: Z:\\PENDULUM.EXE",
        "%%Pagersize: A4",
        "%%Pages: 1",
        "%landscape mode:",
        "%%BoundingBox: 72 732 98 770",
        "%portrait mode:",
        "%% %BoundingBox: 72 751 100 770",
        "%%DocumentFonts:",
        "%%EndComments",
        "",
    };
    EXPECT_EQ(header, expectedHeader);
    EXPECT_EQ(doc.lines[14], "20 dict begin    % create new dictionary on dict stack");
    const std::vector<std::string> tail(doc.lines.begin() + 48, doc.lines.end());
    std::vector<std::string> expectedTail = {
        "%landscape mode:",
        "98 732 translate    % set image position",
        "90 rotate",
        "38 26 scale    % set image size",
        "",
        "%portrait mode:",
        "%72 751 translate    % set image position",
        "%28 19 scale    % set image size",
        "",
        "40 20 1    % image dimensions  bits/pixel",
        "[40 0 0 20 0 0]    % norm transformation",
        "rlemapimage",
        "",
    };
    // Each row of 40 pixels is 5 bytes, encoded as 2. Over 20 rows that makes the 100 and 40
    // bytes, 40.0 %, in the size comment.
    expectedTail.insert(expectedTail.end(), 20, "0400");  // five black bytes a row
    const std::vector<std::string> end = {
        "", "% raster data size: 100 Bytes,  compressed: 40 Bytes (40.0 %)",
        "", "oldstate restore    % restore original state",
        "", "showpage",
        "", "%%Trailer",
        "", "end    % pop dictionary from dict stack",
    };
    expectedTail.insert(expectedTail.end(), end.begin(), end.end());
    EXPECT_EQ(tail, expectedTail);
}

TEST_F(EpsTest, AWholeSquarePixelScreenFillsTheShortSideOfThePage) {
    StartGraphics(graph::kVga, graph::kVgaHi);  // 640 x 480, xAsp = yAsp
    // Two opposite corner pixels are enough to stretch the drawn area over the whole screen.
    graph::PutPixel(0, 0, 1);
    graph::PutPixel(639, 479, 1);
    graphics::Hardcopy(PrinterKind::PostScript);
    const Document doc = Parse(Job());
    ASSERT_GT(doc.lines.size(), 60u);
    // 523 is 72 + 451 and 169 is 770 - 601; in portrait 432 is 770 - 338.
    EXPECT_EQ(doc.lines[8], "%%BoundingBox: 72 169 523 770");
    EXPECT_EQ(doc.lines[10], "%% %BoundingBox: 72 432 523 770");
    EXPECT_EQ(doc.lines[49], "523 169 translate    % set image position");
    EXPECT_EQ(doc.lines[51], "601 451 scale    % set image size");
    EXPECT_EQ(doc.lines[54], "%72 432 translate    % set image position");
    EXPECT_EQ(doc.lines[55], "%451 338 scale    % set image size");
    EXPECT_EQ(doc.lines[57], "640 480 1    % image dimensions  bits/pixel");
    // The bottom row comes first, the top row last.
    ASSERT_EQ(doc.rows.size(), 480u);
    // 4EFF stands for 79 white bytes. The remaining byte holds the corner pixel: FE has its lowest
    // bit black for x = 639, 7F its highest for x = 0.
    EXPECT_EQ(doc.lines[61], "4EFF80FE");
    EXPECT_EQ(doc.lines[61 + 479], "807F4EFF");
}

TEST_F(EpsTest, ImageRowsDecodeToTheScreen) {
    graph::SetColor(1);
    graph::Line(100, 10, 540, 10);  // 441 pixels: 56 bytes, the last with one pixel
    graph::SetColor(14);
    graph::Circle(300, 60, 40);
    graph::Rectangle(120, 30, 200, 90);
    graph::SetColor(7);
    graph::OutTextXY(220, 100, "Phi");
    graph::PutPixel(101, 110, 9);
    // Taken before the hardcopy to show that printing leaves the screen unchanged, which the later
    // pixel comparison also relies on.
    const auto screen = Framebuffer();
    graphics::Hardcopy(PrinterKind::PostScript);
    ASSERT_EQ(dos::IoResult(), 0);
    EXPECT_EQ(Framebuffer(), screen);
    const Document doc = Parse(Job());
    ExpectImageMatchesScreen(doc, 100, 10, 540, 110);
    // A failed ASSERT inside the helper returns only from the helper, so the count is asserted
    // here again before back() and front() are used.
    ASSERT_EQ(doc.rows.size(), 101u);
    // The last byte is filled with copies of the row's last pixel.
    EXPECT_EQ(doc.rows.back()[55], 0x00);   // row 10: pixel 540 black
    EXPECT_EQ(doc.rows.front()[55], 0xFF);  // row 110: pixel 540 white
}

// Where Ghostscript is, or empty.
std::string FindGhostscript() {
    const char* path = std::getenv("PATH");
    // An unset PATH gives no folders and so an empty result. Empty entries are skipped, and the
    // first folder with an executable gs wins.
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/gs";
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

TEST_F(EpsTest, GhostscriptRendersTheScreensDrawnArea) {
    const std::string gs = FindGhostscript();
    // A missing Ghostscript fails the test; it is not skipped.
    ASSERT_FALSE(gs.empty()) << "Ghostscript (gs) is needed for this test: apt-get install ghostscript";

    graph::SetColor(4);
    // This rectangle encloses everything drawn after it, so its corners are the area that the
    // document must cover.
    graph::Rectangle(30, 20, 300, 200);
    graph::SetColor(15);
    graph::Circle(160, 110, 60);
    graph::SetColor(1);
    graph::Line(30, 200, 300, 20);
    graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Horizontal, 2);
    graph::OutTextXY(60, 150, "Hardcopy");
    graphics::Hardcopy(PrinterKind::PostScript);
    ASSERT_EQ(dos::IoResult(), 0);
    const std::string text = Job();
    ASSERT_EQ(SpoolFiles().size(), 1u);
    const std::string eps = SpoolFiles()[0].string();
    const std::string pbm = cFolder + "/render.pbm";
    // 216 dots per inch: three device pixels a point.
    const std::string command = gs + " -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pbmraw -r216 -sOutputFile='" +
                                pbm + "' '" + eps + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream in(pbm, std::ios::binary);
    std::string magic;
    std::getline(in, magic);
    ASSERT_EQ(magic, "P4");
    while (in.peek() == '#') {
        in.ignore(1 << 16, '\n');  // comment lines
    }
    int width = 0, height = 0;
    in >> width >> height;
    // Takes exactly the one whitespace byte that ends the header. Skipping more could swallow
    // image bytes that happen to have a whitespace value.
    in.get();
    const size_t stride = size_t((width + 7) / 8);
    std::vector<uint8_t> bits(stride * size_t(height));
    in.read(reinterpret_cast<char*>(bits.data()), std::streamsize(bits.size()));
    ASSERT_TRUE(in);

    // The landscape placement: the screen's x runs up the page, its y from
    // right to left; the bounding box is 72, 770 - wL, 72 + hL, 770.
    const int left = 30, top = 20, right = 300, bottom = 200;
    const int w = right - left + 1, h = bottom - top + 1;
    const Document doc = Parse(text);
    // The operands of the landscape scale line: the image's length and width in points.
    int wL = 0, hL = 0;
    std::istringstream(doc.lines[51]) >> wL >> hL;
    ASSERT_EQ(doc.lines[8], "%%BoundingBox: 72 " + std::to_string(770 - wL) + " " + std::to_string(72 + hL) + " 770");
    // The image lies on its side, so the bitmap's width comes from hL and its height from wL, at
    // three pixels a point.
    EXPECT_EQ(width, 3 * hL);
    EXPECT_EQ(height, 3 * wL);
    int mismatches = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // Samples the centre of each screen pixel, which keeps u and v strictly between 0 and
            // 1. For the top left pixel (30, 20) u is about 0.002 and v about 0.997, which lands
            // near the left edge and the bottom of the bitmap.
            const double u = (x - left + 0.5) / w;    // across the image, in its own units
            const double v = (bottom - y + 0.5) / h;  // up the image
            const int column = int((hL - v * hL) * 3);
            const int row = int((wL - u * wL) * 3);
            // In a PBM bitmap a set bit is black, the reverse of the document's own image bits.
            const bool black = (bits[size_t(row) * stride + size_t(column / 8)] >> (7 - column % 8)) & 1;
            mismatches += black != (graph::GetPixel(x, y) != 0) ? 1 : 0;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
