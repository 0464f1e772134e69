// Screen-region image files: a rectangle of the graphics screen stored row
// by row as the graphics library's own row images, packed by a run-length
// code that turns the large uniform areas of a map (background and fully
// set bytes) into single bytes, and written in blocks of 512 bytes. The
// file has no header: the reader is given the same rectangle as the writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dos/file.h"

namespace draw {

inline constexpr size_t kRegionBlockBytes = 512;
inline constexpr int kLongestRun = 64;

// The control byte of a run: bits 7-6 its class, bits 5-0 its length - 1.
// Class 3 is never written and reads as a run of 0x00.
enum class RunClass : uint8_t { Literal = 0x00, Ones = 0x40, Zeros = 0x80 };

RunClass ClassOf(uint8_t byte);

// Packs a byte stream into runs and hands the packed bytes on in whole
// blocks of 512 bytes.
class RunPacker {
public:
    using BlockSink = std::function<void(std::span<const uint8_t, kRegionBlockBytes>)>;
    explicit RunPacker(BlockSink sink) : sink_(std::move(sink)) {}

    void Add(uint8_t byte);
    // Ends the run in progress and hands on the last block, whole; its bytes
    // after the last run are zero.
    void Finish();

private:
    void EndRun();
    void Put(uint8_t byte);

    BlockSink sink_;
    RunClass current_ = RunClass::Literal;
    int length_ = 0;  // bytes of the run in progress
    std::array<uint8_t, kLongestRun> literal_{};
    std::array<uint8_t, kRegionBlockBytes> block_{};
    size_t used_ = 0;
};

// Unpacks runs from blocks that a source fills one at a time; the source
// returns false when no further block can be read.
class RunUnpacker {
public:
    using BlockSource = std::function<bool(std::span<uint8_t, kRegionBlockBytes>)>;
    explicit RunUnpacker(BlockSource source) : source_(std::move(source)) {}

    // Appends whole runs to out until it holds at least count bytes; false
    // (out then holds what was decoded) when the source fails.
    bool Fill(std::vector<uint8_t>& out, size_t count);

private:
    bool Next(uint8_t& byte);

    BlockSource source_;
    std::array<uint8_t, kRegionBlockBytes> block_{};
    size_t next_ = kRegionBlockBytes;  // the first read fetches a block
};

// The rectangle between the two world points, mapped onto the screen and
// ordered. Neither operation reports an error: file errors are left in the
// run-time I/O result for the caller.
void SaveScreenRegion(double x1, double y1, double x2, double y2, std::string_view fileName);
// The same into a file the caller has created with a record size of 512
// bytes and closes itself.
void SaveScreenRegion(double x1, double y1, double x2, double y2, platform::dos::File& file);
// Puts the file's rows back with the library's copy put; stops at the first
// failing read, leaving the rows drawn before it.
void LoadScreenRegion(double x1, double y1, double x2, double y2, std::string_view fileName);

// The largest file SaveScreenRegion can write for the rectangle, in bytes:
// its row images packed in the worst case, one-byte runs of alternating
// classes (a literal byte costs two, a zero or full byte one), in whole
// blocks, the last one always written.
size_t LargestRegionFile(double x1, double y1, double x2, double y2);

}  // namespace draw
