// Text files over DOS handles: buffered lines with CR LF ends.
#include "platform/dos/text_file.h"

#include <cctype>
#include <charconv>

#include "platform/decimal.h"
#include "platform/dos/handles.h"
#include "platform/dos/io_result.h"

namespace platform::dos {
namespace {

constexpr uint8_t kCtrlZ = 0x1A;
constexpr int kEnd = -1;

bool Usable(const TextFile& file, FileMode wanted) {
    if (detail::IoPending()) return false;
    if (file.mode == FileMode::Closed) {
        SetIoResult(kFileNotOpen);
        return false;
    }
    if (file.mode != wanted) {
        SetIoResult(wanted == FileMode::Input ? kFileNotOpenForInput : kFileNotOpenForOutput);
        return false;
    }
    return true;
}

void Open(TextFile& file, detail::OpenIntent intent, FileMode mode) {
    if (detail::IoPending()) return;
    if (file.mode != FileMode::Closed) Close(file);
    if (detail::IoPending()) return;
    if (file.name.empty()) {
        SetIoResult(kFileNotFound);
        return;
    }
    int error = 0;
    const int handle = detail::OpenName(file.name, intent, error);
    if (handle < 0) {
        SetIoResult(error);
        return;
    }
    file.handle = handle;
    file.mode = mode;
    file.buffer.assign(file.bufferSize, 0);
    file.bufferPos = file.bufferEnd = 0;
    file.endOfFile = false;
}

// The next byte without taking it, or kEnd at the end of the file, at a
// Ctrl-Z, or after a read error (which is left in the I/O result).
int Peek(TextFile& file) {
    if (file.bufferPos == file.bufferEnd) {
        if (file.endOfFile) return kEnd;
        size_t done = 0;
        const int error = detail::ReadHandle(file.handle, file.buffer.data(), file.buffer.size(), done);
        file.bufferPos = 0;
        file.bufferEnd = done;
        if (error != 0) {
            SetIoResult(error);
            file.endOfFile = true;
            file.bufferEnd = 0;
            return kEnd;
        }
        if (done == 0) {
            file.endOfFile = true;
            return kEnd;
        }
    }
    const uint8_t byte = file.buffer[file.bufferPos];
    return byte == kCtrlZ ? kEnd : byte;
}

void Take(TextFile& file) { ++file.bufferPos; }

bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }
bool IsBlank(int c) { return c == ' ' || c == '\t' || IsLineEnd(c); }

// Passes over a line end: CR LF, a lone CR or a lone LF.
void TakeLineEnd(TextFile& file) {
    const int c = Peek(file);
    if (c == '\r') {
        Take(file);
        if (Peek(file) == '\n') Take(file);
    } else if (c == '\n') {
        Take(file);
    }
}

void SkipBlanks(TextFile& file) {
    while (!detail::IoPending() && IsBlank(Peek(file))) Take(file);
}

// A number's characters, after blanks and line ends.
std::string NumberToken(TextFile& file) {
    SkipBlanks(file);
    std::string token;
    for (int c = Peek(file); c != kEnd && !IsBlank(c); c = Peek(file)) {
        token += char(c);
        Take(file);
    }
    return token;
}

}  // namespace

TextFile::~TextFile() { detail::DropOpenFile(mode, handle); }

void Assign(TextFile& file, std::string_view name) {
    detail::DropOpenFile(file.mode, file.handle);
    file.name = std::string(name);
}

void SetTextBuf(TextFile& file, size_t bytes) { file.bufferSize = bytes > 0 ? bytes : 1; }

void Reset(TextFile& file) { Open(file, detail::OpenIntent::Read, FileMode::Input); }

void Rewrite(TextFile& file) { Open(file, detail::OpenIntent::Create, FileMode::Output); }

void Append(TextFile& file) {
    Open(file, detail::OpenIntent::ReadWrite, FileMode::Output);
    if (file.mode != FileMode::Output) return;
    const detail::OpenHandle* open = detail::FindHandle(file.handle);
    if (open->isDevice) return;
    if (!open->writable) {
        SetIoResult(kAccessDenied);
        Close(file);
        return;
    }
    // The text goes on at the first Ctrl-Z of the last 128 bytes, which is
    // where the old end-of-file mark would stand.
    int64_t size = 0;
    int64_t position = 0;
    int error = detail::SizeOfHandle(file.handle, size);
    const int64_t tailStart = size > 128 ? size - 128 : 0;
    uint8_t tail[128];
    size_t done = 0;
    if (error == 0) error = detail::SeekHandle(file.handle, tailStart, position);
    if (error == 0) error = detail::ReadHandle(file.handle, tail, size_t(size - tailStart), done);
    int64_t end = size;
    for (size_t i = 0; i < done; ++i) {
        if (tail[i] == kCtrlZ) {
            end = tailStart + int64_t(i);
            break;
        }
    }
    if (error == 0 && end < size) error = detail::TruncateHandle(file.handle, end);
    if (error == 0) error = detail::SeekHandle(file.handle, end, position);
    if (error != 0) {
        SetIoResult(error);
        Close(file);
    }
}

