// The hardcopy entry, the search for the drawn area, the print buffer and
// the LaserJet and matrix printer streams.
#include "graphics/raster_hardcopy.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/eps_hardcopy.h"
#include "graphics/graph_state.h"
#include "platform/dos/io_result.h"
#include "platform/dos/ioctl.h"
#include "platform/graph/graph.h"

namespace graphics {
namespace graph = platform::graph;
namespace dos = platform::dos;
namespace {

constexpr char kEsc = '\x1B';

// The matrix printer keeps one print line in the first bytes of the print
// buffer and needs at least kMatrixLineBytes of it.
constexpr uint16_t kMatrixLineBytes = 1920;
constexpr size_t kMatrixOutputOffset = 1944;

std::span<uint8_t> PrintBuffer() {
    HardcopySettings& settings = hardcopySettings;
    if (!settings.printBuffer) {
        return {};
    }
    return {settings.printBuffer->data(), settings.printBufferSize};
}

// The line at a scan position: the row y = position over x = from..to, or
// the column x = position over y = from..to.
enum class Scan { Rows, Columns };
struct ScanLine {
    int x1, y1, x2, y2;
};
ScanLine LineAt(Scan scan, int position, int from, int to) {
    return scan == Scan::Rows ? ScanLine{from, position, to, position} : ScanLine{position, from, position, to};
}

// A line is blank when its image holds only zero bytes after the four
// header bytes, that is, when every pixel is colour 0. The data of an image
// is a whole number of 4-byte words.
bool LineIsBlank(const ScanLine& line) {
    const std::span<uint8_t> buffer = PrintBuffer();
    graph::GetImage(line.x1, line.y1, line.x2, line.y2, buffer);
    const size_t words = (graph::ImageSize(line.x1, line.y1, line.x2, line.y2) - 4) / 4;
    uint32_t any = 0;
    for (size_t i = 0; i < words; ++i) {
        uint32_t word = 0;
        std::memcpy(&word, buffer.data() + 4 + 4 * i, 4);
        any |= word;
    }
    return any == 0;
}

// Moves from first towards last (step +1 or -1) while the line at the
// position is blank and the position has not passed last; returns where it
// stopped. When a line's image does not fit the print buffer the scan stays
// at its start.
int ScanLines(Scan scan, int first, int last, int step, int from, int to) {
    const ScanLine start = LineAt(scan, first, from, to);
    if (graph::ImageSize(start.x1, start.y1, start.x2, start.y2) > PrintBuffer().size()) {
        return first;
    }
    int position = first;
    while ((step > 0 ? position <= last : position >= last) && LineIsBlank(LineAt(scan, position, from, to))) {
        position += step;
    }
    return position;
}

// The printer file of the raster kinds: in raw mode when it is a device, so
// that every byte reaches the printer unchanged.
class RasterChannel {
public:
    // False when the open failed; the error is in the I/O result.
    bool Open(size_t outputOffset) {
        dos::Assign(file_, hardcopySettings.printerName.view());
        InstallOutputBuffer(file_, outputOffset);
        dos::Rewrite(file_);
        if (OutputFailed()) {
            return false;
        }
        info_ = dos::GetDeviceInfo(file_.handle);
        if (info_ & dos::kIsDevice) {
            dos::SetDeviceInfo(file_.handle, uint16_t(info_ | dos::kRawMode));
        }
        return true;
    }

