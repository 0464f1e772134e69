// Untyped and typed files: a file of records of a fixed size (128 bytes
// unless the open names another). A typed file of T is a File opened with
// sizeof(T) and read and written with Read and Write. Every operation
// leaves the run-time I/O result (io_result.h).
//
// Rewrite makes the file beside its name under a temporary name and renames
// it over the old one when it is closed, so a save that fails leaves the old
// file intact. Reset opens for reading and writing where the host allows
// writing, else for reading only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform::dos {

enum class FileMode : uint8_t { Closed, Input, Output, InOut };

struct File {
    std::string name;  // as assigned
    int handle = -1;   // DOS handle while open
    FileMode mode = FileMode::Closed;
    uint32_t recordSize = 128;

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();  // an open file is closed; a new file not yet closed is dropped
};

void Assign(File& file, std::string_view name);
void Reset(File& file, uint32_t recordSize = 128);
void Rewrite(File& file, uint32_t recordSize = 128);
void Close(File& file);

// Reads or writes count records. Without the out count, fewer records than
// asked is an error (100 reading, 101 writing); with it, the count tells.
void BlockRead(File& file, void* buffer, uint32_t count, uint32_t* recordsRead = nullptr);
void BlockWrite(File& file, const void* buffer, uint32_t count, uint32_t* recordsWritten = nullptr);

// The position and size in records.
void Seek(File& file, int64_t record);
int64_t FileSize(File& file);
bool Eof(File& file);
// Deletes the (closed) file.
void Erase(File& file);

namespace detail {
// Lets go of a file that is still open, without closing it properly: a new
// file not yet closed is dropped. Used when a file is assigned anew or
// destroyed open, for typed, untyped and text files alike.
void DropOpenFile(FileMode& mode, int& handle);
void ReadRecord(File& file, void* record, size_t bytes);
void WriteRecord(File& file, const void* record, size_t bytes);
}  // namespace detail

// One record of a typed file (record size sizeof(T)); reading past the end
// leaves 100.
template <typename T>
void Read(File& file, T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    detail::ReadRecord(file, &value, sizeof(T));
}

template <typename T>
void Write(File& file, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    detail::WriteRecord(file, &value, sizeof(T));
}

}  // namespace platform::dos
