// The run-time I/O result.
#include "platform/dos/io_result.h"

#include <cerrno>

namespace platform::dos {

// Holds one pending error code for the program: SetIoResult stores it, IoResult hands it over and
// resets it to zero, and DosErrorFor turns host errno values into codes of that kind.
int IoResult() {
    const int code = detail::ioResult;
    detail::ioResult = 0;
    return code;
}

void SetIoResult(int code) {
    // With 5 pending, a later 3 is dropped, but 0 clears it.
    if (code == 0 || detail::ioResult == 0) {
        detail::ioResult = code;
    }
}

int DosErrorFor(host::FileCall call, int errorNumber) {
    switch (errorNumber) {
    case 0:
        return kIoOk;
    case ENOENT:
        return call == host::FileCall::Open ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
        return kPathNotFound;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
        return kAccessDenied;
    default:
        break;
    }
    // An errno without a case above, such as EIO, is judged by the call alone.
    switch (call) {
    case host::FileCall::Read:
        return kDiskReadError;
    case host::FileCall::Open:
        return kAccessDenied;
    default:
        return kDiskWriteError;
    }
}

}  // namespace platform::dos
