// Text files over DOS handles: buffered lines with CR LF ends.
#include "platform/dos/text_file.h"

#include "platform/dos/handles.h"
#include "platform/dos/io_result.h"

namespace platform::dos {
namespace {

// Runs text files through one buffer per file, which holds bytes read ahead on input and bytes
// waiting to go out on output. Open sets up the handle, the mode and an empty buffer; ReadLine and
// Eof then look at bytes through Peek, while Write collects bytes that Flush hands to the handle.
// Failures go into the shared I/O result. While one is pending, opening, reading and writing stop
// at once, but Close still releases the handle.
constexpr uint8_t kCtrlZ = 0x1A;
constexpr int kEnd = -1;

// The pending error is tested first, so the mode checks cannot replace it with a later one.
bool Usable(const TextFile& file, FileMode wanted) {
    if (detail::IoPending()) {
        return false;
    }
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
    if (detail::IoPending()) {
        return;
    }
    // Reopening closes the file first, which also flushes waiting output. An error from that stops
    // the new open and leaves the file closed.
    if (file.mode != FileMode::Closed) {
        Close(file);
    }
    if (detail::IoPending()) {
        return;
    }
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
    // A refill happens only once the buffered bytes are used up. endOfFile is remembered so that
    // an exhausted or failed handle is not read again.
    if (file.bufferPos == file.bufferEnd) {
        if (file.endOfFile) {
            return kEnd;
        }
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
    // The byte comes back as 0 to 255, so 0xFF stays distinct from kEnd. A Ctrl-Z is left in the
    // buffer, so later calls stop at it too.
    const uint8_t byte = file.buffer[file.bufferPos];
    return byte == kCtrlZ ? kEnd : byte;
}

void Take(TextFile& file) { ++file.bufferPos; }

bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

// Passes over a line end: CR LF, a lone CR or a lone LF.
void TakeLineEnd(TextFile& file) {
    const int c = Peek(file);
    if (c == '\r') {
        Take(file);
        // This Peek may refill the buffer, so a CR LF pair split across two reads still counts as
        // one line end.
        if (Peek(file) == '\n') {
            Take(file);
        }
    } else if (c == '\n') {
        Take(file);
    }
}

}  // namespace

TextFile::~TextFile() { detail::DropOpenFile(mode, handle); }

void Assign(TextFile& file, std::string_view name) {
    detail::DropOpenFile(file.mode, file.handle);
    file.name = std::string(name);
}

// At least one byte: with an empty buffer Peek would take a zero-length read for the end of the
// file, and Write would have no room to store.
void SetTextBuf(TextFile& file, size_t bytes) { file.bufferSize = bytes > 0 ? bytes : 1; }

void Reset(TextFile& file) { Open(file, detail::OpenIntent::Read, FileMode::Input); }

void Rewrite(TextFile& file) { Open(file, detail::OpenIntent::Create, FileMode::Output); }

void Flush(TextFile& file) {
    if (!Usable(file, FileMode::Output) || file.bufferPos == 0) {
        return;
    }
    size_t done = 0;
    const int error = detail::WriteHandle(file.handle, file.buffer.data(), file.bufferPos, done);
    file.bufferPos = 0;
    if (error != 0) {
        SetIoResult(error);
    }
}

void Close(TextFile& file) {
    if (file.mode == FileMode::Closed) {
        if (!detail::IoPending()) {
            SetIoResult(kFileNotOpen);
        }
        return;
    }
    if (file.mode == FileMode::Output) {
        Flush(file);
        // Output that could not be written makes a new file incomplete; it
        // must not take the old file's place.
        if (detail::IoPending() && file.bufferPos > 0) {
            if (detail::OpenHandle* open = detail::FindHandle(file.handle)) {
                open->failed = true;
            }
        }
    }
    const int error = detail::CloseHandle(file.handle);
    file.handle = -1;
    file.mode = FileMode::Closed;
    file.buffer.clear();
    file.bufferPos = file.bufferEnd = 0;
    if (error != 0) {
        SetIoResult(error);
    }
}

void Write(TextFile& file, std::string_view text) {
    if (!Usable(file, FileMode::Output)) {
        return;
    }
    for (const char c : text) {
        // Flushed only when another byte needs the room: with 128 bytes, a text of 130 sends 128
        // and leaves 2 waiting. After a failed flush the rest of the text is dropped.
        if (file.bufferPos == file.buffer.size()) {
            Flush(file);
            if (detail::IoPending()) {
                return;
            }
        }
        file.buffer[file.bufferPos++] = uint8_t(c);
    }
    // Devices get their output at once: a printer job must not wait in a
    // file buffer.
    const detail::OpenHandle* open = detail::FindHandle(file.handle);
    if (open && open->isDevice) {
        Flush(file);
    }
}

void WriteLine(TextFile& file, std::string_view text) {
    Write(file, text);
    Write(file, "\r\n");
}

std::string ReadLine(TextFile& file) {
    std::string line;
    if (!Usable(file, FileMode::Input)) {
        return line;
    }
    // A last line without a line end is returned as it stands, and after a read error the caller
    // gets the characters read so far.
    for (int c = Peek(file); c != kEnd && !IsLineEnd(c); c = Peek(file)) {
        line += char(c);
        Take(file);
    }
    TakeLineEnd(file);
    return line;
}

bool Eof(TextFile& file) {
    if (file.mode == FileMode::Output) {
        return true;
    }
    // A closed file or a pending error also counts as the end, so a loop that reads until Eof
    // finishes.
    if (!Usable(file, FileMode::Input)) {
        return true;
    }
    return Peek(file) == kEnd;
}

}  // namespace platform::dos
