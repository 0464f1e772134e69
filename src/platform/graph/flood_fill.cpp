// Scan-line flood fill with its own stack of seeds and a mark per pixel of
// the viewport (border pixels are marked from the start), so that it ends
// even where the fill colour or pattern equals the area's own colours. The
// buffers are kept between fills.
#include "platform/graph/flood_fill.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graph/device.h"

namespace platform::graph {
namespace {

// Position within the viewport's bounds.
struct Seed {
    int x;
    int y;
};

struct FillBuffers {
    std::vector<uint8_t> closed;  // border colour, or filled already
    std::vector<Seed> seeds;
};

FillBuffers& Buffers() {
    static FillBuffers buffers;
    return buffers;
}

void Paint(uint8_t* pixels, int absoluteX, int count, uint8_t bits, uint8_t colour) {
    if (bits == 0xFF || bits == 0x00) {
        std::memset(pixels, bits ? colour : 0, size_t(count));
        return;
    }
    for (int i = 0; i < count; ++i) {
        pixels[i] = (bits & (0x80 >> ((absoluteX + i) & 7))) ? colour : 0;
    }
}

}  // namespace

void FloodFill(int x, int y, int border) {
    if (!Ready()) {
        return;
    }
    const DeviceState& device = Device();
    video::Framebuffer& fb = video::Graphics();
    const ViewPort& view = device.viewport;  // always on the screen
    const long long seedX = (long long)view.x1 + x;
    const long long seedY = (long long)view.y1 + y;
    if (seedX < view.x1 || seedX > view.x2 || seedY < view.y1 || seedY > view.y2) {
        return;
    }

    const int width = view.x2 - view.x1 + 1;
    const int height = view.y2 - view.y1 + 1;
    const uint8_t borderColour = ColourNumber(border);
    FillBuffers& buffers = Buffers();
    buffers.closed.resize(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row) {
        const uint8_t* pixels = &fb.pixels[size_t(view.y1 + row) * size_t(fb.width) + size_t(view.x1)];
        uint8_t* closed = &buffers.closed[size_t(row) * size_t(width)];
        for (int i = 0; i < width; ++i) {
            closed[i] = pixels[i] == borderColour;
        }
    }
    auto closedRow = [&](int row) { return &buffers.closed[size_t(row) * size_t(width)]; };
    const int startX = int(seedX) - view.x1;
    const int startY = int(seedY) - view.y1;
    if (closedRow(startY)[startX]) {
        return;
    }

    const FillPattern& pattern = FillBits(device);
    const uint8_t colour = ColourNumber(device.fill.colour);
    buffers.seeds.clear();
    buffers.seeds.push_back(Seed{startX, startY});
    while (!buffers.seeds.empty()) {
        const Seed seed = buffers.seeds.back();
        buffers.seeds.pop_back();
        uint8_t* closed = closedRow(seed.y);
        if (closed[seed.x]) {
            continue;
        }
        int from = seed.x;
        while (from > 0 && !closed[from - 1]) {
            --from;
        }
        int to = seed.x;
        while (to < width - 1 && !closed[to + 1]) {
            ++to;
        }
        const int count = to - from + 1;
        std::memset(closed + from, 1, size_t(count));
        const int absoluteY = view.y1 + seed.y;
        Paint(&fb.pixels[size_t(absoluteY) * size_t(fb.width) + size_t(view.x1 + from)], view.x1 + from, count,
              pattern[size_t(absoluteY & 7)], colour);
        // One seed for each run of open pixels above and below the span.
        for (const int next : {seed.y - 1, seed.y + 1}) {
            if (next < 0 || next >= height) {
                continue;
            }
            const uint8_t* neighbour = closedRow(next);
            int i = from;
            while (i <= to) {
                const void* open = std::memchr(neighbour + i, 0, size_t(to - i + 1));
                if (open == nullptr) {
                    break;
                }
                i = int(static_cast<const uint8_t*>(open) - neighbour);
                buffers.seeds.push_back(Seed{i, next});
                while (i <= to && !neighbour[i]) {
                    ++i;
                }
            }
        }
    }
}

}  // namespace platform::graph
