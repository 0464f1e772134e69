// Scan-line flood fill with its own stack of seeds and a mark per pixel, so
// that it ends even where the fill colour or pattern equals the area's own
// colours. The buffers are kept between fills.
#include "platform/graph/flood_fill.h"

#include <algorithm>
#include <vector>

#include "platform/graph/device.h"

namespace platform::graph {
namespace {

struct Seed {
    int x;
    int y;
};

struct FillBuffers {
    std::vector<uint8_t> done;  // one mark per pixel of the bounds
    std::vector<Seed> seeds;
};

FillBuffers& Buffers() {
    static FillBuffers buffers;
    return buffers;
}

}  // namespace

void FloodFill(int x, int y, int border) {
    if (!Ready()) return;
    const DeviceState& device = Device();
    video::Framebuffer& fb = video::Graphics();
    const int left = std::max(0, device.viewport.x1);
    const int top = std::max(0, device.viewport.y1);
    const int right = std::min(fb.width - 1, device.viewport.x2);
    const int bottom = std::min(fb.height - 1, device.viewport.y2);
    const long long seedX = (long long)device.viewport.x1 + x;
    const long long seedY = (long long)device.viewport.y1 + y;
    if (seedX < left || seedX > right || seedY < top || seedY > bottom) return;

    uint8_t* pixels = fb.pixels.data();
    const int width = fb.width;
    const int boundsWidth = right - left + 1;
    const uint8_t borderColour = ColourNumber(border);
    const FillPattern& pattern = FillBits(device);
    const uint8_t colour = ColourNumber(device.fill.colour);
    FillBuffers& buffers = Buffers();
    buffers.done.assign(size_t(boundsWidth) * size_t(bottom - top + 1), 0);
    buffers.seeds.clear();
    auto open = [&](int px, int py) {
        return pixels[size_t(py) * size_t(width) + size_t(px)] != borderColour &&
               !buffers.done[size_t(py - top) * size_t(boundsWidth) + size_t(px - left)];
    };
    buffers.seeds.push_back(Seed{int(seedX), int(seedY)});
    while (!buffers.seeds.empty()) {
        const Seed seed = buffers.seeds.back();
        buffers.seeds.pop_back();
        if (!open(seed.x, seed.y)) continue;
        int from = seed.x;
        while (from > left && open(from - 1, seed.y)) --from;
        int to = seed.x;
        while (to < right && open(to + 1, seed.y)) ++to;
        uint8_t* row = pixels + size_t(seed.y) * size_t(width);
        uint8_t* mark = buffers.done.data() + size_t(seed.y - top) * size_t(boundsWidth);
        const uint8_t bits = pattern[size_t(seed.y & 7)];
        for (int i = from; i <= to; ++i) {
            mark[i - left] = 1;
            row[i] = (bits & (0x80 >> (i & 7))) ? colour : 0;
        }
        // One seed for each run of open pixels above and below the span.
        for (const int next : {seed.y - 1, seed.y + 1}) {
            if (next < top || next > bottom) continue;
            bool inRun = false;
            for (int i = from; i <= to; ++i) {
                const bool isOpen = open(i, next);
                if (isOpen && !inRun) buffers.seeds.push_back(Seed{i, next});
                inRun = isOpen;
            }
        }
    }
}

}  // namespace platform::graph