    void Send(std::string_view bytes) { dos::Write(file_, bytes); }
    void Send(std::span<const uint8_t> bytes) {
        Send(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // The device gets its previous mode back on every way out, also after a
    // failed header, and the file is closed; a pending error stays.
    void Close() {
        if (info_ & dos::kIsDevice) {
            dos::SetDeviceInfo(file_.handle, info_);
        }
        dos::Close(file_);
    }

private:
    dos::TextFile file_;
    uint16_t info_ = 0;
};

// Progress lines are drawn in XOR over the screen while it is read.
class ProgressLines {
public:
    ProgressLines() {
        graph::SetColor(graph::GetMaxColor());
        graph::SetWriteMode(graph::WriteMode::Xor);
    }

private:
    GraphStateSaver saved_;
};

// The column printed last gets a line while the next one is read; drawn
// again, the line is gone.
void ToggleColumnLine(int x, int right, int top, int bottom) {
    if (x + 1 <= right) {
        graph::Line(x + 1, top, x + 1, bottom);
    }
}

// ESC "*b" count "W" and the bytes, without the trailing zero bytes.
void SendRasterRow(RasterChannel& channel, std::span<const uint8_t> row) {
    size_t count = row.size();
    while (count > 0 && row[count - 1] == 0) {
        --count;
    }
    channel.Send(std::string{kEsc} + "*b" + std::to_string(count) + "W");
    channel.Send(row.first(count));
}

// ESC "Z" (240 dots per inch) with the count low byte first; a piece with
// no bytes is not sent.
void SendGraphicsPiece(RasterChannel& channel, std::span<const uint8_t> piece) {
    if (piece.empty()) {
        return;
    }
    const char count[2] = {char(piece.size() & 0xFF), char(piece.size() >> 8)};
    channel.Send(std::string{kEsc} + "Z" + std::string(count, 2));
    channel.Send(piece);
}

// One print line of the matrix printer. Runs of zero bytes become spaces
// (one space is 24 dots at 240 dots per inch): the first run that is
// replaced needs one space's worth, every later one eight, so that short
// gaps stay in the graphics.
void SendPrintLine(RasterChannel& channel, std::span<const uint8_t> line) {
    size_t end = line.size();
    while (end > 0 && line[end - 1] == 0) {
        --end;
    }
    size_t pieceStart = 0;
    size_t position = 0;
    size_t minimum = 1;
    while (position < end) {
        if (line[position] != 0) {
            ++position;
            continue;
        }
        size_t runEnd = position;
        while (runEnd < end && line[runEnd] == 0) {
            ++runEnd;
        }
        const size_t spaces = (runEnd - position) / 24;
        if (spaces >= minimum) {
            SendGraphicsPiece(channel, line.subspan(pieceStart, position - pieceStart));
            channel.Send(std::string(spaces, ' '));
            position += spaces * 24;
            pieceStart = position;
            minimum = 8;
        } else {
            position = runEnd;
        }
    }
    SendGraphicsPiece(channel, line.subspan(pieceStart, end - pieceStart));
}

}  // namespace

void InitPrintBuffer() {
    HardcopySettings& settings = hardcopySettings;
    settings.printBuffer.reset();
    settings.printBufferSize = 0;
    if (platform::heap::MaxAvail() > kPrintBufferBytes) {
        settings.printBuffer = platform::heap::Block::Take(kPrintBufferBytes);
        if (settings.printBuffer) {
            settings.printBufferSize = kPrintBufferBytes;
        }
    }
}

void InstallOutputBuffer(dos::TextFile& file, size_t offset) {
    const size_t size = hardcopySettings.printBufferSize;
    if (size > offset && size - offset > 128) {
        dos::SetTextBuf(file, size - offset);
    }
}

bool OutputFailed() {
    const int code = dos::IoResult();
    dos::SetIoResult(code);
    return code != 0;
}

void Hardcopy(PrinterKind kind) {
    const graph::ViewPort viewport = graph::GetViewSettings();
    const int maxX = graph::GetMaxX();
    const int maxY = graph::GetMaxY();
    graph::SetViewPort(0, 0, maxX, maxY, graph::Clip::Off);
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = int16_t(maxX);
    int16_t bottom = int16_t(maxY);
    if (cropToDrawing) {
        FindDrawnArea(0, 0, int16_t(maxX), int16_t(maxY), left, top, right, bottom);
    }
    switch (kind) {
    case PrinterKind::LaserJet:
        LaserJetHardcopy(left, top, right, bottom);
        break;
    case PrinterKind::Matrix:
        MatrixHardcopy(left, top, right, bottom);
        break;
    case PrinterKind::PostScript:
        PSHardcopy(left, top, right, bottom);
        break;
    }
    graph::SetViewPort(viewport.x1, viewport.y1, viewport.x2, viewport.y2, viewport.clip);
}

void FindDrawnArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t& left, int16_t& top, int16_t& right,
                   int16_t& bottom) {
    const int xa = std::min(x1, x2);
    const int xb = std::max(x1, x2);
    const int ya = std::min(y1, y2);
    const int yb = std::max(y1, y2);
    std::span<uint8_t> buffer = PrintBuffer();
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});

