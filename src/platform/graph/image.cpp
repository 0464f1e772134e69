// Get and put images in the four-plane layout.
#include "platform/graph/image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/graph/device.h"

namespace platform::graph {
namespace {

// Converts rectangles of pixels between the framebuffer, which holds one byte per pixel, and
// planar images in the caller's buffer, working on groups of eight pixels. GetImage packs each
// group into one byte per plane with Gather. PutImage expands those bytes again through kSpread,
// combines them with the screen in Apply and writes only the part inside the canvas. ImageSize and
// both transfers share RowBytes and DataBytes, so they agree on the layout. The size checks come
// before any pixel data is moved.
constexpr size_t kHeaderBytes = 4;
constexpr size_t kTrailerBytes = 2;

// Rounds up to whole bytes: 8 pixels take 1 byte, 9 take 2.
size_t RowBytes(long long width) { return size_t((width + 7) / 8); }

// Each row holds four planes, so 10 x 3 pixels take 4 * 2 * 3 = 24 bytes.
size_t DataBytes(long long width, long long height) { return 4 * RowBytes(width) * size_t(height); }

// Eight pixels are handled as one 64-bit word, one colour number per byte,
// the leftmost pixel in the lowest byte.
static_assert(std::endian::native == std::endian::little);
// The lowest bit of each of the eight pixels; multiplied by 0x0F it becomes a mask of all four
// colour bits.
constexpr uint64_t kLowBits = 0x0101010101010101;

// One bit of each byte, gathered into a plane byte with the leftmost pixel in
// bit 7: the multiplier moves bit 8i to bit 63 - i, and no two partial
// products meet, so nothing carries.
uint8_t Gather(uint64_t bits) { return uint8_t((bits * 0x8040201008040201) >> 56); }

// The reverse: each bit of a plane byte into the low bit of its pixel's byte.
constexpr std::array<uint64_t, 256> kSpread = [] {
    std::array<uint64_t, 256> table{};
    for (size_t value = 0; value < 256; ++value) {
        for (int i = 0; i < 8; ++i) {
            // Bit 7 belongs to pixel 0, which is the lowest byte: value 0xA0 has pixels 0 and 2
            // set and gives 0x010001.
            if (value & (0x80u >> i)) {
                table[value] |= uint64_t(1) << (8 * i);
            }
        }
    }
    return table;
}();

// The operations are purely bitwise, so nothing passes between bytes and the same code serves
// eight pixels or a single one.
uint64_t Apply(PutOp op, uint64_t screen, uint64_t image) {
    switch (op) {
    case PutOp::Xor:
        return screen ^ image;
    case PutOp::Or:
        return screen | image;
    case PutOp::And:
        return screen & image;
    case PutOp::Not:
        // The screen is ignored here, and the mask keeps the result a colour number: image colour
        // 5 becomes 10.
        return ~image & (kLowBits * 0x0F);
    case PutOp::Copy:
        break;
    }
    return image;
}

}  // namespace

size_t ImageSize(int x1, int y1, int x2, int y2) {
    // The corners may come in either order and both count. Widening before the subtraction keeps
    // extreme coordinates from overflowing: (0, 0) to (9, 2) is 10 x 3 and needs 4 + 24 + 2 = 30
    // bytes.
    const long long width = std::llabs((long long)x2 - x1) + 1;
    const long long height = std::llabs((long long)y2 - y1) + 1;
    return kHeaderBytes + DataBytes(width, height) + kTrailerBytes;
}

void GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> image) {
    if (!Ready()) {
        return;
    }
    const DeviceState& device = Device();
    const long long width = std::llabs((long long)x2 - x1) + 1;
    const long long height = std::llabs((long long)y2 - y1) + 1;
    // The header stores width - 1 and height - 1 in 16 bits each, so 65536 is the largest size it
    // can express.
    if (width > 0x10000 || height > 0x10000 || image.size() < ImageSize(x1, y1, x2, y2)) {
        Fail(GraphCode::Error);
        return;
    }
    const video::Framebuffer& fb = video::Graphics();
    // Only the viewport's origin matters here; pixels outside the viewport but on the screen are
    // read as they are.
    const long long left = (long long)device.viewport.x1 + std::min(x1, x2);
    const long long top = (long long)device.viewport.y1 + std::min(y1, y2);
    image[0] = uint8_t(width - 1);
    image[1] = uint8_t((width - 1) >> 8);
    image[2] = uint8_t(height - 1);
    image[3] = uint8_t((height - 1) >> 8);
    const size_t rowBytes = RowBytes(width);
    uint8_t* out = image.data() + kHeaderBytes;
    for (long long row = 0; row < height; ++row, out += 4 * rowBytes) {
        const long long y = top + row;
        const bool rowOnScreen = y >= 0 && y < fb.height;
        const uint8_t* pixels = fb.pixels.data() + (rowOnScreen ? size_t(y) * size_t(fb.width) : 0);
        for (size_t group = 0; group < rowBytes; ++group) {
            const long long x = left + (long long)group * 8;
            // The last group may be short: width 10 gives groups of 8 and 2. The bytes of the
            // missing pixels stay zero, and so do the padding bits in each plane.
            const long long count = std::min<long long>(8, width - (long long)group * 8);
            uint8_t eight[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            // The whole group is copied at once when it lies on the screen; a group that crosses
            // an edge is tested pixel by pixel.
            if (rowOnScreen && x >= 0 && x + count <= fb.width) {
                std::memcpy(eight, pixels + x, size_t(count));
            } else if (rowOnScreen) {
                for (long long i = 0; i < count; ++i) {
                    if (x + i >= 0 && x + i < fb.width) {
                        eight[i] = pixels[x + i];
                    }
                }
            }
            uint64_t colours = 0;
            std::memcpy(&colours, eight, 8);
            for (size_t plane = 0; plane < 4; ++plane) {
                // The shift brings the plane's bit to the bottom of each byte, and the mask drops
                // the bits that slid in from the next pixel.
                out[plane * rowBytes + group] = Gather((colours >> plane) & kLowBits);
            }
        }
    }
    // The loop has moved out past the last row, so it now points at the trailer.
    out[0] = 0;
    out[1] = 0;
}

void PutImage(int x, int y, std::span<const uint8_t> image, PutOp op) {
    if (!Ready()) {
        return;
    }
    if (image.size() < kHeaderBytes || int(op) < 0 || int(op) > int(PutOp::Not)) {
        Fail(GraphCode::Error);
        return;
    }
    const long long width = (image[0] | (image[1] << 8)) + 1;
    const long long height = (image[2] | (image[3] << 8)) + 1;
    // The trailing bytes are not required: a 10 x 3 image is accepted from 28 bytes on.
    if (image.size() < kHeaderBytes + DataBytes(width, height)) {
        Fail(GraphCode::Error);
        return;
    }
    const Canvas& canvas = DrawingCanvas(Device());
    const long long left = (long long)canvas.originX + x;
    const long long top = (long long)canvas.originY + y;
    // Clipping is done in image coordinates: with left at -3 and canvas.left at 0, drawing starts
    // at column 3. If nothing is visible, last is below first and the loops do not run.
    const long long firstColumn = std::max(0LL, canvas.left - left);
    const long long lastColumn = std::min(width - 1, canvas.right - left);
    const long long firstRow = std::max(0LL, canvas.top - top);
    const long long lastRow = std::min(height - 1, canvas.bottom - top);
    const size_t rowBytes = RowBytes(width);
    for (long long row = firstRow; row <= lastRow; ++row) {
        const uint8_t* planes = image.data() + kHeaderBytes + size_t(row) * 4 * rowBytes;
        uint8_t* pixels = &canvas.At(0, top + row);  // clipping keeps left + column on the row
        for (long long column = firstColumn; column <= lastColumn;) {
            const size_t group = size_t(column >> 3);
            // Each table entry uses only bit 0 of a byte, so shifting by the plane number rebuilds
            // the colour numbers without overlap.
            const uint64_t colours = kSpread[planes[group]] | kSpread[planes[rowBytes + group]] << 1 |
                                     kSpread[planes[2 * rowBytes + group]] << 2 |
                                     kSpread[planes[3 * rowBytes + group]] << 3;
            const long long groupStart = (long long)group * 8;
            // Eight bytes are written together only if the group is entirely inside the clipped
            // range; otherwise pixels beyond the edge would change.
            if (column == groupStart && groupStart + 7 <= lastColumn) {
                uint64_t screen = 0;
                std::memcpy(&screen, pixels + left + groupStart, 8);
                screen = Apply(op, screen, colours);
                std::memcpy(pixels + left + groupStart, &screen, 8);
                column += 8;
                continue;
            }
            for (; column <= lastColumn && column < groupStart + 8; ++column) {
                const int shift = int(8 * (column - groupStart));
                uint8_t& pixel = pixels[left + column];
                // The final mask matters for PutOp::Not, whose result has bits set in the upper
                // bytes too.
                pixel = uint8_t(Apply(op, pixel, (colours >> shift) & 0xFF) & 0xFF);
            }
        }
    }
}

}  // namespace platform::graph
