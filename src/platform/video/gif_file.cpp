// Animated GIF output into memory: the blocks of a GIF89a file and the
// variable-width LZW compression of its pixels.
#include "platform/video/gif_file.h"

#include <algorithm>

namespace platform::video {
namespace {

bool SameColour(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

void Put16(std::vector<uint8_t>& out, int value) {
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t((value >> 8) & 0xFF));
}

void PutColourTable(std::vector<uint8_t>& out, const std::array<Rgb, 16>& palette) {
    for (const Rgb& c : palette) {
        out.insert(out.end(), {c.r, c.g, c.b});
    }
}

// A table of 16 entries: the size field n says 2^(n+1) entries.
constexpr uint8_t kTableOf16 = 3;

// The LZW codes of a frame's pixels, packed from the lowest bit up into
// sub-blocks of at most 255 bytes. The codes start 5 bits wide (16 colours:
// the minimum code size is 4, with a clear code and an end code beside the
// colours) and grow to 12 bits as the table fills; a full table is started
// anew with a clear code.
class LzwEncoder {
public:
    static constexpr int kMinimumCodeSize = 4;

    explicit LzwEncoder(std::vector<uint8_t>& out) : out_(out), next_(size_t(kMaxCodes) * 16) {
        out_.push_back(kMinimumCodeSize);
        Clear();
    }

    void Pixel(uint8_t colour) {
        if (prefix_ < 0) {
            prefix_ = colour;
            return;
        }
        uint16_t& known = next_[size_t(prefix_) * 16 + colour];
        if (known != 0) {
            prefix_ = known;
            return;
        }
        Emit(prefix_);
        if (nextCode_ < kMaxCodes) {
            known = uint16_t(nextCode_++);
        } else {
            Clear();
        }
        prefix_ = colour;
    }

    void End() {
        if (prefix_ >= 0) {
            Emit(prefix_);
        }
        Put(kEndCode);
        if (bitCount_ > 0) {
            Byte(uint8_t(bits_));
        }
        FlushBlock();
        out_.push_back(0);  // the empty sub-block that ends the data
    }

private:
    static constexpr int kClearCode = 1 << kMinimumCodeSize;
    static constexpr int kEndCode = kClearCode + 1;
    static constexpr int kMaxCodes = 4096;

    // A code of the table: the width grows once the next code to be made
    // needs more bits, as a decoder, which makes each code one step later,
    // reads it.
    void Emit(int code) {
        Put(code);
        if (nextCode_ == 1 << width_ && width_ < 12) {
            ++width_;
        }
    }

    // The clear code, at the width the codes before it had.
    void Clear() {
        Put(kClearCode);
        std::fill(next_.begin(), next_.end(), uint16_t(0));
        nextCode_ = kEndCode + 1;
        width_ = kMinimumCodeSize + 1;
    }

    void Put(int code) {
        bits_ |= uint32_t(code) << bitCount_;
        bitCount_ += width_;
        while (bitCount_ >= 8) {
            Byte(uint8_t(bits_ & 0xFF));
            bits_ >>= 8;
            bitCount_ -= 8;
        }
    }

    void Byte(uint8_t byte) {
        block_.push_back(byte);
        if (block_.size() == 255) {
            FlushBlock();
        }
    }

    void FlushBlock() {
        if (block_.empty()) {
            return;
        }
        out_.push_back(uint8_t(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }

    std::vector<uint8_t>& out_;
    // The code of a prefix code followed by a colour, 0 for none yet (no
    // code made by the table is 0).
    std::vector<uint16_t> next_;
    int nextCode_ = 0;
    int width_ = kMinimumCodeSize + 1;
    int prefix_ = -1;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
    std::vector<uint8_t> block_;
};

}  // namespace

bool GifWriter::Begin(const Picture& first) {
    bytes_.clear();
    failed_ = first.width <= 0 || first.height <= 0 || first.width > 0xFFFF || first.height > 0xFFFF;
    open_ = !failed_;
    if (failed_) {
        return false;
    }
    palette_ = first.palette;
    width_ = first.width;
    height_ = first.height;
    const char header[] = "GIF89a";
    bytes_.insert(bytes_.end(), header, header + 6);
    // The logical screen: a global table of 16 colours of 8 bits each.
    Put16(bytes_, width_);
    Put16(bytes_, height_);
    bytes_.push_back(uint8_t(0x80 | (7 << 4) | kTableOf16));
    bytes_.push_back(0);  // background colour
    bytes_.push_back(0);  // no pixel aspect given
    PutColourTable(bytes_, palette_);
    // The application extension that makes viewers play the clip in a loop
    // (a loop count of 0: for ever).
    const char loop[] = "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00";
    bytes_.insert(bytes_.end(), loop, loop + sizeof loop - 1);
    return true;
}

bool GifWriter::AddFrame(const Picture& picture, Rect area, int delayHundredths) {
    if (!open_ || failed_ || area.empty() || area.x < 0 || area.y < 0 || area.x + area.width > width_ ||
        area.y + area.height > height_ || picture.width != width_ || picture.height != height_) {
        failed_ = true;
        return false;
    }
    // The graphic control extension: left in place (disposal 1), the delay,
    // no transparent colour.
    bytes_.insert(bytes_.end(), {0x21, 0xF9, 0x04, 0x04});
    Put16(bytes_, std::clamp(delayHundredths, 0, 65535));
    bytes_.insert(bytes_.end(), {0x00, 0x00});
    const bool ownColours = !std::equal(palette_.begin(), palette_.end(), picture.palette.begin(), SameColour);
    bytes_.push_back(0x2C);
    Put16(bytes_, area.x);
    Put16(bytes_, area.y);
    Put16(bytes_, area.width);
    Put16(bytes_, area.height);
    bytes_.push_back(ownColours ? uint8_t(0x80 | kTableOf16) : uint8_t(0));
    if (ownColours) {
        PutColourTable(bytes_, picture.palette);
    }
    LzwEncoder lzw(bytes_);
    for (int y = area.y; y < area.y + area.height; ++y) {
        const uint8_t* row = picture.pixels.data() + size_t(y) * size_t(width_) + size_t(area.x);
        for (int x = 0; x < area.width; ++x) {
            lzw.Pixel(row[x] & 15);
        }
    }
    lzw.End();
    return true;
}

std::vector<uint8_t> GifWriter::Finish() {
    const bool good = open_ && !failed_;
    open_ = false;
    if (!good) {
        bytes_.clear();
        return {};
    }
    bytes_.push_back(0x3B);  // the trailer
    return std::move(bytes_);
}

Rect ChangedArea(const Picture& a, const Picture& b) {
    int left = b.width, right = -1, top = b.height, bottom = -1;
    for (int y = 0; y < b.height; ++y) {
        const size_t row = size_t(y) * size_t(b.width);
        for (int x = 0; x < b.width; ++x) {
            const Rgb& was = a.palette[a.pixels[row + size_t(x)] & 15];
            const Rgb& now = b.palette[b.pixels[row + size_t(x)] & 15];
            if (SameColour(was, now)) {
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0) {
        return {};
    }
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace platform::video