void Flush(TextFile& file) {
    if (!Usable(file, FileMode::Output) || file.bufferPos == 0) return;
    size_t done = 0;
    const int error = detail::WriteHandle(file.handle, file.buffer.data(), file.bufferPos, done);
    file.bufferPos = 0;
    if (error != 0) SetIoResult(error);
}

void Close(TextFile& file) {
    if (file.mode == FileMode::Closed) {
        if (!detail::IoPending()) SetIoResult(kFileNotOpen);
        return;
    }
    if (file.mode == FileMode::Output) {
        Flush(file);
        // Output that could not be written makes a new file incomplete; it
        // must not take the old file's place.
        if (detail::IoPending() && file.bufferPos > 0) {
            if (detail::OpenHandle* open = detail::FindHandle(file.handle)) open->failed = true;
        }
    }
    const int error = detail::CloseHandle(file.handle);
    file.handle = -1;
    file.mode = FileMode::Closed;
    file.buffer.clear();
    file.bufferPos = file.bufferEnd = 0;
    if (error != 0) SetIoResult(error);
}

void Write(TextFile& file, std::string_view text) {
    if (!Usable(file, FileMode::Output)) return;
    for (const char c : text) {
        if (file.bufferPos == file.buffer.size()) {
            Flush(file);
            if (detail::IoPending()) return;
        }
        file.buffer[file.bufferPos++] = uint8_t(c);
    }
    // Devices get their output at once, as the old run-time system did.
    const detail::OpenHandle* open = detail::FindHandle(file.handle);
    if (open && open->isDevice) Flush(file);
}

void WriteLine(TextFile& file, std::string_view text) {
    Write(file, text);
    Write(file, "\r\n");
}

std::string ReadLine(TextFile& file) {
    std::string line;
    if (!Usable(file, FileMode::Input)) return line;
    for (int c = Peek(file); c != kEnd && !IsLineEnd(c); c = Peek(file)) {
        line += char(c);
        Take(file);
    }
    TakeLineEnd(file);
    return line;
}

void SkipLine(TextFile& file) {
    if (!Usable(file, FileMode::Input)) return;
    for (int c = Peek(file); c != kEnd && !IsLineEnd(c); c = Peek(file)) Take(file);
    TakeLineEnd(file);
}

char ReadChar(TextFile& file) {
    if (!Usable(file, FileMode::Input)) return char(kCtrlZ);
    const int c = Peek(file);
    if (c == kEnd) return char(kCtrlZ);
    Take(file);
    return char(c);
}

long ReadInteger(TextFile& file) {
    if (!Usable(file, FileMode::Input)) return 0;
    const std::string token = NumberToken(file);
    if (token.empty()) return 0;
    const char* first = token.data();
    if (*first == '+') ++first;
    long value = 0;
    auto [end, error] = std::from_chars(first, token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) {
        SetIoResult(kInvalidNumericFormat);
        return 0;
    }
    return value;
}

double ReadReal(TextFile& file) {
    if (!Usable(file, FileMode::Input)) return 0.0;
    const std::string token = NumberToken(file);
    if (token.empty()) return 0.0;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-') ++first;
    // Digits, a point or nothing else first: no "inf" or "nan".
    const std::optional<double> value =
        first < last && (std::isdigit(static_cast<unsigned char>(*first)) || *first == '.')
            ? ParseDecimal(std::string_view(first, size_t(last - first)))
            : std::nullopt;
    if (!value) {
        SetIoResult(kInvalidNumericFormat);
        return 0.0;
    }
    return negative ? -*value : *value;
}

bool Eof(TextFile& file) {
    if (file.mode == FileMode::Output) return true;
    if (!Usable(file, FileMode::Input)) return true;
    return Peek(file) == kEnd;
}

bool Eoln(TextFile& file) {
    if (!Usable(file, FileMode::Input)) return true;
    const int c = Peek(file);
    return c == kEnd || IsLineEnd(c);
}

bool SeekEof(TextFile& file) {
    if (!Usable(file, FileMode::Input)) return true;
    SkipBlanks(file);
    return Peek(file) == kEnd;
}

}  // namespace platform::dos
