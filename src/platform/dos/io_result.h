// The run-time I/O result: every file, directory and device operation that
// faces the program leaves a DOS error code here (0 for success), and the
// program reads it with IoResult(), which also clears it. While a code is
// pending, further file operations do nothing, so a sequence of operations stops at its first failure.
#pragma once

#include "platform/host/file_io.h"

namespace platform::dos {

// DOS and run-time error codes used by this layer.
enum IoError : int {
    kIoOk = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kNotEnoughMemory = 8,
    kInvalidDrive = 15,
    kCannotRemoveCurrentDir = 16,
    kNoMoreFiles = 18,
    kDiskReadError = 100,
    kDiskWriteError = 101,
    kFileNotOpen = 103,
    kFileNotOpenForInput = 104,
    kFileNotOpenForOutput = 105,
    kDriveNotReady = 152,
    kDeviceWriteFault = 160,
};

// Reads and clears the pending code.
int IoResult();
// Leaves a code for the program (0 clears it). A new code does not replace
// one that is still pending.
void SetIoResult(int code);
// The DOS error code for a host error number in the given kind of call.
int DosErrorFor(host::FileCall call, int errorNumber);

namespace detail {
inline int ioResult = 0;
inline bool IoPending() { return ioResult != 0; }
}  // namespace detail

}  // namespace platform::dos
