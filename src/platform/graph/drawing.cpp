// Pixels, lines, rectangles, bars, circles and clearing.
#include "platform/graph/drawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/graph/device.h"
#include "platform/wide_integer.h"

namespace platform::graph {
namespace {

// Draws shapes given in viewport coordinates by moving them to absolute screen positions in 64-bit
// arithmetic and writing palette numbers through the shared canvas, which does the clipping. Lines
// and rectangles end in ThinLine or Band and obey the line pattern and the write mode; bars and
// viewport clearing go through FillRows, and circles plot their own pixels, both simply
// overwriting. The drawing and clearing calls ask Ready() first and do nothing when it refuses.
constexpr int kMaxRadius = 32767;

// There is no default case, so a style value outside the enumeration ends as a solid line, like
// Solid itself.
uint16_t LineBits(const LineSettings& line) {
    switch (line.lineStyle) {
    case LineStyle::Dotted:
        return 0xCCCC;
    case LineStyle::Center:
        return 0xFC78;
    case LineStyle::Dashed:
        return 0xF8F8;
    case LineStyle::UserBit:
        return line.pattern;
    case LineStyle::Solid:
        break;
    }
    return 0xFFFF;
}

// Index 0 tests the highest bit and the pattern repeats after 16 pixels: 0xF8F8 gives five pixels
// on and three off, twice over.
bool PatternBit(uint16_t pattern, long long index) { return (pattern & (0x8000u >> (index & 15))) != 0; }

// A one pixel wide line between absolute points. The pixels are found from
// the end with the smaller major coordinate, so both directions give the
// same pixels; the pattern starts at (x0, y0). Only the part of the major
// axis inside the canvas is walked, so far-off end points cost nothing.
void ThinLine(const Canvas& canvas, long long x0, long long y0, long long x1, long long y1, uint16_t pattern,
              uint8_t colour, WriteMode mode) {
    // From here a is the major axis, along which the line moves one pixel per step, and b the
    // minor one. A perfect diagonal counts as x-major.
    const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
    long long a0 = xMajor ? x0 : y0;
    long long b0 = xMajor ? y0 : x0;
    long long a1 = xMajor ? x1 : y1;
    long long b1 = xMajor ? y1 : x1;
    const bool reversed = a1 < a0;
    if (reversed) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    const long long n = a1 - a0;
    const long long minorStep = b1 < b0 ? -1 : 1;
    const long long minorLength = std::llabs(b1 - b0);
    const long long lo = xMajor ? canvas.left : canvas.top;
    const long long hi = xMajor ? canvas.right : canvas.bottom;
    // Steps are counted from a0, so the canvas edges become step numbers. An empty canvas or a
    // line wholly outside along this axis gives first > last. The minor axis is not cut here; Put
    // rejects those pixels one by one.
    const long long first = std::max(0LL, lo - a0);
    const long long last = std::min(n, hi - a0);
    if (first > last) {
        return;
    }
    // The minor offset of pixel i is i * minorLength / n rounded half up,
    // that is (2 i minorLength + n) div 2n, kept as quotient q and rest r.
    const long long twoN = 2 * n;
    long long q = 0;
    long long r = 0;
    // Starting at step first needs the quotient and rest that the skipped steps would have built
    // up. End points may lie almost 2^32 apart, so the doubled product can exceed 64 bits. With n
    // equal to 0 both ends coincide and there is nothing to divide by.
    if (n > 0) {
        // All three are at least 0, and the quotient is at most minorLength.
        const platform::Uint128 start =
            platform::Add(platform::ShiftLeft(platform::Multiply(std::uint64_t(first), std::uint64_t(minorLength)), 1),
                          std::uint64_t(n));
        std::uint64_t rest = 0;
        q = (long long)platform::Divide(start, std::uint64_t(twoN), rest);
        r = (long long)rest;
    }
    for (long long i = first; i <= last; ++i) {
        // After a swap the walk runs backwards, so counting from n keeps the pattern anchored at
        // the caller's starting point.
        if (PatternBit(pattern, reversed ? n - i : i)) {
            const long long a = a0 + i;
            const long long b = b0 + minorStep * q;
            if (xMajor) {
                canvas.Put(a, b, colour, mode);
            } else {
                canvas.Put(b, a, colour, mode);
            }
        }
        // One subtraction is enough because minorLength is at most n. From (0,0) to (4,2), twoN is
        // 8, r starts at 4 and grows by 4 each step, so y runs 0, 1, 1, 2, 2.
        r += 2 * minorLength;
        if (r >= twoN && n > 0) {
            r -= twoN;
            ++q;
        }
    }
}

// Absolute end points; a thick line is three thin ones side by side, offset
// across its major axis.
void DrawLine(const DeviceState& device, long long x0, long long y0, long long x1, long long y1) {
    const Canvas& canvas = DrawingCanvas(device);
    const uint16_t pattern = LineBits(device.line);
    const uint8_t colour = ColourNumber(device.colour);
    if (device.line.thickness == LineThickness::Normal) {
        ThinLine(canvas, x0, y0, x1, y1, pattern, colour, device.writeMode);
        return;
    }
    // This must be the same test as in ThinLine. The copies then differ only across the major
    // axis, so no pixel is shared between them and XOR does not cancel itself.
    const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
    for (int offset = -1; offset <= 1; ++offset) {
        const long long ox = xMajor ? 0 : offset;
        const long long oy = xMajor ? offset : 0;
        ThinLine(canvas, x0 + ox, y0 + oy, x1 + ox, y1 + oy, pattern, colour, device.writeMode);
    }
}

// A filled band of a thick outline, with the line pattern running along it.
void Band(const Canvas& canvas, long long left, long long top, long long right, long long bottom, bool horizontal,
          uint16_t pattern, uint8_t colour, WriteMode mode) {
    const long long y0 = std::max<long long>(top, canvas.top);
    const long long y1 = std::min<long long>(bottom, canvas.bottom);
    const long long x0 = std::max<long long>(left, canvas.left);
    const long long x1 = std::min<long long>(right, canvas.right);
    for (long long y = y0; y <= y1; ++y) {
        for (long long x = x0; x <= x1; ++x) {
            // The index counts from the unclipped edge, so clipping hides part of the pattern
            // without shifting it.
            if (PatternBit(pattern, horizontal ? x - left : y - top)) {
                canvas.Put(x, y, colour, mode);
            }
        }
    }
}

// The three pixel wide outline as non-overlapping bands, so that XOR draws
// every pixel once.
void ThickRectangle(const DeviceState& device, long long x1, long long y1, long long x2, long long y2) {
    const Canvas& canvas = DrawingCanvas(device);
    const uint16_t pattern = LineBits(device.line);
    const uint8_t colour = ColourNumber(device.colour);
    const WriteMode mode = device.writeMode;
    // Each edge covers one pixel on either side of its coordinate. At a distance of 2 or less the
    // top and bottom bands would touch the same rows, so one band covers both.
    if (y2 - y1 <= 2) {
        Band(canvas, x1 - 1, y1 - 1, x2 + 1, y2 + 1, true, pattern, colour, mode);
        return;
    }
    Band(canvas, x1 - 1, y1 - 1, x2 + 1, y1 + 1, true, pattern, colour, mode);
    Band(canvas, x1 - 1, y2 - 1, x2 + 1, y2 + 1, true, pattern, colour, mode);
    // At a distance of 3 the two bands meet exactly: y 10 to 13 gives rows 9-11 and 12-14, leaving
    // no rows for the sides.
    if (y2 - y1 <= 3) {
        return;
    }
    // The same merging for the sides: columns x1 + 1 and x2 - 1 would coincide or cross.
    if (x2 - x1 <= 2) {
        Band(canvas, x1 - 1, y1 + 2, x2 + 1, y2 - 2, false, pattern, colour, mode);
        return;
    }
    Band(canvas, x1 - 1, y1 + 2, x1 + 1, y2 - 2, false, pattern, colour, mode);
    Band(canvas, x2 - 1, y1 + 2, x2 + 1, y2 - 2, false, pattern, colour, mode);
}

void FillRows(const Canvas& canvas, long long left, long long top, long long right, long long bottom,
              const FillPattern& pattern, uint8_t colour) {
    const long long x0 = std::max<long long>(left, canvas.left);
    const long long x1 = std::min<long long>(right, canvas.right);
    const long long y0 = std::max<long long>(top, canvas.top);
    const long long y1 = std::min<long long>(bottom, canvas.bottom);
    // Must come before the count and the row address, since an empty range would turn into a huge
    // unsigned size.
    if (x0 > x1 || y0 > y1) {
        return;
    }
    const size_t count = size_t(x1 - x0 + 1);
    for (long long y = y0; y <= y1; ++y) {
        uint8_t* row = &canvas.At(x0, y);
        // The pattern is tied to absolute screen coordinates, not to the corner of the area, so
        // adjoining fills join without a seam. Clear bits are painted with colour 0 rather than
        // left alone.
        const uint8_t bits = pattern[size_t(y & 7)];
        // Rows of a single colour give the same pixels as the loop below, only faster.
        if (bits == 0xFF || bits == 0x00) {
            std::memset(row, bits ? colour : 0, count);
            continue;
        }
        for (size_t i = 0; i < count; ++i) {
            const long long x = x0 + (long long)i;
            row[i] = (bits & (0x80 >> (x & 7))) ? colour : 0;
        }
    }
}

}  // namespace

void PutPixel(int x, int y, int colour) {
    if (!Ready()) {
        return;
    }
    const Canvas& canvas = DrawingCanvas(Device());
    // Copy ignores the write mode, so a single pixel overwrites even while XOR is set for lines.
    canvas.Copy((long long)canvas.originX + x, (long long)canvas.originY + y, ColourNumber(colour));
}

// Does not ask Ready(), so the library's result stays as it was. The clip setting is ignored too:
// any point on the screen can be read, and one outside it gives 0.
int GetPixel(int x, int y) {
    const DeviceState& device = Device();
    const video::Framebuffer& fb = video::Graphics();
    const long long ax = (long long)device.viewport.x1 + x;
    const long long ay = (long long)device.viewport.y1 + y;
    if (ax < 0 || ay < 0 || ax >= fb.width || ay >= fb.height) {
        return 0;
    }
    return fb.pixels[size_t(ay) * size_t(fb.width) + size_t(ax)];
}

void Line(int x1, int y1, int x2, int y2) {
    if (!Ready()) {
        return;
    }
    const DeviceState& device = Device();
    const long long ox = device.viewport.x1;
    const long long oy = device.viewport.y1;
    DrawLine(device, ox + x1, oy + y1, ox + x2, oy + y2);
}

void Rectangle(int x1, int y1, int x2, int y2) {
    if (!Ready()) {
        return;
    }
    const DeviceState& device = Device();
    long long left = (long long)device.viewport.x1 + std::min(x1, x2);
    long long right = (long long)device.viewport.x1 + std::max(x1, x2);
    long long top = (long long)device.viewport.y1 + std::min(y1, y2);
    long long bottom = (long long)device.viewport.y1 + std::max(y1, y2);
    if (device.line.thickness == LineThickness::Thick) {
        ThickRectangle(device, left, top, right, bottom);
        return;
    }
    // Top and bottom take the corners; the sides only the pixels between.
    DrawLine(device, left, top, right, top);
    // A rectangle of one row is drawn once, and below, one of a single column gets one side; a
    // repeated line would erase itself under XOR.
    if (bottom > top) {
        DrawLine(device, left, bottom, right, bottom);
    }
    if (bottom - top > 1) {
        DrawLine(device, left, top + 1, left, bottom - 1);
        if (right > left) {
            DrawLine(device, right, top + 1, right, bottom - 1);
        }
    }
}

void Bar(int x1, int y1, int x2, int y2) {
    if (!Ready()) {
        return;
    }
    const DeviceState& device = Device();
    const Canvas& canvas = DrawingCanvas(device);
    // The corners may come in any order and both are included, so equal corners still fill one
    // pixel.
    FillRows(canvas, (long long)canvas.originX + std::min(x1, x2), (long long)canvas.originY + std::min(y1, y2),
             (long long)canvas.originX + std::max(x1, x2), (long long)canvas.originY + std::max(y1, y2),
             FillBits(device), ColourNumber(device.fill.colour));
}

void Circle(int x, int y, int radius) {
    if (!Ready() || radius < 0) {
        return;
    }
    const DeviceState& device = Device();
    const Canvas& canvas = DrawingCanvas(device);
    // With both radii capped, terms such as 4 * a2 * b2 stay near 4.6e18 and fit in 64 bits.
    const long long rx = std::min(radius, kMaxRadius);
    // The vertical radius is scaled by the aspect ratio, rounded half up, so the circle looks
    // round: radius 100 with xAsp 7292 and yAsp 10000 gives 73.
    const long long ry = std::min<long long>((rx * device.xAsp * 2 + device.yAsp) / (2LL * device.yAsp), kMaxRadius);
    const long long cx = (long long)canvas.originX + x;
    const long long cy = (long long)canvas.originY + y;
    const bool thick = device.line.thickness == LineThickness::Thick;
    const long long reach = thick ? 1 : 0;
    // A circle whose bounding box misses the canvas is dropped before its outline is walked; reach
    // allows for the extra pixel of a thick one.
    if (cx + rx + reach < canvas.left || cx - rx - reach > canvas.right || cy + ry + reach < canvas.top ||
        cy - ry - reach > canvas.bottom) {
        return;
    }
    const uint8_t colour = ColourNumber(device.colour);
    // Copy is used here because plot4 hits the points on the axes twice, and XOR would erase them
    // again.
    auto plot = [&](long long px, long long py) {
        canvas.Copy(px, py, colour);
        if (thick) {
            canvas.Copy(px - 1, py, colour);
            canvas.Copy(px + 1, py, colour);
            canvas.Copy(px, py - 1, colour);
            canvas.Copy(px, py + 1, colour);
        }
    };
    auto plot4 = [&](long long dx, long long dy) {
        plot(cx + dx, cy + dy);
        plot(cx - dx, cy + dy);
        plot(cx + dx, cy - dy);
        plot(cx - dx, cy - dy);
    };
    // With ry at 0 the steps below would plot only the centre, so the flat row is drawn directly.
    // Radius 0 gives a single dot, or a small cross when thick.
    if (rx == 0 || ry == 0) {
        for (long long dx = 0; dx <= rx; ++dx) {
            for (long long dy = 0; dy <= ry; ++dy) {
                plot4(dx, dy);
            }
        }
        return;
    }
    // Midpoint ellipse, all decision values scaled by 4 to stay integral:
    // first the part where the slope is below 1 (step in x), then the rest
    // (step in y).
    const long long a2 = rx * rx;
    const long long b2 = ry * ry;
    long long dx = 0;
    long long dy = ry;
    long long px = 0;
    long long py = 2 * a2 * ry;
    // px and py hold 2 * b2 * dx and 2 * a2 * dy. p is four times the ellipse equation at the
    // midpoint (dx + 1, dy - 1/2); negative means that point lies inside, so dy is kept.
    long long p = 4 * b2 - 4 * a2 * ry + a2;
    // With both radii 2, p starts at -12 and this part plots (0,2) and (1,2); the second part adds
    // (2,1) and (2,0).
    while (px < py) {
        plot4(dx, dy);
        ++dx;
        px += 2 * b2;
        if (p < 0) {
            p += 4 * (b2 + px);
        } else {
            --dy;
            py -= 2 * a2;
            p += 4 * (b2 + px - py);
        }
    }
    // The midpoint is now (dx + 1/2, dy - 1), so p is computed afresh instead of being carried
    // over.
    p = b2 * (2 * dx + 1) * (2 * dx + 1) - 4 * a2 * b2 + 4 * a2 * (dy - 1) * (dy - 1);
    while (dy >= 0) {
        plot4(dx, dy);
        --dy;
        py -= 2 * a2;
        // The test is the other way round here: a positive p puts the midpoint outside, so dx
        // stays and only dy moves.
        if (p > 0) {
            p += 4 * (a2 - py);
        } else {
            ++dx;
            px += 2 * b2;
            p += 4 * (a2 - py + px);
        }
    }
}

void ClearViewPort() {
    if (!Ready()) {
        return;
    }
    DeviceState& device = Device();
    // The viewport always lies on the screen; clearing ignores clipping.
    Canvas canvas = DrawingCanvas(device);
    // The canvas is a local copy, so widening it to the full viewport leaves the shared clipping
    // bounds as they were.
    canvas.left = device.viewport.x1;
    canvas.top = device.viewport.y1;
    canvas.right = device.viewport.x2;
    canvas.bottom = device.viewport.y2;
    const FillPattern empty{};
    FillRows(canvas, canvas.left, canvas.top, canvas.right, canvas.bottom, empty, 0);
    device.x = 0;
    device.y = 0;
}

void ClearDevice() {
    if (!Ready()) {
        return;
    }
    video::Framebuffer& fb = video::Graphics();
    // The whole screen is cleared whatever the viewport is, and the viewport itself is kept, so
    // the position below becomes its corner and not necessarily the screen's.
    std::fill(fb.pixels.begin(), fb.pixels.begin() + fb.width * fb.height, uint8_t(0));
    Device().x = 0;
    Device().y = 0;
}

}  // namespace platform::graph
