// The run-time I/O result.
#include "platform/dos/io_result.h"

#include "platform/dos/runtime.h"

namespace platform::dos {

int IoResult() {
    const int code = detail::ioResult;
    detail::ioResult = 0;
    return code;
}

void SetIoResult(int code) {
    if (code == 0 || detail::ioResult == 0) {
        detail::ioResult = code;
    }
}

void CheckIoResult() {
    if (const int code = IoResult(); code != 0) {
        RunError(code);
    }
}

}  // namespace platform::dos
