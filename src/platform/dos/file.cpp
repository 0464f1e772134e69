// Untyped and typed files over DOS handles.
#include "platform/dos/file.h"

#include <cassert>

#include "platform/dos/handles.h"
#include "platform/dos/io_result.h"

namespace platform::dos {
namespace {

// The common entry check: nothing happens while an I/O result is pending,
// and a closed file is error 103.
bool Usable(const File& file) {
    if (detail::IoPending()) {
        return false;
    }
    if (file.mode == FileMode::Closed) {
        SetIoResult(kFileNotOpen);
        return false;
    }
    return true;
}

// Shared by Reset and Rewrite, which differ only in the intent. A file still open is closed first,
// and the fields are filled in only once a handle is there, so a failed open leaves the file
// closed.
void Open(File& file, detail::OpenIntent intent, uint32_t recordSize) {
    if (detail::IoPending()) {
        return;
    }
    if (file.mode != FileMode::Closed) {
        Close(file);
    }
    // The record size divides byte counts in the block calls and FileSize.
    assert(recordSize > 0);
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
    file.recordSize = recordSize;
    file.mode = FileMode::InOut;
}

}  // namespace

namespace detail {

// Takes the two fields instead of a File so that other file types can use it. Clearing both makes
// a second call harmless.
void DropOpenFile(FileMode& mode, int& handle) {
    if (mode != FileMode::Closed) {
        DropHandle(handle);
        mode = FileMode::Closed;
        handle = -1;
    }
}

}  // namespace detail

File::~File() { detail::DropOpenFile(mode, handle); }

// Runs even while an I/O result is pending. A file being rewritten must be closed before this, or
// its new contents are lost.
void Assign(File& file, std::string_view name) {
    detail::DropOpenFile(file.mode, file.handle);
    file.name = std::string(name);
}

void Reset(File& file, uint32_t recordSize) { Open(file, detail::OpenIntent::ReadWrite, recordSize); }

void Rewrite(File& file, uint32_t recordSize) { Open(file, detail::OpenIntent::Create, recordSize); }

void Close(File& file) {
    if (file.mode == FileMode::Closed) {
        // An error already pending is kept, not replaced by this one.
        if (!detail::IoPending()) {
            SetIoResult(kFileNotOpen);
        }
        return;
    }
    // A file is closed even while an error is pending, so that no handle is
    // lost; a new file whose writes failed is dropped.
    const int error = detail::CloseHandle(file.handle);
    file.handle = -1;
    file.mode = FileMode::Closed;
    // Success is not recorded, so closing does not clear an earlier error.
    if (error != 0) {
        SetIoResult(error);
    }
}

// The out count is zeroed before any check, so it reads 0 on every early return.
void BlockRead(File& file, void* buffer, uint32_t count, uint32_t* recordsRead) {
    if (recordsRead) {
        *recordsRead = 0;
    }
    if (!Usable(file)) {
        return;
    }
    size_t done = 0;
    if (const int error = detail::ReadHandle(file.handle, buffer, size_t(count) * file.recordSize, done)) {
        SetIoResult(error);
        return;
    }
    // Only whole records count: 300 bytes at 128 a record give 2, and the last 44 bytes are
    // ignored.
    const auto records = uint32_t(done / file.recordSize);
    if (recordsRead) {
        *recordsRead = records;
    } else if (records < count) {
        SetIoResult(kDiskReadError);
    }
}

void BlockWrite(File& file, const void* buffer, uint32_t count, uint32_t* recordsWritten) {
    if (recordsWritten) {
        *recordsWritten = 0;
    }
    if (!Usable(file)) {
        return;
    }
    size_t done = 0;
    if (const int error = detail::WriteHandle(file.handle, buffer, size_t(count) * file.recordSize, done)) {
        SetIoResult(error);
        return;
    }
    // A record written in part does not count, so without the out count it leaves kDiskWriteError.
    const auto records = uint32_t(done / file.recordSize);
    if (recordsWritten) {
        *recordsWritten = records;
    } else if (records < count) {
        SetIoResult(kDiskWriteError);
    }
}

// The position is record times recordSize in 64 bits: record 3 of 128 bytes starts at byte 384.
// The end of the file is not checked here.
void Seek(File& file, int64_t record) {
    if (!Usable(file)) {
        return;
    }
    if (record < 0) {
        SetIoResult(kDiskReadError);
        return;
    }
    int64_t position = 0;
    if (const int error = detail::SeekHandle(file.handle, record * file.recordSize, position)) {
        SetIoResult(error);
    }
}

// Rounds down, so a partial record at the end is not counted. A file that is not usable gives 0.
int64_t FileSize(File& file) {
    if (!Usable(file)) {
        return 0;
    }
    int64_t bytes = 0;
    if (const int error = detail::SizeOfHandle(file.handle, bytes)) {
        SetIoResult(error);
    }
    return bytes / file.recordSize;
}

// Compares bytes, not records: in a 300-byte file at byte 256 this is false, yet reading a
// 128-byte record there fails with kDiskReadError. An unusable file counts as ended, so that read
// loops stop.
bool Eof(File& file) {
    if (!Usable(file)) {
        return true;
    }
    int64_t position = 0, bytes = 0;
    if (const int error = detail::PositionOfHandle(file.handle, position)) {
        SetIoResult(error);
    }
    if (const int error = detail::SizeOfHandle(file.handle, bytes)) {
        SetIoResult(error);
    }
    return position >= bytes;
}

void Erase(File& file) {
    if (detail::IoPending()) {
        return;
    }
    // An open file is refused, and stays open.
    if (file.mode != FileMode::Closed) {
        SetIoResult(kAccessDenied);
        return;
    }
    if (const int error = detail::EraseName(file.name)) {
        SetIoResult(error);
    }
}

namespace detail {

void ReadRecord(File& file, void* record, size_t bytes) {
    // A closed file passes the assertion so that BlockRead can report kFileNotOpen. For an open
    // one, the size of T must equal the record size given at the open.
    assert(file.mode == FileMode::Closed || bytes == file.recordSize);
    (void)bytes;
    BlockRead(file, record, 1);
}

void WriteRecord(File& file, const void* record, size_t bytes) {
    assert(file.mode == FileMode::Closed || bytes == file.recordSize);
    (void)bytes;
    // With no out count passed, a short write becomes an I/O error.
    BlockWrite(file, record, 1);
}

}  // namespace detail
}  // namespace platform::dos
