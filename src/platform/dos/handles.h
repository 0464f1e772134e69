// The table of open DOS handles, shared by typed, untyped and text files:
// disk files (a new file is written under a temporary name beside its own
// and renamed over it when it is closed) and the printer device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/save_file.h"

namespace platform::dos::detail {

inline constexpr int kFirstHandle = 5;  // 0 to 4 are the standard devices
inline constexpr int kMaxOpenFiles = 15;

enum class OpenIntent { Read, ReadWrite, Create };

struct OpenHandle {
    bool isDevice = false;
    int fd = -1;
    std::string hostPath;    // the file's own name
    AtomicFile replacement;  // a new file while it is written, its fd the handle's
    char drive = 0;
    bool writable = false;
    bool failed = false;  // a write failed: a new file is dropped on close
    bool written = false;
    uint16_t deviceInfo = 0;
};

// Opens a DOS name; returns the handle, or -1 with the DOS error in `error`.
// Read and ReadWrite look a bare name up in the program's folder as well
// when it is not in the current directory. ReadWrite falls back to reading
// only where the host forbids writing.
int OpenName(std::string_view name, OpenIntent intent, int& error);
// Closes the handle; a new file takes the place of the old one unless one
// of its writes failed. Returns the DOS error (0).
int CloseHandle(int handle);
// Closes the handle without making a new file take the old one's place.
void DropHandle(int handle);
OpenHandle* FindHandle(int handle);
// Deletes a file by its DOS name; returns the DOS error (0).
int EraseName(std::string_view name);

// Each returns the DOS error (0).
int ReadHandle(int handle, void* buffer, size_t bytes, size_t& done);
int WriteHandle(int handle, const void* buffer, size_t bytes, size_t& done);
int SeekHandle(int handle, int64_t offset, int64_t& position);  // from the start
int PositionOfHandle(int handle, int64_t& position);
int SizeOfHandle(int handle, int64_t& bytes);

// Whether a DOS name is the printer device (LPT1, PRN, either case, with
// any directory, extension or a trailing colon).
bool IsPrinterName(std::string_view name);

// Closes everything; new files not yet closed are dropped.
void ResetHandles();

}  // namespace platform::dos::detail
