// Run-length packed screen-region image files.
#include "draw/screen_region.h"

#include <algorithm>
#include <utility>

#include "draw/world_draw.h"
#include "platform/dos/file.h"
#include "platform/dos/io_result.h"
#include "platform/graph/graph.h"

namespace draw {
namespace {

namespace dos = platform::dos;
namespace graph = platform::graph;

// Screen pixels with all four edges included, so the height is bottom - top + 1.
struct Rectangle {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The world corners may come in any order, and an axis may run the other way on the screen; taking
// the minimum and maximum afterwards covers both.
Rectangle ScreenRectangle(double x1, double y1, double x2, double y2) {
    const Pixel a = WorldToScreen(x1, y1);
    const Pixel b = WorldToScreen(x2, y2);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The I/O result without taking it: it is read and left pending again.
bool IoFailed() {
    // Reading the result clears it, so it is put back for the caller of the load to find.
    const int code = dos::IoResult();
    dos::SetIoResult(code);
    return code != 0;
}

}  // namespace

RunClass ClassOf(uint8_t byte) {
    if (byte == 0x00) {
        return RunClass::Zeros;
    }
    return byte == 0xFF ? RunClass::Ones : RunClass::Literal;
}

// Collects bytes of one class and ends the run when the class changes or the run is full. Nothing
// is known about the last run until Finish(), which therefore has to be called.
void RunPacker::Add(uint8_t byte) {
    const RunClass byteClass = ClassOf(byte);
    if (length_ > 0 && (byteClass != current_ || length_ == kLongestRun)) {
        EndRun();
    }
    current_ = byteClass;
    // Stored for every class, though EndRun() reads it back only for literals.
    literal_[size_t(length_)] = byte;
    ++length_;
}

void RunPacker::Finish() {
    if (length_ > 0) {
        EndRun();
    }
    // Zeros fill up the last block, as the sink takes whole blocks only. A block is written even
    // when no byte was added.
    std::fill(block_.begin() + std::ptrdiff_t(used_), block_.end(), uint8_t(0));
    sink_(block_);
    used_ = 0;
}

void RunPacker::EndRun() {
    // The class sits in the top two bits and the length less one in the lower six, so 64 bytes fit
    // one run: five zeros become 0x80 | 4 = 0x84. An empty run cannot be expressed, hence the
    // callers' length checks.
    Put(uint8_t(uint8_t(current_) | uint8_t(length_ - 1)));
    if (current_ == RunClass::Literal) {
        for (int i = 0; i < length_; ++i) {
            Put(literal_[size_t(i)]);
        }
    }
    length_ = 0;
}

void RunPacker::Put(uint8_t byte) {
    // A full block is passed on only when another byte arrives, so Finish() never writes an extra
    // block of mere padding.
    if (used_ == block_.size()) {
        sink_(block_);
        used_ = 0;
    }
    block_[used_++] = byte;
}

bool RunUnpacker::Next(uint8_t& byte) {
    if (next_ == block_.size()) {
        if (!source_(block_)) {
            return false;
        }
        next_ = 0;
    }
    byte = block_[next_++];
    return true;
}

// Appends whole runs until out holds at least count bytes; it may end up with more, and bytes
// already there count. On false the bytes decoded so far remain in out.
bool RunUnpacker::Fill(std::vector<uint8_t>& out, size_t count) {
    while (out.size() < count) {
        uint8_t control = 0;
        if (!Next(control)) {
            return false;
        }
        // The inverse of EndRun(): 0x84 has 4 in its lower bits and stands for five bytes.
        const size_t n = size_t(control & 0x3F) + 1;
        switch (control & 0xC0) {
        case uint8_t(RunClass::Literal):
            for (size_t i = 0; i < n; ++i) {
                uint8_t byte = 0;
                if (!Next(byte)) {
                    return false;
                }
                out.push_back(byte);
            }
            break;
        case uint8_t(RunClass::Ones):
            out.insert(out.end(), n, uint8_t(0xFF));
            break;
        default:  // 10 and the never written 11
            out.insert(out.end(), n, uint8_t(0x00));
            break;
        }
    }
    return true;
}

void SaveScreenRegion(double x1, double y1, double x2, double y2, std::string_view fileName) {
    dos::File file;
    dos::Assign(file, fileName);
    // With the block as record size, each BlockWrite of one record writes exactly one block.
    dos::Rewrite(file, kRegionBlockBytes);
    SaveScreenRegion(x1, y1, x2, y2, file);
    dos::Close(file);
}

void SaveScreenRegion(double x1, double y1, double x2, double y2, dos::File& file) {
    const Rectangle r = ScreenRectangle(x1, y1, x2, y2);
    // A file that cannot be created or written leaves its error pending, and
    // the further writes do nothing; the screen is read all the same.
    RunPacker packer(
        [&file](std::span<const uint8_t, kRegionBlockBytes> block) { dos::BlockWrite(file, block.data(), 1); });
    std::vector<uint8_t> row(graph::ImageSize(r.left, r.top, r.right, r.top));
    for (int y = r.top; y <= r.bottom; ++y) {
        graph::GetImage(r.left, y, r.right, y, row);
        for (const uint8_t byte : row) {
            // One packer serves all rows, so a run may cross from one row into the next.
            packer.Add(byte);
        }
    }
    packer.Finish();
}

size_t LargestRegionFile(double x1, double y1, double x2, double y2) {
    const Rectangle r = ScreenRectangle(x1, y1, x2, y2);
    const size_t bytes = graph::ImageSize(r.left, r.top, r.right, r.top) * size_t(r.bottom - r.top + 1);
    // The worst case alternates single literals, two bytes each, with single 00 or FF bytes, one
    // each: three bytes for every two. The 2 covers an odd literal at the end: five bytes give 2 *
    // 3 + 2 = 8.
    const size_t packed = bytes / 2 * 3 + 2;
    // Rounds up to whole blocks; an exact multiple gets one block more, which keeps this an upper
    // bound.
    return (packed / kRegionBlockBytes + 1) * kRegionBlockBytes;
}

void LoadScreenRegion(double x1, double y1, double x2, double y2, std::string_view fileName) {
    const Rectangle r = ScreenRectangle(x1, y1, x2, y2);
    dos::File file;
    dos::Assign(file, fileName);
    dos::Reset(file, kRegionBlockBytes);
    if (IoFailed()) {
        return;
    }
    RunUnpacker unpacker([&file](std::span<uint8_t, kRegionBlockBytes> block) {
        dos::BlockRead(file, block.data(), 1);
        return !IoFailed();
    });
    const size_t rowSize = graph::ImageSize(r.left, r.top, r.right, r.top);
    // A run may end beyond the row: its last bytes (at most 63) begin the
    // next row.
    std::vector<uint8_t> decoded;
    // Before its last run Fill() holds at most rowSize - 1 bytes, and that run adds up to
    // kLongestRun, so the buffer never has to grow.
    decoded.reserve(rowSize + kLongestRun - 1);
    for (int y = r.top; y <= r.bottom; ++y) {
        // A file that ends early leaves the remaining rows of the screen as they were, and it is
        // still closed below.
        if (!unpacker.Fill(decoded, rowSize)) {
            break;
        }
        graph::PutImage(r.left, y, std::span<const uint8_t>(decoded.data(), rowSize), graph::PutOp::Copy);
        // Drops only the row just shown and keeps the surplus, which Fill() counts towards the
        // next one.
        decoded.erase(decoded.begin(), decoded.begin() + std::ptrdiff_t(rowSize));
    }
    dos::Close(file);
}

}  // namespace draw