    const int firstRow = ScanLines(Scan::Rows, ya, yb, +1, xa, xb);
    if (firstRow > yb) {
        left = right = int16_t(xa);
        top = bottom = int16_t(ya);
        return;
    }
    const int lastRow = ScanLines(Scan::Rows, yb, firstRow, -1, xa, xb);
    const int firstColumn = ScanLines(Scan::Columns, xa, xb, +1, firstRow, lastRow);
    const int lastColumn = ScanLines(Scan::Columns, xb, firstColumn, -1, firstRow, lastRow);
    top = int16_t(firstRow);
    bottom = int16_t(lastRow);
    left = int16_t(firstColumn);
    right = int16_t(lastColumn);
}

void LaserJetHardcopy(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    RasterChannel channel;
    if (!channel.Open(0)) {
        return;
    }
    // Reset; vertical motion index, horizontal motion index, 150 dots per
    // inch, 64 columns of 1/75 inch from the left, raster graphics at the
    // cursor.
    const bool tall = graph::GetMaxY() > 350;
    channel.Send(std::string{kEsc} + "E\r" + kEsc + "&l" + (tall ? "0.64" : "0.48") + "C" + kEsc + "&k1.6H" + kEsc +
                 "*t150R" + kEsc + "&a" + std::to_string(64) + "C" + kEsc + "*r1A");
    if (OutputFailed()) {
        channel.Close();
        return;
    }
    {
        const ProgressLines progress;
        const int height = bottom - top + 1;
        std::vector<uint8_t> row(size_t((height + 3) / 4));
        for (int x = right; x >= left; --x) {
            ToggleColumnLine(x, right, top, bottom);
            std::fill(row.begin(), row.end(), uint8_t{0});
            for (int i = 0; i < height; ++i) {
                if (graph::GetPixel(x, top + i) != 0) {
                    row[size_t(i / 4)] |= uint8_t(0xC0 >> (2 * (i % 4)));
                }
            }
            SendRasterRow(channel, row);
            // On a 350-line screen two columns make three raster rows, which
            // corrects the pixel aspect of that mode.
            if (x % 2 != 0 || tall) {
                SendRasterRow(channel, row);
            }
            ToggleColumnLine(x, right, top, bottom);
            if (OutputFailed()) {
                break;
            }
        }
    }
    channel.Send(std::string{kEsc} + "*rB\r\f" + kEsc + "E");
    channel.Close();
}

void MatrixHardcopy(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (hardcopySettings.printBufferSize < kMatrixLineBytes) {
        dos::SetIoResult(dos::kNotEnoughMemory);
        return;
    }
    RasterChannel channel;
    if (!channel.Open(kMatrixOutputOffset)) {
        return;
    }
    // Each screen row becomes this many identical graphics columns.
    const int repeat = kMatrixLineBytes / graph::GetMaxY();
    // Reset, 10 characters per inch, line spacing 24/216 inch (8 pins).
    channel.Send(std::string{kEsc} + "@" + kEsc + "!" + '\0' + kEsc + "3" + '\x18' + "\r");
    if (OutputFailed()) {
        channel.Close();
        return;
    }
    {
        const ProgressLines progress;
        const std::span<uint8_t> line = PrintBuffer().first(size_t((bottom - top + 1) * repeat));
        for (int x = right; x >= left; x -= 8) {
            ToggleColumnLine(x, right, top, bottom);
            size_t at = 0;
            for (int y = top; y <= bottom; ++y) {
                // Pixel x on the top pin; a band cut at the left edge keeps
                // it there.
                uint8_t pins = 0;
                for (int k = 0; k < 8 && x - k >= left; ++k) {
                    if (graph::GetPixel(x - k, y) != 0) {
                        pins |= uint8_t(0x80 >> k);
                    }
                }
                std::fill_n(line.begin() + std::ptrdiff_t(at), repeat, pins);
                at += size_t(repeat);
            }
            SendPrintLine(channel, line);
            channel.Send("\r\n");
            ToggleColumnLine(x, right, top, bottom);
            if (OutputFailed()) {
                break;
            }
        }
    }
    channel.Send(std::string{"\r"} + kEsc + "@\n");
    channel.Close();
}

}  // namespace graphics
