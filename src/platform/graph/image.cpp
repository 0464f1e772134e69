// Get and put images in the four-plane layout.
#include "platform/graph/image.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graph/device.h"

namespace platform::graph {
namespace {

constexpr size_t kHeaderBytes = 4;
constexpr size_t kTrailerBytes = 2;

size_t RowBytes(long long width) { return size_t((width + 7) / 8); }

size_t DataBytes(long long width, long long height) { return 4 * RowBytes(width) * size_t(height); }

uint8_t Apply(PutOp op, uint8_t screen, uint8_t image) {
    switch (op) {
        case PutOp::Xor: return uint8_t(screen ^ image);
        case PutOp::Or: return uint8_t(screen | image);
        case PutOp::And: return uint8_t(screen & image);
        case PutOp::Not: return uint8_t(~image & 0x0F);
        case PutOp::Copy: break;
    }
    return image;
}

}  // namespace

size_t ImageSize(int x1, int y1, int x2, int y2) {
    const long long width = std::llabs((long long)x2 - x1) + 1;
    const long long height = std::llabs((long long)y2 - y1) + 1;
    return kHeaderBytes + DataBytes(width, height) + kTrailerBytes;
}

void GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> image) {
    if (!Ready()) return;
    const DeviceState& device = Device();
    const long long width = std::llabs((long long)x2 - x1) + 1;
    const long long height = std::llabs((long long)y2 - y1) + 1;
    if (width > 0x10000 || height > 0x10000 || image.size() < ImageSize(x1, y1, x2, y2)) {
        Fail(grError);
        return;
    }
    const video::Framebuffer& fb = video::Graphics();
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
            uint8_t planes[4] = {0, 0, 0, 0};
            for (int bit = 0; bit < 8; ++bit) {
                const long long column = (long long)group * 8 + bit;
                const long long x = left + column;
                if (column >= width) break;
                if (!rowOnScreen || x < 0 || x >= fb.width) continue;
                const uint8_t colour = pixels[x];
                const uint8_t mask = uint8_t(0x80 >> bit);
                for (int plane = 0; plane < 4; ++plane) {
                    if (colour & (1 << plane)) planes[plane] |= mask;
                }
            }
            for (size_t plane = 0; plane < 4; ++plane) out[plane * rowBytes + group] = planes[plane];
        }
    }
    out[0] = 0;
    out[1] = 0;
}

void PutImage(int x, int y, std::span<const uint8_t> image, PutOp op) {
    if (!Ready()) return;
    if (image.size() < kHeaderBytes || int(op) < 0 || int(op) > int(PutOp::Not)) {
        Fail(grError);
        return;
    }
    const long long width = (image[0] | (image[1] << 8)) + 1;
    const long long height = (image[2] | (image[3] << 8)) + 1;
    if (image.size() < kHeaderBytes + DataBytes(width, height)) {
        Fail(grError);
        return;
    }
    const Canvas canvas = DrawingCanvas(Device());
    const long long left = (long long)canvas.originX + x;
    const long long top = (long long)canvas.originY + y;
    const long long firstColumn = std::max(0LL, canvas.left - left);
    const long long lastColumn = std::min(width - 1, canvas.right - left);
    const long long firstRow = std::max(0LL, canvas.top - top);
    const long long lastRow = std::min(height - 1, canvas.bottom - top);
    const size_t rowBytes = RowBytes(width);
    for (long long row = firstRow; row <= lastRow; ++row) {
        const uint8_t* planes = image.data() + kHeaderBytes + size_t(row) * 4 * rowBytes;
        uint8_t* pixels = &canvas.At(0, top + row);
        for (long long column = firstColumn; column <= lastColumn; ++column) {
            const size_t group = size_t(column >> 3);
            const int shift = 7 - int(column & 7);
            const uint8_t colour = uint8_t(((planes[group] >> shift) & 1) | (((planes[rowBytes + group] >> shift) & 1) << 1) |
                                           (((planes[2 * rowBytes + group] >> shift) & 1) << 2) |
                                           (((planes[3 * rowBytes + group] >> shift) & 1) << 3));
            uint8_t& pixel = pixels[left + column];
            pixel = Apply(op, pixel, colour);
        }
    }
}

}  // namespace platform::graph
