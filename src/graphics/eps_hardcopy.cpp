// The Encapsulated PostScript document: header comments, the prolog with
// the run-length decoder, the placement on the page and the image rows.
#include "graphics/eps_hardcopy.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "graphics/graph_state.h"
#include "graphics/raster_hardcopy.h"
#include "platform/clock/clock.h"
#include "platform/dos/environment.h"
#include "platform/dos/io_result.h"
#include "platform/dos/text_file.h"
#include "platform/graph/graph.h"

namespace graphics {
namespace graph = platform::graph;
namespace dos = platform::dos;
namespace {

constexpr size_t kBlockBytes = 128;

// The decoder of the run-length code: a header of 128 or more gives
// header - 127 literal bytes, a smaller one header + 1 copies of the byte
// after it.
constexpr std::string_view kProlog[] = {
    "20 dict begin    % create new dictionary on dict stack",
    "",
    "% run length encoded image",
    "/rlemapimage {",
    "  /buffer 1 string def",
    "  /block  384 string def",
    "",
    "  { currentfile buffer readhexstring pop",
    "    /bcount exch 0 get store",
    "    bcount 128 ge",
    "    % non-compressed block",
    "    { 0 1 bcount 128 sub",
    "      { currentfile buffer readhexstring pop pop",
    "        block exch buffer putinterval",
    "      } for",
    "      block  0  bcount 127 sub  getinterval",
    "    }",
    "",
    "    % compressed block",
    "    { currentfile buffer readhexstring pop pop",
    "      0 1 bcount { block exch buffer putinterval } for",
    "      block 0 bcount 1 add getinterval",
    "    } ifelse",
    "  }",
    "  image",
    "} bind def",
    "",
    "",
    "%%EndProlog",
    "",
    "%%Page: 1 1",
    "",
    "/oldstate save def    % save current state",
    "",
};

constexpr std::string_view kTrailer[] = {
    "", "oldstate restore    % restore original state", "", "showpage", "", "%%Trailer",
    "", "end    % pop dictionary from dict stack",
};

std::string Num(long value) { return std::to_string(value); }

// Nearest integer, ties to even.
long NInt(double value) { return std::lrint(value); }

// One decimal, halves rounded away from zero.
std::string OneDecimal(double value) {
    const long long tenths = std::llround(value * 10.0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Size of the picture on the page, in points.
struct Placement {
    long wL = 0, hL = 0;  // landscape
    long wP = 0, hP = 0;  // portrait
};

// A4 (595 x 842 points) less one-inch margins leaves 451 x 698 points, upper
// edge at 770. The scale is the whole screen's, so a cropped picture keeps
// its size on the screen.
Placement PlacePicture(int w, int h) {
    int xAsp = 0;
    int yAsp = 0;
    graph::GetAspectRatio(xAsp, yAsp);
    const double aspect = double(xAsp) / double(yAsp);
    const double columns = graph::GetMaxX() + 1;
    const double rows = graph::GetMaxY() + 1;
    const double sL = std::min(698.0 / columns, aspect * 451.0 / rows);
    const double sP = std::min(451.0 / columns, aspect * 698.0 / rows);
    Placement p;
    p.wL = NInt(w * sL);
    p.hL = NInt(h * sL * yAsp / xAsp);
    p.wP = NInt(w * sP);
    p.hP = NInt(h * sP * yAsp / xAsp);
    return p;
}

void WriteHeader(dos::TextFile& file, int w, int h, const Placement& p) {
    const platform::clock::DateTime now = platform::clock::Now();
    const std::string name(hardcopySettings.printerName.view());
    const std::string lines[] = {
        "%!PS-Adobe-2.0 EPSF-1.2",
        "%%Title: " + name,
        "%%Creator: UsrCoord.PSHardcopy (double pendulum teaching simulator)",
        "%%CreationDate: " + Num(now.day) + "." + Num(now.month) + "." + Num(now.year) + ", " + Num(now.hour) + ":" +
            Num(now.minute) + ":" + Num(now.second),
        "%%For: " + platform::dos::ProgramPath(),
        "%%Pagersize: A4",
        "%%Pages: 1",
        "%landscape mode:",
        "%%BoundingBox: 72 " + Num(770 - p.wL) + " " + Num(72 + p.hL) + " 770",
        "%portrait mode:",
        "%% %BoundingBox: 72 " + Num(770 - p.hP) + " " + Num(72 + p.wP) + " 770",
        "%%DocumentFonts:",
        "%%EndComments",
        "",
    };
    for (const std::string& line : lines) {
        dos::WriteLine(file, line);
    }
    for (const std::string_view line : kProlog) {
        dos::WriteLine(file, line);
    }
    const std::string placement[] = {
        "%landscape mode:",
        Num(72 + p.hL) + " " + Num(770 - p.wL) + " translate    % set image position",
        "90 rotate",
        Num(p.wL) + " " + Num(p.hL) + " scale    % set image size",
        "",
        "%portrait mode:",
        "%72 " + Num(770 - p.hP) + " translate    % set image position",
        "%" + Num(p.wP) + " " + Num(p.hP) + " scale    % set image size",
        "",
        Num(w) + " " + Num(h) + " 1    % image dimensions  bits/pixel",
        "[" + Num(w) + " 0 0 " + Num(h) + " 0 0]    % norm transformation",
        "rlemapimage",
        "",
    };
    for (const std::string& line : placement) {
        dos::WriteLine(file, line);
    }
}

// The rows from the bottom up, one line of hexadecimal digits each; a bit is
// 1 for colour 0 (white paper). A progress line in XOR lies on the row
// written last while the next is read.
void WriteImage(dos::TextFile& file, RunLengthEncoder& encoder, std::string& digits, int left, int top, int right,
                int bottom) {
    const GraphStateSaver saved;
    graph::SetColor(graph::GetMaxColor());
    graph::SetWriteMode(graph::WriteMode::Xor);
    for (int y = bottom; y >= top; --y) {
        if (y + 1 <= bottom) {
            graph::Line(left, y + 1, right, y + 1);
        }
        uint8_t byte = 0;
        int bits = 0;
        bool white = false;
        for (int x = left; x <= right; ++x) {
            white = graph::GetPixel(x, y) == 0;
            byte = uint8_t(byte << 1 | (white ? 1 : 0));
            if (++bits == 8) {
                encoder.Feed(byte);
                byte = 0;
                bits = 0;
            }
        }
        // A last byte is filled up with copies of the row's last pixel.
        if (bits > 0) {
            for (; bits < 8; ++bits) {
                byte = uint8_t(byte << 1 | (white ? 1 : 0));
            }
            encoder.Feed(byte);
        }
        encoder.Flush();
        dos::WriteLine(file, digits);
        digits.clear();
        if (y + 1 <= bottom) {
            graph::Line(left, y + 1, right, y + 1);
        }
        if (OutputFailed()) {
            break;
        }
    }
}

}  // namespace

void RunLengthEncoder::Feed(uint8_t byte) {
    ++raw_;
    if (repeating_) {
        if (byte == pending_[0]) {
            ++count_;
        } else {
            WriteBlock();
            pending_[0] = byte;
            count_ = 1;
        }
    } else if (count_ >= 2 && pending_[count_ - 1] == byte && pending_[count_ - 2] == byte) {
        count_ -= 2;
        if (count_ > 0) {
            WriteBlock();
        }
        repeating_ = true;
        pending_[0] = byte;
        count_ = 3;
    } else {
        pending_[count_++] = byte;
    }
    if (count_ == kBlockBytes) {
        WriteBlock();
    }
}

void RunLengthEncoder::Flush() {
    if (count_ > 0) {
        WriteBlock();
    }
}

// Writes the pending block in its mode and starts empty in literal mode.
void RunLengthEncoder::WriteBlock() {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto put = [this](uint8_t value) {
        digits_ += kHex[value >> 4];
        digits_ += kHex[value & 0x0F];
    };
    const size_t data = repeating_ ? 1 : count_;
    put(uint8_t(repeating_ ? count_ - 1 : 128 + count_ - 1));
    for (size_t i = 0; i < data; ++i) {
        put(pending_[i]);
    }
    compressed_ += uint32_t(1 + data);
    count_ = 0;
    repeating_ = false;
}

void PSHardcopy(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    HardcopySettings& settings = hardcopySettings;
    if (settings.printBufferSize < kBlockBytes || !settings.printBuffer) {
        dos::SetIoResult(dos::kNotEnoughMemory);
        return;
    }
    dos::TextFile file;
    dos::Assign(file, settings.printerName.view());
    InstallOutputBuffer(file, kBlockBytes);
    dos::Rewrite(file);
    if (OutputFailed()) {
        return;
    }
    dos::WriteLine(file, "%!");
    if (OutputFailed()) {
        dos::Close(file);
        return;
    }
    // Opened again: a disk file starts afresh with the header, a printer has
    // had its "%!" line.
    dos::Rewrite(file);

    const int w = right - left + 1;
    const int h = bottom - top + 1;
    WriteHeader(file, w, h, PlacePicture(w, h));
    std::string digits;
    RunLengthEncoder encoder({settings.printBuffer->data(), kBlockBytes}, digits);
    WriteImage(file, encoder, digits, left, top, right, bottom);
    if (!OutputFailed()) {
        const double percent = double(encoder.compressedBytes()) * 100.0 / double(encoder.rawBytes());
        dos::WriteLine(file, "");
        dos::WriteLine(file, "% raster data size: " + Num(long(encoder.rawBytes())) + " Bytes,  compressed: " +
                                 Num(long(encoder.compressedBytes())) + " Bytes (" + OneDecimal(percent) + " %)");
        for (const std::string_view line : kTrailer) {
            dos::WriteLine(file, line);
        }
    }
    dos::Close(file);
}

}  // namespace graphics
