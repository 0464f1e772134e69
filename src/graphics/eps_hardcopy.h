// The Encapsulated PostScript hardcopy: the drawn part of the screen as a
// one-bit image on an A4 page, in landscape inside one-inch margins (a
// portrait placement is written alongside as comments), packed with a
// run-length code that a procedure in the document's prolog decodes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace graphics {

// Called by Hardcopy with the drawn area. Errors are left in the run-time
// I/O result: 8 without a print buffer, else the printer's.
void PSHardcopy(int16_t left, int16_t top, int16_t right, int16_t bottom);

// The run-length code of the image rows. A block is a header byte and its
// data, written as two uppercase hexadecimal digits a byte with no
// separators: a literal block of n = 1..128 bytes has the header 128 + n - 1,
// a repeat block of one byte n = 3..128 times the header n - 1. Blocks never
// span rows: the caller flushes at the end of each row. The pending bytes
// live in the span the encoder is given, which holds at least 128 bytes.
class RunLengthEncoder {
public:
    RunLengthEncoder(std::span<uint8_t> pending, std::string& digits) : pending_(pending), digits_(digits) {}

    void Feed(uint8_t byte);
    // Writes the pending block, if there is one.
    void Flush();

    uint32_t rawBytes() const { return raw_; }
    uint32_t compressedBytes() const { return compressed_; }

private:
    void WriteBlock();

    std::span<uint8_t> pending_;
    std::string& digits_;
    size_t count_ = 0;
    bool repeating_ = false;   // the pending block repeats pending_[0]
    uint32_t raw_ = 0;         // bytes fed in
    uint32_t compressed_ = 0;  // header and data bytes written
};

}  // namespace graphics
