// Hardcopies of the graphics screen on the printer port: the entry that
// finds the drawn part of the screen and chooses the printer kind, the
// print buffer, and the two raster printers, a LaserJet (PCL raster
// graphics) and an Epson-compatible matrix printer (ESC/P 8-pin bit
// images). Both print the picture turned by 90 degrees, the screen's right
// edge at the top of the paper; colour 0 stays white, every other colour is
// black. Printer errors are left in the run-time I/O result for the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/dos/text_file.h"
#include "platform/heap/heap.h"
#include "platform/short_string.h"

namespace graphics {

inline constexpr uint16_t kPrintBufferBytes = 4096;

struct HardcopySettings {
    platform::String79 printerName = "LPT1";  // DOS device or file that gets all hardcopy output
    uint16_t printBufferSize = 0;             // kPrintBufferBytes once taken, 0 without a buffer
    std::optional<platform::heap::Block> printBuffer;
    bool monochrome = false;  // set by the caller around every Hardcopy
};

inline HardcopySettings hardcopySettings;

// Only the bounding box of the pixels that are not colour 0 is printed.
inline constexpr bool cropToDrawing = true;

// Module start: takes the print buffer from the heap if its largest free
// block is larger than the buffer; otherwise the size is 0 and the matrix
// and PostScript hardcopies fail with code 8.
void InitPrintBuffer();

enum class PrinterKind : int16_t { LaserJet = 0, Matrix = 1, PostScript = 2 };

// Prints the drawn part of the screen; a kind outside the three prints
// nothing. Viewport, colour, write mode and styles are as before.
void Hardcopy(PrinterKind kind);

// The bounding box of the pixels that are not colour 0 inside the
// rectangle (corners in any order); the single point (x1, y1) when there
// are none. Without a print buffer large enough for a line's image the
// scans stop at once, so the whole rectangle counts as drawn.
void FindDrawnArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t& left, int16_t& top, int16_t& right,
                   int16_t& bottom);

void LaserJetHardcopy(int16_t left, int16_t top, int16_t right, int16_t bottom);
void MatrixHardcopy(int16_t left, int16_t top, int16_t right, int16_t bottom);

// Shared by the printer kinds: the print buffer from byte offset on becomes
// the file's output buffer when that part is larger than the 128 bytes a
// text file has of its own.
void InstallOutputBuffer(platform::dos::TextFile& file, size_t offset);
// A printer or file error is pending; it stays in the I/O result.
bool OutputFailed();

}  // namespace graphics
