// Text files: lines ended by CR LF, read and written through a buffer of a
// chosen size (128 bytes unless SetTextBuf says otherwise). Reading accepts
// CR LF, a lone CR or a lone LF as a line end and stops at Ctrl-Z, the
// end-of-file mark of DOS text files. The names LPT1 and PRN open the
// printer device. Every operation leaves the run-time I/O result
// (io_result.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file.h"

namespace platform::dos {

struct TextFile {
    std::string name;  // as assigned
    int handle = -1;   // DOS handle while open
    FileMode mode = FileMode::Closed;
    size_t bufferSize = 128;
    std::vector<uint8_t> buffer;
    size_t bufferPos = 0;  // next byte to read, or bytes waiting to be written
    size_t bufferEnd = 0;  // bytes in the buffer when reading
    bool endOfFile = false;

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();  // an open file is closed; a new file not yet closed is dropped
};

void Assign(TextFile& file, std::string_view name);
// The buffer size for the next open.
void SetTextBuf(TextFile& file, size_t bytes);
void Reset(TextFile& file);
void Rewrite(TextFile& file);
void Close(TextFile& file);
// Writes the buffered output to the file or device.
void Flush(TextFile& file);

void Write(TextFile& file, std::string_view text);
void WriteLine(TextFile& file, std::string_view text = {});

// The rest of the line, without its end; the line end is passed over.
std::string ReadLine(TextFile& file);

bool Eof(TextFile& file);

}  // namespace platform::dos
